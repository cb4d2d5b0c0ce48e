/*
 * Reads and writes the three settings files in the program folder. Each load first reads a whole
 * file into local values through AnsiValueReader. It copies them into the program-wide variables
 * only once every value has been read, so a failure changes none of them. Each save builds the
 * complete text, replaces the file through WriteWholeFile and updates the variables only after the
 * write succeeded. Load failures name the full path and reason, and save failures show "Error
 * during update" under the program title.
 */
#include "catalogue/PrefsFiles.h"

#include "catalogue/AnsiTextFile.h"
#include "catalogue/ProgramFolder.h"
#include "catalogue/WholeFile.h"
#include "common/UiServices.h"

#include <QFile>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
constexpr const char* UserFile = "USER.DAT";
constexpr const char* PrefsFile = "PREFS.DAT";
constexpr const char* SolutionsFile = "SOLUTIONS.DAT";
constexpr const char* NotUsedText = "NOT USED";

// The six values of PREFS.DAT in file order: the chord diameter, the integer mode, then four spare
// numbers that SavePrefs writes back as they were loaded.
struct PrefsValues
{
    double chord = 0.0;
    std::int32_t mode = 0;
    std::array<double, 4> spare{};
};

void ReportLoadFailure(const QString& file, const QString& reason, const char* title)
{
    // The full path from ProgramFilePath is shown, so the user sees which folder was searched.
    ShowMessage(("Unable to read " + ProgramFilePath(file) + ": " + reason).toStdString(), title,
                MsgIcon::Critical);
}

// The reason, when the file could not be written, goes on a line of its own.
void ReportSaveFailure(const QString& reason = {})
{
    // Example: with the reason "The disk is full" the box reads "Error during update", a line
    // break, then "The disk is full.". SavePrefs passes no reason when a number cannot be
    // formatted, which leaves the first line alone.
    const QString text = reason.isEmpty() ? QStringLiteral("Error during update")
                                          : QStringLiteral("Error during update\r\n") + reason + '.';
    ShowMessage(text.toStdString(), ProgramTitle, MsgIcon::Exclamation);
}

// The file's text, or nothing when it cannot be opened.
std::optional<QString> ReadAnsiFile(const QString& name, QString* reason)
{
    QFile file(ProgramFilePath(name));
    // `reason` must point to a string; it is filled only when the file cannot be opened.
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return std::nullopt;
    }
    return DecodeAnsi(file.readAll());
}

// Values are numbered from 1 in file order; for example NumberExpected(3) gives "value 3 is
// missing or not a number.".
QString ValueMissing(int number)
{
    return QStringLiteral("value %1 is missing or unreadable.").arg(number);
}

QString NumberExpected(int number)
{
    return QStringLiteral("value %1 is missing or not a number.").arg(number);
}

std::optional<UserDetailsRecord> ReadUserDetails(QString* reason)
{
    const std::optional<QString> text = ReadAnsiFile(UserFile, reason);
    if (!text)
        return std::nullopt;
    AnsiValueReader reader(*text);
    UserDetailsRecord details;
    // Members are read in index order. A file with too few values fails at the first missing one,
    // named by its 1-based position, and values after the last member are never read.
    for (std::size_t i = 0; i < UserDetailsRecord::MemberCount; ++i) {
        const std::optional<QString> value = reader.NextText();
        if (!value) {
            *reason = ValueMissing(static_cast<int>(i) + 1);
            return std::nullopt;
        }
        const auto width = static_cast<qsizetype>(UserDetailsRecord::MemberWidth(i));
        details.Member(i) = FitToWidth(*value, width).toStdString();
    }
    return details;
}

std::optional<PrefsValues> ReadPrefs(QString* reason)
{
    const std::optional<QString> text = ReadAnsiFile(PrefsFile, reason);
    if (!text)
        return std::nullopt;
    AnsiValueReader reader(*text);
    PrefsValues prefs;
    const std::optional<double> chord = reader.NextNumber();
    if (!chord) {
        *reason = NumberExpected(1);
        return std::nullopt;
    }
    prefs.chord = *chord;
    // The bounds are the int32_t range, so the cast when storing the mode keeps the value read.
    const std::optional<long long> mode = reader.NextInteger(std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max());
    if (!mode) {
        *reason = NumberExpected(2);
        return std::nullopt;
    }
    prefs.mode = static_cast<std::int32_t>(*mode);
    for (std::size_t i = 0; i < prefs.spare.size(); ++i) {
        const std::optional<double> spare = reader.NextNumber();
        // Spare values are values 3 to 6. A file holding only four numbers therefore fails with
        // "value 5 is missing or not a number.".
        if (!spare) {
            *reason = NumberExpected(static_cast<int>(i) + 3);
            return std::nullopt;
        }
        prefs.spare[i] = *spare;
    }
    return prefs;
}

