#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The program folder's small text files: Windows-1252 bytes, one value per line,
// CR LF line ends, texts between double quotes, numbers in plain C-locale form.

// Windows-1252 bytes to text and back. A character the code page cannot hold is
// written as "?".
QString DecodeAnsi(const QByteArray& bytes);
QByteArray EncodeAnsi(const QString& text);

// The text as it can be stored as one quoted value: characters outside
// Windows-1252 become "?", a double quote (which the format cannot hold) becomes
// an apostrophe and control characters (line breaks, tabs) become blanks. The
// result has one QChar per stored byte.
QString StorableText(const QString& text);

// Cuts the text to `width` characters or pads it with blanks to that width.
QString FitToWidth(const QString& text, qsizetype width);

// A number in plain decimal form with a period, at most 15 significant digits,
// no exponent and no trailing zeros: 6 -> "6", 6.5 -> "6.5", -0.25 -> "-0.25".
// Empty for NaN or infinity, which are never written.
QString FormatPlainNumber(double value);

// Reads values one at a time. Blanks before a value are skipped; a value that
// starts with a double quote runs to the next double quote (without the quotes),
// any other value runs to the next comma or line end (CR LF, or LF alone) and
// loses its trailing blanks. The comma or line end after a value is consumed.
class AnsiValueReader
{
public:
    explicit AnsiValueReader(QString text) : m_text(std::move(text)) {}

    // The next value; nothing at the end of the text or on an unclosed quote.
    std::optional<QString> NextText();
    // The next value read as a number (C locale, finite); nothing when there is
    // no value or it is not a number.
    std::optional<double> NextNumber();
    // The next number when it is a whole number in [lowest, highest] (a fraction
    // is rounded half to even first).
    std::optional<long long> NextInteger(long long lowest, long long highest);

private:
    void SkipDelimiter();

    QString m_text;
    qsizetype m_pos = 0;
};
