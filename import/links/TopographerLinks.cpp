/*
 * Builds and writes the two link files: a device line in scout.ini's external-programs section,
 * and an XML LinkSettings file. KeratronLinkLine makes the line's Windows-1252 bytes,
 * WithKeratronLink splices them into the old file's bytes, and WriteKeratronLink adds a backup
 * copy around a whole-file write. The XML side runs LinkSettingsBytes, then WriteLinkSettings,
 * then WriteLinkSettingsFile, the last adding the folder-name check. Folders are resolved with
 * LocalPath, and the program folder is written in its WindowsSideForm.
 */
#include "import/links/TopographerLinks.h"

#include "catalogue/AnsiTextFile.h"
#include "catalogue/ProgramFolder.h"
#include "catalogue/WholeFile.h"
#include "common/UiServices.h"
#include "import/links/WindowsPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringEncoder>

namespace {

const QByteArray SectionHeader = "[external programs]";
const QByteArray LinkPrefix = QByteArray("device=") + ProgramTitle;

// The line without its line end.
QByteArray Content(const QByteArray& line)
{
    // Strips at most one "\n" and then at most one "\r", so "abc\r\n" and "abc\n" both give "abc".
    QByteArray c = line;
    if (c.endsWith('\n'))
        c.chop(1);
    if (c.endsWith('\r'))
        c.chop(1);
    return c;
}

// Lines with their own line ends; the last may have none.
QList<QByteArray> SplitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    // Each piece keeps its own "\n", so joining the pieces gives the input back exactly; "a\nb"
    // gives "a\n" and "b", and empty input gives no lines.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        lines.append(bytes.mid(start, end - start));
        start = end;
    }
    return lines;
}

// Appends a new line, first ending an unterminated last line.
void AppendLine(QByteArray& out, const QByteArray& line)
{
    // Without this, a new line would be glued onto a last line that had no line end.
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += "\r\n";
    out += line + "\r\n";
}

// Same guard as AppendLine, but the line is copied as it is, keeping its own end or lack of one.
void AppendKept(QByteArray& out, const QByteArray& line)
{
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += "\r\n";
    out += line;
}

QString XmlEscaped(const QString& text)
{
    // toHtmlEscaped covers &, <, > and the double quote; the apostrophe is added so that all five
    // XML special characters are escaped.
    return text.toHtmlEscaped().replace('\'', QStringLiteral("&apos;"));
}

} // namespace

std::optional<QByteArray> KeratronLinkLine(const QString& programFolder)
{
    // The line is comma-separated, so a comma in the folder would shift its fields.
    if (programFolder.contains(','))
        return std::nullopt;
    const QString line = QStringLiteral("device=%1, %2\\Tarnwick.exe, Icon_32_16.ico, %2\\Data\\KeratronTemp")
                             .arg(QString::fromLatin1(ProgramTitle), programFolder);
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder.encode(line);
    // Encoding must succeed and decoding back with DecodeAnsi must give the same text; otherwise
    // nothing is returned.
    if (encoder.hasError() || DecodeAnsi(bytes) != line)
        return std::nullopt;
    return bytes;
}

QByteArray WithKeratronLink(const QByteArray& scoutIni, const QByteArray& linkLine)
{
    // Three loops share the index i: up to and including the first matching header, then the
    // section body up to a line starting with '[', then the rest. Example: "[x]", "[External
    // Programs]", an old LinkPrefix line, "a=1", "[y]" becomes "[x]", "[External Programs]",
    // "a=1", the new link, "[y]".
    const QList<QByteArray> lines = SplitLines(scoutIni);
    QByteArray out;
    qsizetype i = 0;
    bool headerFound = false;
    for (; i < lines.size(); ++i) {
        AppendKept(out, lines[i]);
        if (Content(lines[i]).compare(SectionHeader, Qt::CaseInsensitive) == 0) {
            headerFound = true;
            ++i;
            break;
        }
    }
    // With no header, every line has already been copied and the later loops see none, so the
    // header and the link end the file.
    if (!headerFound)
        AppendLine(out, SectionHeader);
    for (; i < lines.size(); ++i) {
        if (lines[i].startsWith('['))
            break;
        if (!lines[i].startsWith(LinkPrefix))
            AppendKept(out, lines[i]);
    }
    AppendLine(out, linkLine);
    for (; i < lines.size(); ++i)
        AppendKept(out, lines[i]);
    return out;
}

