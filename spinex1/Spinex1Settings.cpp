// The control's property bag: the defaults of a new field, and writing and reading the stored keys.
#include "spinex1/Spinex1.h"

#include "spinex1/Spinex1Widgets.h"

#include <QApplication>
#include <QHash>
#include <QLocale>

#include <cmath>
#include <iterator>
#include <limits>

// --- Settings ----------------------------------------------------------------

void Spinex1::CreateSettings()
{
    // A new field starts at value 0 with the range DefaultMin to DefaultMax, no increment, no
    // decimals, unsigned and with its arrows shown; InitProperties goes out before any of these
    // members is set.
    emit InitProperties();
    m_value = 0.0;
    m_toolTipText.clear();
    m_min = DefaultMin;
    m_max = DefaultMax;
    m_increment = 0.0;
    m_decimalPlaces = 0;
    m_signed = false;
    m_spinButtonVisible = true;
    LayOut();
    PropertiesLoaded = true;
    ShowValue();
    SpinDirection = 0;
}

namespace {

// A parent's font when there is a parent, else the application's. WriteSettings leaves "Font" out
// when it equals this font, and ReadKeys uses it when the key is absent.
QFont AmbientFont(const QWidget* w)
{
    return w->parentWidget() ? w->parentWidget()->font() : QApplication::font();
}

bool IsIntegral(int typeId)
{
    switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Stored values are converted to each key's type; anything that does not fit is refused.
bool ToDouble(const QVariant& v, double& out)
{
    const int t = v.typeId();
    bool ok = false;
    double x = 0.0;
    // A stored boolean true reads as -1 and false as 0, so a boolean under a numeric key such as
    // Value becomes -1 or 0.
    if (t == QMetaType::Bool) {
        x = v.toBool() ? -1.0 : 0.0;
        ok = true;
    } else if (t == QMetaType::Double || t == QMetaType::Float || IsIntegral(t)) {
        x = v.toDouble(&ok);
    } else if (t == QMetaType::QString || t == QMetaType::QByteArray) {
        // Text is parsed in the C locale, so the decimal point is '.' whatever the user's locale;
        // blanks around the number are trimmed first.
        x = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    }
    // A failed parse, NaN or infinity is refused and out is left untouched; every numeric
    // converter below builds on this test.
    if (!ok || !std::isfinite(x))
        return false;
    out = x;
    return true;
}

bool ToInteger(const QVariant& v, double lo, double hi, qint64& out)
{
    double x = 0.0;
    if (!ToDouble(v, x))
        return false;
    // The range test comes after rounding: for ToShort, 32767.4 rounds to 32767 and passes, while
    // 32767.5 rounds to 32768 and is refused.
    x = std::nearbyint(x); // halves to even, as integers were always read
    if (x < lo || x > hi)
        return false;
    out = static_cast<qint64>(x);
    return true;
}

bool ToShort(const QVariant& v, short& out)
{
    qint64 x = 0;
    if (!ToInteger(v, -32768.0, 32767.0, x))
        return false;
    out = static_cast<short>(x);
    return true;
}

bool ToLong(const QVariant& v, qint32& out)
{
    qint64 x = 0;
    if (!ToInteger(v, -2147483648.0, 2147483647.0, x))
        return false;
    out = static_cast<qint32>(x);
    return true;
}

bool ToColour(const QVariant& v, quint32& out)
{
    qint64 x = 0;
    // Negative 32-bit values are accepted and wrap to unsigned: -1 becomes 4294967295, the same
    // colour as the unsigned form.
    if (!ToInteger(v, -2147483648.0, 4294967295.0, x))
        return false;
    out = static_cast<quint32>(x);
    return true;
}

// Takes a bool, or the text "true" or "false" in any case with blanks trimmed; anything else falls
// back to a number, where any non-zero value means true. So "0" reads as false, while "yes" is
// refused.
bool ToBool(const QVariant& v, bool& out)
{
    const int t = v.typeId();
    if (t == QMetaType::Bool) {
        out = v.toBool();
        return true;
    }
    if (t == QMetaType::QString || t == QMetaType::QByteArray) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            out = true;
            return true;
        }
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            out = false;
            return true;
        }
    }
    double x = 0.0;
    if (!ToDouble(v, x))
        return false;
    out = x != 0.0;
    return true;
}

