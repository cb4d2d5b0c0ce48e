/*
 * Routes every user-interface request through one holding object that forwards to the registered
 * implementation, or to a silent fallback while none is registered. Ui() always returns that
 * holding object, and the target is looked up on each call, so SetUi takes effect at once even for
 * callers that already hold the reference. HoldMessages and ReleaseMessages share a depth counter
 * and a queue: while the depth is above zero, OK-only boxes are queued and answered OK at once,
 * and the outermost release replays them in arrival order.
 */
#include "common/UiServices.h"

#include <vector>

namespace {

// Used before the program or a test registers its own: never blocks, never asks.
class SilentUi final : public UiServices
{
public:
    MsgAnswer MsgBox(const std::string&, const std::string&, MsgButtons buttons, MsgIcon) override
    {
        // An OK-only box answers OK; every other button set answers Cancel, which for a YesNo box
        // is neither Yes nor No.
        return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::Cancel;
    }
    std::string ChooseOpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string ChooseSaveFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string ChooseFolder(const std::string&, const std::string&) override { return {}; }
    void Beep() override {}
    void SetBusy(bool) override {}
};

SilentUi silentUi;
UiServices* registered = nullptr;

UiServices& Registered()
{
    return registered ? *registered : silentUi;
}

struct HeldMessage
{
    std::string text;
    std::string title;
    MsgIcon icon;
};
int holdDepth = 0;
std::vector<HeldMessage> held;

// What every caller reaches: the registered services, with OK-only boxes kept while held.
class HoldingUi final : public UiServices
{
public:
    MsgAnswer MsgBox(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override
    {
        if (Keep(text, title, buttons, icon))
            return MsgAnswer::OK;
        return Registered().MsgBox(text, title, buttons, icon);
    }
    // Forwarded to the registered MsgBoxDefault so that its default-button handling is kept; the
    // base version would drop defaultAnswer.
    MsgAnswer MsgBoxDefault(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                            MsgAnswer defaultAnswer) override
    {
        if (Keep(text, title, buttons, icon))
            return MsgAnswer::OK;
        return Registered().MsgBoxDefault(text, title, buttons, icon, defaultAnswer);
    }
    std::string ChooseOpenFile(const std::string& title, const std::string& start, const std::string& filter) override
    {
        return Registered().ChooseOpenFile(title, start, filter);
    }
    std::string ChooseSaveFile(const std::string& title, const std::string& start, const std::string& filter) override
    {
        return Registered().ChooseSaveFile(title, start, filter);
    }
    // Forwarded explicitly, because the inherited default would call this object's ChooseSaveFile
    // and so never reach a registered ChooseNewFile.
    std::string ChooseNewFile(const std::string& title, const std::string& start, const std::string& filter) override
    {
        return Registered().ChooseNewFile(title, start, filter);
    }
    std::string ChooseFolder(const std::string& title, const std::string& start) override
    {
        return Registered().ChooseFolder(title, start);
    }
    void Beep() override { Registered().Beep(); }
    void SetBusy(bool busy) override { Registered().SetBusy(busy); }

private:
    static bool Keep(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon)
    {
        if (holdDepth == 0 || buttons != MsgButtons::OK)
            return false;
        held.push_back({text, title, icon});
        return true;
    }
};

HoldingUi holdingUi;

} // namespace

UiServices& Ui()
{
    return holdingUi;
}

void SetUi(UiServices* services)
{
    registered = services;
}

void HoldMessages()
{
    ++holdDepth;
}

void ReleaseMessages()
{
    // An unmatched release at depth 0 is ignored, and inner releases only count down: Hold, Hold,
    // Release leaves depth 1 with nothing shown.
    if (holdDepth == 0 || --holdDepth > 0)
        return;
    // The queue is moved out and cleared before the replay, so any box queued while these are
    // shown goes to a fresh queue instead of the one being looped over.
    const std::vector<HeldMessage> shown = std::move(held);
    held.clear();
    for (const HeldMessage& m : shown)
        Registered().MsgBox(m.text, m.title, MsgButtons::OK, m.icon);
}

bool MessagesHeld()
{
    return holdDepth > 0;
}

void ShowMessage(const std::string& text, const std::string& title, MsgIcon icon)
{
    Ui().MsgBox(text, title, MsgButtons::OK, icon);
}
