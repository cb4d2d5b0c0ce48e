#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

// Programs started together on one database: each a child process that does its set-up,
// says it is ready, waits for the go and then ends with the exit code its body returns.
class ChildPrograms
{
public:
    ChildPrograms()
    {
        EXPECT_EQ(pipe(m_go), 0);
        EXPECT_EQ(pipe(m_ready), 0);
    }
    ~ChildPrograms()
    {
        for (int fd : {m_go[0], m_go[1], m_ready[0], m_ready[1]})
            close(fd);
    }
    ChildPrograms(const ChildPrograms&) = delete;
    ChildPrograms& operator=(const ChildPrograms&) = delete;

    // `setUp` returns false when the child cannot go on (it then ends with `failed`).
    pid_t Start(const std::function<bool()>& setUp, const std::function<int()>& body, int failed)
    {
        const pid_t child = fork();
        if (child != 0)
            return child;
        if (!setUp())
            _exit(failed);
        char byte = 0;
        if (write(m_ready[1], "r", 1) != 1 || read(m_go[0], &byte, 1) != 1)
            _exit(failed);
        _exit(body());
    }
    // Waits until `count` children are ready.
    void Ready(int count)
    {
        char byte = 0;
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(read(m_ready[0], &byte, 1), 1);
    }
    // Lets `count` ready children go at once.
    void Go(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(write(m_go[1], "g", 1), 1);
    }
    // The child's exit code; -1 when it did not end normally.
    static int ExitCode(pid_t child)
    {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

private:
    int m_go[2] = {-1, -1};
    int m_ready[2] = {-1, -1};
};
