#pragma once

#include "common/Preferences.h"

#include <cstdint>

// USER.DAT, PREFS.DAT and SOLUTIONS.DAT in the program folder: Windows-1252, one
// value per line, CR LF line ends (LF alone and commas between values are read too).

// Reads USER.DAT into UserDetails (each text cut or padded to its width) and
// PREFS.DAT into ChordDiameter, CornealModelMode and PrefsSpare1..4; no value is
// range-checked. A missing file, one with too few values or a value that is not a
// number where one belongs shows a message and returns False, leaving every
// value as it was.
bool LoadUserAndPrefs();

// Reads SOLUTIONS.DAT into SolutionCount and SolutionNames (the count, at least
// 1, then that many names; anything after them is not read). On failure as
// LoadUserAndPrefs.
bool LoadSolutions();

// Replaces USER.DAT by the twelve members of `details`, each cut or padded to its
// width and quoted on its own line, with NotUsed set to "NOT USED"; once the file
// is safely written, UserDetails becomes what was written. Texts that the file
// cannot hold are stored with a "?" for a character outside Windows-1252, an
// apostrophe for a double quote and a blank for a control character.
// On failure shows "Error during update" with the reason (such as "The disk is
// full") and leaves UserDetails and the file as they were.
bool SaveUserDetails(const UserDetailsRecord& details);

// Replaces PREFS.DAT by chordDiameter (mm), cornealModelMode and the four spare
// values as they are; once the file is safely written, ChordDiameter and
// CornealModelMode take the new values. A value that is not a finite number is
// refused. On failure shows "Error during update" (with the reason when the file
// could not be written) and changes nothing.
bool SavePrefs(double chordDiameter, std::int32_t cornealModelMode);
