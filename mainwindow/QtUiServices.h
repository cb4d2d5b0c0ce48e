#pragma once

#include "common/UiServices.h"

class QWidget;

// The program's UiServices: Qt message boxes, file dialogs, beep and the wait cursor.
class QtUiServices final : public UiServices
{
public:
    // Dialogs open over the modal window in use (a lens editor, say), else over the main
    // window once it exists.
    void SetParentWindow(QWidget* parent) { parentWindow = parent; }

    MsgAnswer MsgBox(const std::string& text, const std::string& title, MsgButtons buttons,
                     MsgIcon icon) override;
    MsgAnswer MsgBoxDefault(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                            MsgAnswer defaultAnswer) override;
    std::string ChooseOpenFile(const std::string& title, const std::string& startFolder,
                               const std::string& filter) override;
    std::string ChooseSaveFile(const std::string& title, const std::string& startFolder,
                               const std::string& filter) override;
    std::string ChooseNewFile(const std::string& title, const std::string& startFolder,
                              const std::string& filter) override;
    std::string ChooseFolder(const std::string& title, const std::string& startFolder) override;
    void Beep() override;
    void SetBusy(bool busy) override;

private:
    // A dialog owned by the main window would bring it up over the modal window that asked.
    QWidget* Owner() const;

    QWidget* parentWindow = nullptr;
};

// Sends the spin boxes' messages (each with the information icon) and beeps through Ui().
void RouteSpinBoxMessagesToUi();
