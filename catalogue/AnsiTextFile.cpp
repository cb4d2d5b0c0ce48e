/*
 * Converts text to and from Windows-1252 bytes, makes text fit in one quoted value, writes numbers
 * in plain decimal form and reads values back one at a time. On the writing side, EncodeAnsi and
 * StorableText both pass text through InCodePage, which tests each code point against the code
 * page. On the reading side, AnsiValueReader keeps the whole text and a position. NextText reads
 * one value and then SkipDelimiter consumes the comma or line end after it. NextNumber and
 * NextInteger are built on NextText, so each call uses up exactly one value, even when it returns
 * nothing.
 */
#include "catalogue/AnsiTextFile.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <charconv>
#include <cmath>
#include <string>

namespace
{
constexpr const char* CodePage = "windows-1252";

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// True when the code page holds this one character.
bool Representable(char32_t codePoint)
{
    // ASCII maps to itself, so no encoder is built for it.
    if (codePoint < 0x80)
        return true;
    // A fresh encoder for each character keeps one character's error from marking the next. A
    // character must encode without error to a single byte.
    QStringEncoder encoder(CodePage);
    const QString one = QString::fromUcs4(&codePoint, 1);
    const QByteArray bytes = encoder.encode(one);
    return !encoder.hasError() && bytes.size() == 1;
}
} // namespace

QString DecodeAnsi(const QByteArray& bytes)
{
    QStringDecoder decoder(CodePage);
    return decoder.decode(bytes);
}

namespace
{
// The text with "?" for each character outside the code page, and for each
// character that the code page holds, a control character mapped as given.
QString InCodePage(const QString& text, bool storable)
{
    QString out;
    out.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character outside the BMP becomes one "?" rather than
    // two.
    for (char32_t cp : text.toUcs4()) {
        // The quote and control checks come before the code page test, and apply only when
        // storable. EncodeAnsi keeps both quotes and control characters.
        if (storable && cp == U'"')
            out += u'\'';
        else if (storable && (cp < 0x20 || cp == 0x7F))
            out += u' ';
        else if (cp < 0x80 || Representable(cp))
            out += QChar(static_cast<char16_t>(cp)); // everything in the code page is in the BMP
        else
            out += u'?';
    }
    return out;
}
} // namespace

QByteArray EncodeAnsi(const QString& text)
{
    // Mapping to "?" first means the encoder never meets a character it cannot encode.
    return QStringEncoder(CodePage).encode(InCodePage(text, false));
}

QString StorableText(const QString& text)
{
    return InCodePage(text, true);
}

QString FitToWidth(const QString& text, qsizetype width)
{
    // Longer text is cut and shorter text is padded: "abc" at width 5 gives "abc" followed by two
    // blanks.
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), u' ');
}

QString FormatPlainNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // Both +0 and -0 compare equal to 0.0, so "-0" is never written.
    if (value == 0.0)
        return QStringLiteral("0");

    // 15 significant digits as d.dddddddddddddde[+-]x, then placed without an exponent.
    char buf[64];
    // Precision 14 gives one digit before the point and 14 after, 15 significant in all. For
    // example, 0.0625 gives "6.25000000000000e-02": the digits become "625", pointAt is -1, and
    // the result is "0." + "0" + "625" = "0.0625".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);
    const auto e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    const int exponent = std::stoi(sci.substr(e + 1));
    const bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    // At least one digit is always kept.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const int pointAt = exponent + 1; // digits before the decimal point
    std::string out;
    if (pointAt <= 0)
        out = "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    else if (static_cast<std::size_t>(pointAt) >= digits.size())
        out = digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    else
        out = digits.substr(0, static_cast<std::size_t>(pointAt)) + "." +
              digits.substr(static_cast<std::size_t>(pointAt));
    if (negative)
        out.insert(0, 1, '-');
    return QString::fromLatin1(out);
}

void AnsiValueReader::SkipDelimiter()
{
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
        ++m_pos;
    // At the end of the text there is nothing to consume.
    if (m_pos >= m_text.size())
        return;
    if (m_text[m_pos] == u',') {
        ++m_pos;
    } else if (m_text[m_pos] == u'\r') {
        ++m_pos;
        // CR LF counts as one line end, and a lone CR as one too, so no empty value appears
        // between them.
        if (m_pos < m_text.size() && m_text[m_pos] == u'\n')
            ++m_pos;
    } else if (m_text[m_pos] == u'\n') {
        ++m_pos;
    } else {
        // Characters after a closing quote up to the delimiter are dropped.
        while (m_pos < m_text.size() && m_text[m_pos] != u',' && !IsLineEnd(m_text[m_pos]))
            ++m_pos;
        SkipDelimiter();
    }
}

std::optional<QString> AnsiValueReader::NextText()
{
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
        ++m_pos;
    if (m_pos >= m_text.size())
        return std::nullopt;

    QString value;
    if (m_text[m_pos] == u'"') {
        // Quotes inside a value are not escaped: the first quote after the opening one always
        // closes it.
        const qsizetype close = m_text.indexOf(u'"', m_pos + 1);
        // An unclosed quote returns nothing and leaves the position at the opening quote.
        if (close < 0)
            return std::nullopt;
        value = m_text.mid(m_pos + 1, close - m_pos - 1);
        m_pos = close + 1;
    } else {
        qsizetype end = m_pos;
        while (end < m_text.size() && m_text[end] != u',' && !IsLineEnd(m_text[end]))
            ++end;
        // Leading blanks were already skipped. Two commas in a row give an empty text, not
        // nothing.
        value = m_text.mid(m_pos, end - m_pos);
        while (!value.isEmpty() && IsBlank(value.back()))
            value.chop(1);
        m_pos = end;
    }
    SkipDelimiter();
    return value;
}

std::optional<double> AnsiValueReader::NextNumber()
{
    const std::optional<QString> text = NextText();
    if (!text)
        return std::nullopt;
    std::string s = text->trimmed().toStdString();
    // A leading plus sign is dropped because from_chars does not accept one. A lone "+" then
    // becomes empty and reads as nothing.
    if (!s.empty() && s.front() == '+')
        s.erase(0, 1);
    if (s.empty())
        return std::nullopt;
    double value = 0.0;
    // from_chars ignores the locale. The checks reject trailing characters ("1.5x"), a value out
    // of range, and the "inf" and "nan" spellings that from_chars would otherwise read.
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> AnsiValueReader::NextInteger(long long lowest, long long highest)
{
    const std::optional<double> value = NextNumber();
    if (!value)
        return std::nullopt;
    // Rounds in the current rounding mode, which by default sends halves to even: 2.5 becomes 2
    // and 3.5 becomes 4. The bounds are tested after rounding, so 0.5 with lowest 1 is rejected.
    const double rounded = std::nearbyint(*value);
    if (rounded < static_cast<double>(lowest) || rounded > static_cast<double>(highest))
        return std::nullopt;
    return static_cast<long long>(rounded);
}