bool ToFloat(const QVariant& v, float& out)
{
    double x = 0.0;
    // A finite double beyond float's range, such as 1e39, is refused rather than turned into an
    // infinite float.
    if (!ToDouble(v, x) || std::fabs(x) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(x);
    return true;
}

// Text types are copied as they are. A bool becomes "True" or "False", and a number is written
// with up to 15 significant digits, so 0.1 gives "0.1" and 1e20 gives "1e+20". Any other type,
// such as a pixmap, is refused.
bool ToText(const QVariant& v, QString& out)
{
    const int t = v.typeId();
    if (t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar) {
        out = v.toString();
        return true;
    }
    if (t == QMetaType::Bool) {
        out = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return true;
    }
    double x = 0.0;
    if ((t == QMetaType::Double || t == QMetaType::Float || IsIntegral(t)) && ToDouble(v, x)) {
        out = QString::number(x, 'g', 15);
        return true;
    }
    return false;
}

// A font is taken only at a point size FontSize would accept, so a pixel-sized or huge
// font is never shown and what WriteSettings then stores reads back.
bool ToFont(const QVariant& v, QFont& out)
{
    QFont f;
    if (v.typeId() == QMetaType::QFont)
        f = v.value<QFont>();
    else if (v.typeId() != QMetaType::QString || !f.fromString(v.toString()))
        return false;
    // pointSizeF is -1 for a font sized in pixels, so such a font fails the test; writing it as a
    // negation also sends NaN to the refusal.
    const double points = f.pointSizeF();
    if (!(points > 0.0 && points <= 2048.0))
        return false;
    out = f;
    return true;
}

// Only a pixmap, or an image turned into one, is accepted; a null pixmap passes as it is.
bool ToPicture(const QVariant& v, QPixmap& out)
{
    switch (v.typeId()) {
    case QMetaType::QPixmap: out = v.value<QPixmap>(); return true;
    case QMetaType::QImage: out = QPixmap::fromImage(v.value<QImage>()); return true;
    default: return false;
    }
}

// Keys are folded to lower case so lookups ignore case. When the bag holds two spellings, the
// later one in the map's key order wins: "Value" sorts before "value", so the value under "value"
// is the one kept.
class BagReader
{
public:
    explicit BagReader(const QVariantMap& bag)
    {
        for (auto it = bag.cbegin(); it != bag.cend(); ++it)
            m_entries.insert(it.key().toLower(), it.value());
    }
    // Applies the stored value (or the default when absent) through apply;
    // false when the value cannot be converted or is refused.
    template <typename T, typename Convert, typename Apply>
    bool Read(const char* key, const T& readDefault, Convert convert, Apply apply)
    {
        // Once a key has failed, every later Read applies nothing and returns false. The first
        // failing key is therefore the one reported, and later properties keep their current
        // values.
        if (!m_failedKey.isEmpty())
            return false;
        T value = readDefault;
        const auto it = m_entries.constFind(QString::fromLatin1(key).toLower());
        // An absent key is not skipped: its default is applied, so reading an empty bag resets
        // every property listed in ReadKeys.
        if (it != m_entries.cend() && !convert(it.value(), value)) {
            m_failedKey = QString::fromLatin1(key);
            return false;
        }
        // A setter that refuses the value marks the key as failed, just as a conversion failure
        // does.
        if (!apply(value)) {
            m_failedKey = QString::fromLatin1(key);
            return false;
        }
        return true;
    }
    const QString& FailedKey() const { return m_failedKey; }

private:
    QHash<QString, QVariant> m_entries;
    QString m_failedKey;
};

} // namespace

