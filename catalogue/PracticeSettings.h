#pragma once

#include "common/Preferences.h"

// What the user details and eccentricity settings windows decide, apart from the windows.

enum class SettingsSaveResult { Saved, Declined, Failed };

// Asks whether to replace the user details with the shown ones and, on Yes, saves them
// through SaveUserDetails (which keeps UserDetails and USER.DAT in step and reports a
// failure itself).
SettingsSaveResult ConfirmSaveUserDetails(const UserDetailsRecord& shown);

// The chord diameter settings: Save enabled means the shown value differs from what
// PREFS.DAT holds.
class ChordDiameterSettings
{
public:
    static constexpr double Lowest = 2.0;   // mm, the field's limits
    static constexpr double Highest = 10.0;
    static constexpr double Starting = 6.0; // what the field shows before a value is set

    // Opening with the stored chord diameter: the value to show, and Save disabled, unless the
    // stored value lies outside the field's limits; then the field keeps 6 and Save starts
    // enabled, since what is shown is not what is in force.
    double Load(double stored);

    bool SaveEnabled() const { return m_saveEnabled; }
    // A spin or change of the field.
    void Changed() { m_saveEnabled = true; }

    // Asks to confirm; on Yes stores the shown value with the corneal model mode 3.
    SettingsSaveResult Save(double shown);

    // Close: true when the window may close. A changed value asks first; Yes saves (with its
    // own confirmation) and closes unless the save failed; Cancel keeps the window open.
    bool Close(double shown);

private:
    bool m_saveEnabled = false;
};
