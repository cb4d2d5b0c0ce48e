#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The two links through which the topographer software hands exams over: a device line in
// the Keratron software's scout.ini and Medmont Studio's "CORVIA.LinkSettings" file. Folders
// are named in Windows form ("C:\Keratron", resolved under the Windows drive root) or as
// local paths; the program folder is written in its Windows-side form.

// The Keratron link line for a program folder in Windows-side form, in Windows-1252 without
// a line end; nothing when the folder holds a comma (the line's separator) or a character
// Windows-1252 lacks.
std::optional<QByteArray> KeratronLinkLine(const QString& programFolder);

// scout.ini rewritten so the link line stands last in the first "[external programs]"
// section (header compared without regard to case; a file without it gains the section at
// its end); earlier "device=CORVIA" lines of that section are dropped; every other line is
// kept byte for byte. New lines end in CR LF.
QByteArray WithKeratronLink(const QByteArray& scoutIni, const QByteArray& linkLine);

// Writes the Keratron link into the folder's scout.ini (its name matched without regard to
// case). A copy "scout.ini#" lies beside it while the new file is written whole; it is
// removed afterwards, and kept, holding the old file, when anything fails. False, with no
// message, when there is no scout.ini, the link line cannot be written or a file fails.
bool WriteKeratronLink(const QString& keratronFolder);

// True when the folder text ends in exactly "Links".
bool IsLinksFolder(const QString& folder);

// The 17-line Medmont link file, UTF-8, CR LF; `menuText` is the menu entry Medmont shows
// ("Mendra", or "Kilbarra" for the older set-up form). Values are XML-escaped.
QByteArray LinkSettingsBytes(const QString& programFolder, const QString& menuText);

// The Medmont link file's path in a links folder.
QString LinkSettingsPath(const QString& linksFolder);

// Writes (or replaces whole) the Medmont link file in the folder; False on a file error.
bool WriteLinkSettings(const QString& linksFolder, const QString& menuText);

// WriteLinkSettings with "Mendra", after the Links rule: a folder not ending in "Links" is
// refused with the message "This is not a Links directory. Unsucessful. Press OK to Exit".
bool WriteLinkSettingsFile(const QString& linksFolder);