// Each property is written under its key only when it differs from its write default, after any
// entry whose key differs only in case is removed. WriteProperties is emitted before any key is
// touched.
void Spinex1::WriteSettings(QVariantMap& bag)
{
    emit WriteProperties(bag);
    // Keys match without regard to case: an entry under another spelling of the
    // key (as stored windows hold them, in lower case) is replaced, never left behind.
    auto drop = [&bag](const QString& key) {
        for (auto it = bag.begin(); it != bag.end();)
            it = it.key().compare(key, Qt::CaseInsensitive) == 0 ? bag.erase(it) : std::next(it);
    };
    auto put = [&bag, &drop](const char* key, const QVariant& value, const QVariant& writeDefault) {
        drop(QString::fromLatin1(key));
        if (value != writeDefault)
            bag.insert(QString::fromLatin1(key), value);
    };
    put("BackColor", QVariant::fromValue<quint32>(BackColor()), QVariant::fromValue<quint32>(SystemWindowBackground));
    put("ForeColor", QVariant::fromValue<quint32>(ForeColor()), QVariant::fromValue<quint32>(SystemWindowText));
    put("Enabled", Enabled(), true);
    put("Font", Font(), AmbientFont(this));
    put("BorderStyle", QVariant::fromValue<short>(BorderStyle()), QVariant::fromValue<short>(0));
    put("WhatsThisHelpID", QVariant::fromValue<qint32>(WhatsThisHelpID()), QVariant::fromValue<qint32>(0));
    put("Value", m_value, 0.0);
    put("ToolTipText", m_toolTipText, QString());
    put("Text", Text(), QStringLiteral("0"));
    put("SelText", SelText(), QString());
    put("SelStart", QVariant::fromValue<qint32>(SelStart()), QVariant::fromValue<qint32>(0));
    put("SelLength", QVariant::fromValue<qint32>(SelLength()), QVariant::fromValue<qint32>(0));
    put("RightToLeft", RightToLeft(), false);
    put("PasswordChar", PasswordChar(), QString());
    put("MousePointer", QVariant::fromValue<short>(MousePointer()), QVariant::fromValue<short>(0));
    // MouseIcon has no default to compare against, so it is stored only when an icon is set.
    drop(QStringLiteral("MouseIcon"));
    if (!m_mouseIcon.isNull())
        bag.insert(QStringLiteral("MouseIcon"), m_mouseIcon);
    put("Min", m_min, DefaultMin);
    put("Max", m_max, DefaultMax);
    put("Locked", Locked(), false);
    put("LinkTopic", m_linkTopic, QString());
    put("LinkTimeout", QVariant::fromValue<short>(m_linkTimeout), QVariant::fromValue<short>(50));
    put("LinkMode", QVariant::fromValue<short>(m_linkMode), QVariant::fromValue<short>(0));
    put("LinkItem", m_linkItem, QString());
    put("FontUnderline", FontUnderline(), false);
    put("FontStrikethru", FontStrikethru(), false);
    put("FontSize", FontSize(), 0.0f);
    put("FontName", FontName(), QString());
    put("FontItalic", FontItalic(), false);
    put("FontBold", FontBold(), false);
    put("FillStyle", QVariant::fromValue<short>(m_fillStyle), QVariant::fromValue<short>(1));
    put("Appearance", QVariant::fromValue<short>(m_appearance), QVariant::fromValue<short>(1));
    put("Alignment", QVariant::fromValue<short>(Alignment()), QVariant::fromValue<short>(0));
    put("Increment", m_increment, 0.0);
    put("DecimalPlaces", QVariant::fromValue<qint32>(m_decimalPlaces), QVariant::fromValue<qint32>(0));
    put("Signed", m_signed, false);
    put("SpinVisible", m_spinButtonVisible, true);
}

bool Spinex1::ReadSettings(const QVariantMap& bag, QString* error)
{
    // On failure the method returns before PropertiesLoaded, ShowValue and LayOut; the members
    // already applied by ReadKeys keep their new values.
    emit ReadProperties(bag);
    const bool ok = ReadKeys(bag, error);
    if (!ok)
        return false;
    PropertiesLoaded = true;
    ShowValue();
    LayOut();
    return true;
}

