// Loaded into a program (LD_PRELOAD) to hold its move of an exam-file folder open: when a
// folder whose name ends in "_ExamFiles" is renamed, the file CORVIA_SLOW_MOVE_MARK is made
// and the program waits CORVIA_SLOW_MOVE_MS milliseconds, before the rename or, with
// CORVIA_SLOW_MOVE_AFTER set, after it, so that a test can act in between.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
bool IsExamFolder(const char* path)
{
    static const char suffix[] = "_ExamFiles";
    const std::size_t length = std::strlen(path);
    return length >= sizeof suffix - 1 && std::strcmp(path + length - (sizeof suffix - 1), suffix) == 0;
}

void Hold()
{
    if (const char* mark = std::getenv("CORVIA_SLOW_MOVE_MARK")) {
        const int fd = ::open(mark, O_CREAT | O_WRONLY, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    const char* ms = std::getenv("CORVIA_SLOW_MOVE_MS");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms ? std::atoi(ms) : 0));
}

// Runs the real rename with the hold before or after it.
template <typename Rename> int Held(const char* from, Rename rename)
{
    const bool hold = IsExamFolder(from);
    const bool after = std::getenv("CORVIA_SLOW_MOVE_AFTER") != nullptr;
    if (hold && !after)
        Hold();
    const int result = rename();
    if (hold && after)
        Hold();
    return result;
}

template <typename F> F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    return Held(from, [&] { return Next<int (*)(const char*, const char*)>("rename")(from, to); });
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    return Held(from, [&] {
        return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
    });
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept
{
    return Held(from, [&] {
        return Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromDir, from, toDir, to,
                                                                                           flags);
    });
}
