/*
 * Confirms and carries out the saves of the user details and chord diameter windows, returning
 * Saved, Declined or Failed so that each window can react. ChordDiameterSettings keeps one flag
 * meaning the shown value differs from what is in force. Load sets it, Changed raises it, a
 * completed Save clears it, and Close asks about it before letting the window go.
 */
#include "catalogue/PracticeSettings.h"

#include "catalogue/PrefsFiles.h"
#include "common/UiServices.h"

namespace {

constexpr const char* ChordTitle = "Chord Diameter";

} // namespace

SettingsSaveResult ConfirmSaveUserDetails(const UserDetailsRecord& shown)
{
    const MsgAnswer answer = Ui().MsgBox(std::string("CONFIRM: Do you want to replace the current") +
                                             " user details with the displayed values?",
                                         "Update User Details", MsgButtons::YesNoCancel, MsgIcon::Question);
    // No and Cancel both count as Declined; only Yes goes on to the write.
    if (answer != MsgAnswer::Yes)
        return SettingsSaveResult::Declined;
    return SaveUserDetails(shown) ? SettingsSaveResult::Saved : SettingsSaveResult::Failed;
}

double ChordDiameterSettings::Load(double stored)
{
    const bool usable = stored >= Lowest && stored <= Highest;
    // Example: a stored 12.0 is outside 2 to 10, so the field shows 6.0 and Save starts enabled. A
    // stored 7.5 is shown as it is, with Save disabled.
    m_saveEnabled = !usable;
    return usable ? stored : Starting;
}

SettingsSaveResult ChordDiameterSettings::Save(double shown)
{
    const MsgAnswer answer = Ui().MsgBox(std::string("CONFIRM: Do you want to replace the current") +
                                             " settings with the displayed value?",
                                         ChordTitle, MsgButtons::YesNoCancel, MsgIcon::Question);
    if (answer != MsgAnswer::Yes)
        return SettingsSaveResult::Declined;
    if (!SavePrefs(shown, 3))
        return SettingsSaveResult::Failed;
    // Only a completed write clears the flag; a Declined or Failed result leaves Save enabled.
    m_saveEnabled = false;
    return SettingsSaveResult::Saved;
}

bool ChordDiameterSettings::Close(double shown)
{
    if (!m_saveEnabled)
        return true;
    switch (Ui().MsgBox("VALUE HAS CHANGED: Do you want to save the change?", ChordTitle, MsgButtons::YesNoCancel,
                        MsgIcon::Question)) {
    case MsgAnswer::Yes:
        // A failed save keeps the window, so the value is not lost.
        return Save(shown) != SettingsSaveResult::Failed;
    // Answering No to Save's own confirmation gives Declined, which still lets the window close
    // with the change unsaved.
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
}
