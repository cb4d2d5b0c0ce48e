#pragma once

#include "common/UiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

// Scripted stand-in for the user: records every message and answers questions and
// choosers from queues (OK/Cancel or an empty path when a queue runs dry).
// Constructing one registers it; destroying it unregisters it. Any box or chooser that
// reaches it while the write lock is held fails the test: it would stall other programs.
class FakeUi final : public UiServices
{
public:
    struct Message
    {
        std::string text;
        std::string title;
        MsgButtons buttons;
        MsgIcon icon;
        MsgAnswer defaultAnswer; // the button Enter presses
    };

    FakeUi() { SetUi(this); }
    ~FakeUi() override { SetUi(nullptr); }

    MsgAnswer MsgBox(const std::string& text, const std::string& title, MsgButtons buttons,
                     MsgIcon icon) override
    {
        const bool yesFirst = buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel;
        return MsgBoxDefault(text, title, buttons, icon, yesFirst ? MsgAnswer::Yes : MsgAnswer::OK);
    }
    MsgAnswer MsgBoxDefault(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                            MsgAnswer defaultAnswer) override
    {
        NotUnderTheLock(text);
        messages.push_back({text, title, buttons, icon, defaultAnswer});
        if (buttons == MsgButtons::OK)
            return MsgAnswer::OK;
        if (answers.empty())
            return MsgAnswer::Cancel;
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string ChooseOpenFile(const std::string& title, const std::string&, const std::string&) override
    {
        NotUnderTheLock(title);
        return nextPath();
    }
    std::string ChooseSaveFile(const std::string& title, const std::string&, const std::string&) override
    {
        NotUnderTheLock(title);
        choosers.push_back("save");
        return nextPath();
    }
    std::string ChooseNewFile(const std::string& title, const std::string&, const std::string&) override
    {
        NotUnderTheLock(title);
        choosers.push_back("new");
        return nextPath();
    }
    std::string ChooseFolder(const std::string& title, const std::string&) override
    {
        NotUnderTheLock(title);
        return nextPath();
    }
    void Beep() override { ++beeps; }
    void SetBusy(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        maxBusyDepth = std::max(maxBusyDepth, busyDepth);
    }

    std::vector<Message> messages;
    std::deque<MsgAnswer> answers;
    std::deque<std::string> paths;
    std::vector<std::string> choosers; // "save" or "new" per save chooser shown
    int beeps = 0;
    int busyDepth = 0;
    int maxBusyDepth = 0; // the deepest the busy pointer was nested

private:
    static void NotUnderTheLock(const std::string& what)
    {
        if (MessagesHeld())
            ADD_FAILURE() << "waits for the user while the write lock is held: " << what;
    }
    std::string nextPath()
    {
        if (paths.empty())
            return {};
        std::string p = paths.front();
        paths.pop_front();
        return p;
    }
};