// The order of the reads is the order in which the setters run. Text comes before SelText,
// SelStart and SelLength, and Font comes before FontSize, FontName and the other font keys, so
// those keys are applied after the font. Value is stored before Min and Max and is not checked
// against them.
bool Spinex1::ReadKeys(const QVariantMap& bag, QString* error)
{
    // Stored values go straight to the members: no range test, no message,
    // no beep, and no change notice to the host.
    m_quiet = true;
    BagReader r(bag);
    r.Read("BackColor", SystemWindowBackground, ToColour, [this](quint32 c) { SetBackColor(c); return true; });
    r.Read("ForeColor", SystemWindowText, ToColour, [this](quint32 c) { SetForeColor(c); return true; });
    r.Read("Enabled", true, ToBool, [this](bool b) { SetEnabled(b); return true; });
    r.Read("Font", AmbientFont(this), ToFont, [this](const QFont& f) { SetFont(f); return true; });
    r.Read("BorderStyle", short(0), ToShort, [this](short s) { return SetBorderStyle(s); });
    r.Read("WhatsThisHelpID", qint32(0), ToLong, [this](qint32 n) { SetWhatsThisHelpID(n); return true; });
    r.Read("Value", 0.0, ToDouble, [this](double x) { m_value = x; return true; });
    r.Read("ToolTipText", QString(), ToText, [this](const QString& s) { m_toolTipText = s; return true; });
    r.Read("Text", QStringLiteral("0"), ToText, [this](const QString& s) { SetText(s); return true; });
    r.Read("SelText", QString(), ToText, [this](const QString& s) { SetSelText(s); return true; });
    r.Read("SelStart", qint32(0), ToLong, [this](qint32 n) { return SetSelStart(n); });
    r.Read("SelLength", qint32(0), ToLong, [this](qint32 n) { return SetSelLength(n); });
    r.Read("RightToLeft", false, ToBool, [this](bool b) { SetRightToLeft(b); return true; });
    r.Read("PasswordChar", QString(), ToText, [this](const QString& s) { return SetPasswordChar(s); });
    r.Read("MousePointer", short(0), ToShort, [this](short s) { return SetMousePointer(s); });
    r.Read("MouseIcon", QPixmap(), ToPicture, [this](const QPixmap& p) { SetMouseIcon(p); return true; });
    r.Read("Min", DefaultMin, ToDouble, [this](double x) { m_min = x; return true; });
    r.Read("Max", DefaultMax, ToDouble, [this](double x) { m_max = x; return true; });
    r.Read("Locked", false, ToBool, [this](bool b) { SetLocked(b); return true; });
    r.Read("LinkTopic", QString(), ToText, [this](const QString& s) { SetLinkTopic(s); return true; });
    r.Read("LinkTimeout", short(50), ToShort, [this](short s) { SetLinkTimeout(s); return true; });
    r.Read("LinkMode", short(0), ToShort, [this](short s) { return SetLinkMode(s); });
    r.Read("LinkItem", QString(), ToText, [this](const QString& s) { SetLinkItem(s); return true; });
    r.Read("FontUnderline", false, ToBool, [this](bool b) { SetFontUnderline(b); return true; });
    r.Read("FontStrikethru", false, ToBool, [this](bool b) { SetFontStrikethru(b); return true; });
    r.Read("FontSize", 8.25f, ToFloat, [this](float f) { return SetFontSize(f); });
    r.Read("FontName", QStringLiteral("MS Sans serif"), ToText, [this](const QString& s) { return SetFontName(s); });
    r.Read("FontItalic", false, ToBool, [this](bool b) { SetFontItalic(b); return true; });
    r.Read("FontBold", false, ToBool, [this](bool b) { SetFontBold(b); return true; });
    // The arrow pair is moved to the right edge of the text field whether it is shown or hidden,
    // keeping its vertical position.
    r.Read("SpinVisible", true, ToBool, [this](bool b) {
        m_spinButtonVisible = b;
        spbUpDown->setVisible(b);
        spbUpDown->move(txtNum->x() + txtNum->width(), spbUpDown->y());
        return true;
    });
    r.Read("FillStyle", short(1), ToShort, [this](short s) { return SetFillStyle(s); });
    r.Read("Appearance", short(1), ToShort, [this](short s) { return SetAppearance(s); });
    r.Read("Alignment", short(0), ToShort, [this](short s) { return SetAlignment(s); });
    r.Read("Increment", 0.0, ToDouble, [this](double x) { m_increment = x; return true; });
    r.Read("DecimalPlaces", qint32(0), ToLong, [this](qint32 n) { m_decimalPlaces = n; return true; });
    r.Read("Signed", false, ToBool, [this](bool b) { m_signed = b; return true; });
    // Every Read returns to this line even after a failure, so m_quiet is cleared on both the
    // success and the error path.
    m_quiet = false;
    if (!r.FailedKey().isEmpty()) {
        if (error)
            *error = QStringLiteral("Invalid property value for \"%1\".").arg(r.FailedKey());
        return false;
    }
    return true;
}