// Each member as it is stored: only what the file can hold, cut or padded to its width.
UserDetailsRecord StorableUserDetails(const UserDetailsRecord& details)
{
    UserDetailsRecord stored;
    for (std::size_t i = 0; i < UserDetailsRecord::MemberCount; ++i) {
        const auto width = static_cast<qsizetype>(UserDetailsRecord::MemberWidth(i));
        // Unstorable characters are replaced before the width cut, so the cut applies to the text
        // as it will actually be written.
        stored.Member(i) = FitToWidth(StorableText(QString::fromStdString(details.Member(i))), width).toStdString();
    }
    return stored;
}

QByteArray UserDetailsBytes(const UserDetailsRecord& stored)
{
    QString text;
    for (std::size_t i = 0; i < UserDetailsRecord::MemberCount; ++i)
        text += '"' + QString::fromStdString(stored.Member(i)) + "\"\r\n";
    return EncodeAnsi(text);
}
} // namespace

bool LoadUserAndPrefs()
{
    constexpr const char* title = "Load User Details and Preferences (LoadUserAndPrefs)";
    QString reason;
    // USER.DAT is read before PREFS.DAT, but nothing is assigned until both have been read, so a
    // bad PREFS.DAT also leaves UserDetails unchanged.
    const std::optional<UserDetailsRecord> details = ReadUserDetails(&reason);
    if (!details) {
        ReportLoadFailure(UserFile, reason, title);
        return false;
    }
    const std::optional<PrefsValues> prefs = ReadPrefs(&reason);
    if (!prefs) {
        ReportLoadFailure(PrefsFile, reason, title);
        return false;
    }
    UserDetails = *details;
    ChordDiameter = prefs->chord;
    CornealModelMode = prefs->mode;
    PrefsSpare1 = prefs->spare[0];
    PrefsSpare2 = prefs->spare[1];
    PrefsSpare3 = prefs->spare[2];
    PrefsSpare4 = prefs->spare[3];
    return true;
}

bool LoadSolutions()
{
    constexpr const char* title = "Load Solutions (LoadSolutions)";
    QString reason;
    const std::optional<QString> text = ReadAnsiFile(SolutionsFile, &reason);
    if (!text) {
        ReportLoadFailure(SolutionsFile, reason, title);
        return false;
    }
    AnsiValueReader reader(*text);
    // The count must lie between 1 and the int16_t maximum, so the later cast to SolutionCount
    // keeps it. A leading 0, a negative number or a larger count fails here.
    const std::optional<long long> count = reader.NextInteger(1, std::numeric_limits<std::int16_t>::max());
    if (!count) {
        ReportLoadFailure(SolutionsFile, "the first value must be a count of at least 1.", title);
        return false;
    }
    // Names are added as they are read, so a count the file cannot back allocates nothing.
    std::vector<std::string> names;
    for (long long i = 1; i <= *count; ++i) {
        const std::optional<QString> name = reader.NextText();
        if (!name) {
            // Example: a count of 3 followed by two names reports "it holds fewer than the 3 names
            // its count gives.".
            ReportLoadFailure(SolutionsFile,
                              QStringLiteral("it holds fewer than the %1 names its count gives.").arg(*count),
                              title);
            return false;
        }
        names.push_back(name->toStdString());
    }
    // Both globals change together, and only after every name was read.
    SolutionCount = static_cast<std::int16_t>(*count);
    SolutionNames = std::move(names);
    return true;
}

bool SaveUserDetails(const UserDetailsRecord& details)
{
    // A copy is made so the caller's record is untouched while NotUsed is forced to its fixed
    // text.
    UserDetailsRecord wanted = details;
    wanted.NotUsed = NotUsedText;
    const UserDetailsRecord stored = StorableUserDetails(wanted);
    QString error;
    if (!WriteWholeFile(ProgramFilePath(UserFile), UserDetailsBytes(stored), &error)) {
        ReportSaveFailure(error);
        return false;
    }
    // UserDetails takes the fitted, storable form rather than the caller's, so it matches what the
    // file now holds.
    UserDetails = stored;
    return true;
}

bool SavePrefs(double chordDiameter, std::int32_t cornealModelMode)
{
    // The mode goes through the same number formatting as the rest. The spares are the current
    // globals, so they are rewritten unchanged.
    const std::array<double, 6> values = {chordDiameter, static_cast<double>(cornealModelMode),
                                          PrefsSpare1,   PrefsSpare2,
                                          PrefsSpare3,   PrefsSpare4};
    QString text;
    for (double v : values) {
        const QString number = FormatPlainNumber(v);
        // An empty result is the sign of a value that cannot be written. The check runs before
        // anything is written, so a refused value leaves the file as it was.
        if (number.isEmpty()) {
            ReportSaveFailure();
            return false;
        }
        text += number + "\r\n";
    }
    QString error;
    if (!WriteWholeFile(ProgramFilePath(PrefsFile), EncodeAnsi(text), &error)) {
        ReportSaveFailure(error);
        return false;
    }
    // Only chord and mode change; the spares already equal what was written.
    ChordDiameter = chordDiameter;
    CornealModelMode = cornealModelMode;
    return true;
}
