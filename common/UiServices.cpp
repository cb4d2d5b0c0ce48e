#include "common/UiServices.h"

namespace {

// Used before the program or a test registers its own: never blocks, never asks.
class SilentUi final : public UiServices
{
public:
    MsgAnswer MsgBox(const std::string&, const std::string&, MsgButtons buttons, MsgIcon) override
    {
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

} // namespace

UiServices& Ui()
{
    return registered ? *registered : silentUi;
}

void SetUi(UiServices* services)
{
    registered = services;
}

void ShowMessage(const std::string& text, const std::string& title, MsgIcon icon)
{
    Ui().MsgBox(text, title, MsgButtons::OK, icon);
}
