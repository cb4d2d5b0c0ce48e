#pragma once

#include "FakeUi.h"

#include <functional>
#include <string>
#include <utility>

// The scripted user, who answers a box whose text starts with `text` only after `meanwhile`
// has run (another program acting while the box is open); every other call goes to `user`.
// Registered for its lifetime.
class AnswerAfter final : public UiServices
{
public:
    AnswerAfter(FakeUi& user, std::string text, std::function<void()> meanwhile)
        : m_user(user), m_text(std::move(text)), m_meanwhile(std::move(meanwhile))
    {
        SetUi(this);
    }
    ~AnswerAfter() override { SetUi(&m_user); }

    MsgAnswer MsgBox(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override
    {
        return MsgBoxDefault(text, title, buttons, icon, MsgAnswer::OK);
    }
    MsgAnswer MsgBoxDefault(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                            MsgAnswer defaultAnswer) override
    {
        if (m_meanwhile && text.rfind(m_text, 0) == 0) {
            m_meanwhile();
            m_meanwhile = nullptr;
        }
        return m_user.MsgBoxDefault(text, title, buttons, icon, defaultAnswer);
    }
    std::string ChooseOpenFile(const std::string& t, const std::string& s, const std::string& f) override
    {
        return m_user.ChooseOpenFile(t, s, f);
    }
    std::string ChooseSaveFile(const std::string& t, const std::string& s, const std::string& f) override
    {
        return m_user.ChooseSaveFile(t, s, f);
    }
    std::string ChooseNewFile(const std::string& t, const std::string& s, const std::string& f) override
    {
        return m_user.ChooseNewFile(t, s, f);
    }
    std::string ChooseFolder(const std::string& t, const std::string& s) override { return m_user.ChooseFolder(t, s); }
    void Beep() override { m_user.Beep(); }
    void SetBusy(bool busy) override { m_user.SetBusy(busy); }

    // True once `meanwhile` has run.
    bool Done() const { return !m_meanwhile; }

private:
    FakeUi& m_user;
    std::string m_text;
    std::function<void()> m_meanwhile;
};