bool WriteKeratronLink(const QString& keratronFolder)
{
    const QString settings = EntryIgnoringCase(LocalPath(keratronFolder), QStringLiteral("scout.ini"));
    if (!QFileInfo(settings).isFile())
        return false;
    const std::optional<QByteArray> link = KeratronLinkLine(WindowsSideForm(ProgramFolder()));
    if (!link)
        return false;
    const QString backup = settings + '#';
    // QFile::copy does not overwrite an existing target, so a leftover scout.ini# is removed
    // first.
    if (QFile::exists(backup) && !QFile::remove(backup))
        return false;
    if (!QFile::copy(settings, backup))
        return false;
    QFile in(backup);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray old = in.readAll();
    in.close();
    // The new file replaces the old one only once it is complete.
    if (!WriteWholeFile(settings, WithKeratronLink(old, *link), nullptr))
        return false;
    // Reached only after the new file is written; any earlier false leaves the backup. A failed
    // removal also returns false, though the new file is in place.
    return QFile::remove(backup);
}

bool IsLinksFolder(const QString& folder)
{
    // A test on the text only: "...\Links" and "...\MyLinks" pass, "...\links" does not, and the
    // folder need not exist.
    return folder.endsWith(QStringLiteral("Links"), Qt::CaseSensitive);
}

QByteArray LinkSettingsBytes(const QString& programFolder, const QString& menuText)
{
    const QString folder = XmlEscaped(programFolder);
    const QString lines[] = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
        QString(),
        QStringLiteral("<Link xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"),
        QStringLiteral("   <DDEApplication>%1</DDEApplication>").arg(XmlEscaped(QString::fromLatin1(ProgramTitle))),
        QStringLiteral("   <DDETopic>Main</DDETopic>"),
        QStringLiteral("   <DDEMessage>%f</DDEMessage>"),
        QStringLiteral("   <Command>") + folder + QStringLiteral("\\Mendra.exe</Command>"),
        QStringLiteral("   <Arguments>%f</Arguments>"),
        QStringLiteral("   <ExportPath>") + folder + QStringLiteral("</ExportPath>"),
        QStringLiteral("   <ExportName>MedmontExport</ExportName>"),
        QStringLiteral("   <ExportFormat>UTF8</ExportFormat>"),
        QStringLiteral("   <Text>") + XmlEscaped(menuText) + QStringLiteral("</Text>"),
        QStringLiteral("   <Tooltip>Pass this exam to CORVIA software</Tooltip>"),
        QStringLiteral("   <IconFile />"),
        QStringLiteral("   <ExportableItems><ExportType>Patient</ExportType><ExportType>E300Exam</ExportType>"
                       "</ExportableItems>"),
        QStringLiteral("   <Flags><Flag><Key>ExportE300Bitmaps</Key><Value>false</Value></Flag></Flags>"),
        QStringLiteral("</Link>"),
    };
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

QString LinkSettingsPath(const QString& linksFolder)
{
    return LocalPath(linksFolder) + QStringLiteral("/CORVIA.LinkSettings");
}

bool WriteLinkSettings(const QString& linksFolder, const QString& menuText)
{
    // The program folder is written in Windows-side form, the form the Windows program reads.
    return WriteWholeFile(LinkSettingsPath(linksFolder),
                          LinkSettingsBytes(WindowsSideForm(ProgramFolder()), menuText), nullptr);
}

bool WriteLinkSettingsFile(const QString& linksFolder)
{
    if (!IsLinksFolder(linksFolder)) {
        ShowMessage("This is not a Links directory. Unsucessful. Press OK to Exit", ProgramTitle, MsgIcon::None);
        return false;
    }
    return WriteLinkSettings(linksFolder, QStringLiteral("Mendra"));
}
