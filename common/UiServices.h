#pragma once

#include <string>

// Everything the lower layers ask of the user interface: message boxes, questions,
// file and folder choosers, the beep and the busy pointer. The program registers a
// Qt implementation at start-up; tests register a scripted fake. Texts are UTF-8.

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgAnswer { OK, Cancel, Yes, No };

// Title used when a message gives none of its own.
inline constexpr const char* ProgramTitle = "CORVIA";

class UiServices
{
public:
    virtual ~UiServices() = default;

    // A modal message box; returns the button pressed (OK for an OK-only box).
    virtual MsgAnswer MsgBox(const std::string& text, const std::string& title, MsgButtons buttons,
                             MsgIcon icon) = 0;
    // The same box with `defaultAnswer` as the button Enter presses (MsgBox's is the first);
    // a question that deletes something defaults to No.
    virtual MsgAnswer MsgBoxDefault(const std::string& text, const std::string& title, MsgButtons buttons,
                                    MsgIcon icon, MsgAnswer defaultAnswer)
    {
        (void)defaultAnswer;
        return MsgBox(text, title, buttons, icon);
    }
    // Open and save choosers: filter in "Name (*.ext)" form; empty text when cancelled.
    virtual std::string ChooseOpenFile(const std::string& title, const std::string& startFolder,
                                       const std::string& filter) = 0;
    virtual std::string ChooseSaveFile(const std::string& title, const std::string& startFolder,
                                       const std::string& filter) = 0;
    // A save chooser that does not offer to replace an existing file, for callers that
    // refuse one anyway.
    virtual std::string ChooseNewFile(const std::string& title, const std::string& startFolder,
                                      const std::string& filter)
    {
        return ChooseSaveFile(title, startFolder, filter);
    }
    virtual std::string ChooseFolder(const std::string& title, const std::string& startFolder) = 0;
    virtual void Beep() = 0;
    // Busy pointer on (nested calls count) and off.
    virtual void SetBusy(bool busy) = 0;
};

// The registered implementation; a silent one that answers OK/Cancel when none is set.
UiServices& Ui();
void SetUi(UiServices* services);

// While this process holds the database's write lock nothing may wait for the user: every
// other program's save and import would wait on the box. Between HoldMessages() and
// ReleaseMessages() (nested calls count) a box with only an OK button is kept and shown, in
// order, at the outermost release; a question or a chooser meanwhile is a fault of the caller.
void HoldMessages();
void ReleaseMessages();
bool MessagesHeld();

// Shorthand for an information box with one OK button.
void ShowMessage(const std::string& text, const std::string& title = ProgramTitle,
                 MsgIcon icon = MsgIcon::Information);

// Shows the busy pointer for the lifetime of the object.
class BusyPointer
{
public:
    BusyPointer() { Ui().SetBusy(true); }
    ~BusyPointer() { Ui().SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};
