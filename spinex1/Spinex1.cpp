#include "spinex1/Spinex1.h"

#include "spinex1/Spinex1Number.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include <cmath>
#include <iterator>
#include <limits>

namespace {

Spinex1::Hooks& CurrentHooks()
{
    static Spinex1::Hooks hooks;
    return hooks;
}

// Windows virtual-key codes, which the key events have always carried.
short VirtualKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<short>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<short>(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    default: return 0;
    }
}

short ShiftState(Qt::KeyboardModifiers m)
{
    short s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}

short ButtonCode(Qt::MouseButtons b)
{
    short s = 0;
    if (b & Qt::LeftButton)
        s |= 1;
    if (b & Qt::RightButton)
        s |= 2;
    if (b & Qt::MiddleButton)
        s |= 4;
    return s;
}

// The character code a key carries to KeyPress, 0 when it carries none.
short KeyAsciiOf(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const QString t = event->text();
    if (t.size() == 1 && t.at(0).unicode() >= 32 && t.at(0).unicode() < 0x8000 && t.at(0) != QChar(0x7F))
        return static_cast<short>(t.at(0).unicode());
    return 0;
}

// The application's style, except that a field with selected text shows the text cursor
// only while it holds the focus: every refill selects the whole text, and without this
// each refilled field would show a cursor of its own.
class FocusCursorStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_BlinkCursorWhenTextSelected && widget && !widget->hasFocus())
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // One for every field; the application deletes it when it ends.
    static QStyle* Shared()
    {
        static QPointer<FocusCursorStyle> style;
        if (!style) {
            style = new FocusCursorStyle;
            style->setParent(QCoreApplication::instance());
        }
        return style;
    }
};

} // namespace

namespace spinex1 {

// The text field: reports its events to the owning control.
class TextBox : public QLineEdit
{
public:
    explicit TextBox(Spinex1* owner) : QLineEdit(owner), m_owner(owner)
    {
        // No menu, and the host does not see the request either.
        setContextMenuPolicy(Qt::PreventContextMenu);
        setStyle(FocusCursorStyle::Shared());
    }
    Spinex1* m_owner;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        if (m_owner) {
            m_owner->ApplyColours();
            m_owner->TextFocusGained();
        }
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        if (m_owner)
            m_owner->ApplyColours();
        // Switching windows or opening a popup does not leave the field.
        if (!m_owner || event->reason() == Qt::ActiveWindowFocusReason
            || event->reason() == Qt::PopupFocusReason)
            return;
        m_owner->TextFocusLost();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!m_owner) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        short keyCode = VirtualKey(event->key());
        short shift = ShiftState(event->modifiers());
        emit m_owner->KeyDown(keyCode, shift);
        const short original = KeyAsciiOf(event);
        if (keyCode == 0 && original == 0 && VirtualKey(event->key()) != 0) {
            event->accept();
            return;
        }
        if (original == 0) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        short keyAscii = original;
        emit m_owner->KeyPress(keyAscii);
        if (keyAscii == 0) {
            event->accept();
            return;
        }
        if (keyAscii == original) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // The host handed back another character: the field takes that one.
        if (keyAscii == 8) {
            QKeyEvent replaced(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QLineEdit::keyPressEvent(&replaced);
        } else if (keyAscii >= 32) {
            QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                               QString(QChar(static_cast<char16_t>(keyAscii))));
            QLineEdit::keyPressEvent(&replaced);
        }
        event->accept();
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        QLineEdit::keyReleaseEvent(event);
        if (!m_owner)
            return;
        short keyCode = VirtualKey(event->key());
        short shift = ShiftState(event->modifiers());
        emit m_owner->KeyUp(keyCode, shift);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        QLineEdit::mousePressEvent(event);
        if (!m_owner)
            return;
        const QPointF p = event->position();
        emit m_owner->MouseDown(ButtonCode(event->button()), ShiftState(event->modifiers()),
                                static_cast<float>(p.x() * Spinex1::TwipsPerPixel),
                                static_cast<float>(p.y() * Spinex1::TwipsPerPixel));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        if (!m_owner || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        selectAll();
        emit m_owner->Click();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        if (m_owner && event->button() == Qt::LeftButton)
            emit m_owner->DblClick();
    }
};

// The up/down arrow pair. One press reports the press point, then one change
// of position; the release reports the click.
class ArrowPair : public QWidget
{
public:
    explicit ArrowPair(Spinex1* owner) : QWidget(owner), m_owner(owner)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    Spinex1* m_owner;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Like any arrow pair of the platform, only the left button steps.
        if (event->button() != Qt::LeftButton)
            return;
        m_pressedHalf = event->position().y() < height() / 2.0 ? 1 : 2;
        update();
        if (!m_owner)
            return;
        m_owner->ArrowPressed(event->position().y());
        if (m_owner)
            m_owner->ArrowPositionChanged();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressedHalf = 0;
        update();
        if (m_owner)
            m_owner->ArrowClicked();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int upHeight = height() / 2;
        const QRect halves[2] = {QRect(0, 0, width(), upHeight),
                                 QRect(0, upHeight, width(), height() - upHeight)};
        for (int i = 0; i < 2; ++i) {
            QStyleOption opt;
            opt.initFrom(this);
            // The arrows keep their look while the control is disabled.
            opt.state |= QStyle::State_Enabled;
            opt.palette.setCurrentColorGroup(QPalette::Active);
            opt.rect = halves[i];
            opt.state |= m_pressedHalf == i + 1 ? QStyle::State_Sunken : QStyle::State_Raised;
            p.fillRect(opt.rect, opt.palette.button());
            qDrawShadePanel(&p, opt.rect, opt.palette, m_pressedHalf == i + 1, 1);
            opt.rect = halves[i].adjusted(3, 2, -3, -2);
            style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                                   &opt, &p, this);
        }
    }

private:
    int m_pressedHalf = 0;
};

} // namespace spinex1

// ---------------------------------------------------------------------------

QColor Spinex1ColorFromOle(quint32 oleColor)
{
    if (oleColor & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (oleColor & 0xFFu) {
        case 1: return pal.color(QPalette::Window);          // desktop
        case 2: return pal.color(QPalette::Highlight);       // active caption
        case 4: return pal.color(QPalette::Window);          // menu
        case 5: return pal.color(QPalette::Base);            // window background
        case 6: return pal.color(QPalette::Shadow);          // window frame
        case 7: return pal.color(QPalette::WindowText);      // menu text
        case 8: return pal.color(QPalette::Text);            // window text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);         // button face
        case 16: return pal.color(QPalette::Dark);           // button shadow
        case 17: return pal.color(QPalette::Disabled, QPalette::Text); // grey text
        case 18: return pal.color(QPalette::ButtonText);
        case 20: return pal.color(QPalette::Light);          // button highlight
        case 23: return pal.color(QPalette::ToolTipText);
        case 24: return pal.color(QPalette::ToolTipBase);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(oleColor & 0xFFu), static_cast<int>((oleColor >> 8) & 0xFFu),
                  static_cast<int>((oleColor >> 16) & 0xFFu));
}

quint32 Spinex1OleFromColor(const QColor& color)
{
    const QColor c = color.toRgb();
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8)
           | (static_cast<quint32>(c.blue()) << 16);
}

Spinex1::Hooks Spinex1::SetHooks(Hooks hooks)
{
    Hooks previous = CurrentHooks();
    CurrentHooks() = std::move(hooks);
    return previous;
}

Spinex1::Spinex1(QWidget* parent) : QWidget(parent)
{
    txtNum = new spinex1::TextBox(this);
    spbUpDown = new spinex1::ArrowPair(this);
    txtNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtNum->setText(QStringLiteral("0"));
    setFocusProxy(txtNum);
    setMinimumSize(MinimumWidth, MinimumHeight);
    connect(txtNum, &QLineEdit::textChanged, this, &Spinex1::Change);
    ApplyColours();
    resize(sizeHint());
    // A control made in code starts with the defaults of a new field; a stored
    // field's bag can still be read over them.
    CreateSettings();
}

Spinex1::~Spinex1()
{
    // The text field must not report a focus loss to a half-destroyed control.
    txtNum->m_owner = nullptr;
    spbUpDown->m_owner = nullptr;
    setFocusProxy(nullptr);
    delete txtNum;
    delete spbUpDown;
}

QSize Spinex1::sizeHint() const { return QSize(81, 21); }
QSize Spinex1::minimumSizeHint() const { return QSize(MinimumWidth, MinimumHeight); }

// --- Settings ----------------------------------------------------------------

void Spinex1::CreateSettings()
{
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
    if (t == QMetaType::Bool) {
        x = v.toBool() ? -1.0 : 0.0;
        ok = true;
    } else if (t == QMetaType::Double || t == QMetaType::Float || IsIntegral(t)) {
        x = v.toDouble(&ok);
    } else if (t == QMetaType::QString || t == QMetaType::QByteArray) {
        x = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    }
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
    if (!ToInteger(v, -2147483648.0, 4294967295.0, x))
        return false;
    out = static_cast<quint32>(x);
    return true;
}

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
    if (!ToDouble(v, x) || std::fabs(x) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(x);
    return true;
}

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
    const double points = f.pointSizeF();
    if (!(points > 0.0 && points <= 2048.0))
        return false;
    out = f;
    return true;
}

bool ToPicture(const QVariant& v, QPixmap& out)
{
    switch (v.typeId()) {
    case QMetaType::QPixmap: out = v.value<QPixmap>(); return true;
    case QMetaType::QImage: out = QPixmap::fromImage(v.value<QImage>()); return true;
    default: return false;
    }
}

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
        if (!m_failedKey.isEmpty())
            return false;
        T value = readDefault;
        const auto it = m_entries.constFind(QString::fromLatin1(key).toLower());
        if (it != m_entries.cend() && !convert(it.value(), value)) {
            m_failedKey = QString::fromLatin1(key);
            return false;
        }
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
    emit ReadProperties(bag);
    const bool ok = ReadKeys(bag, error);
    if (!ok)
        return false;
    PropertiesLoaded = true;
    ShowValue();
    LayOut();
    return true;
}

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
    m_quiet = false;
    if (!r.FailedKey().isEmpty()) {
        if (error)
            *error = QStringLiteral("Invalid property value for \"%1\".").arg(r.FailedKey());
        return false;
    }
    return true;
}

// --- Numeric members -------------------------------------------------------

void Spinex1::SetValue(double x)
{
    if (!(x >= m_min && x <= m_max) || !std::isfinite(x)) {
        Beep();
        Beep();
        return;
    }
    m_value = x;
    ShowValue();
    Notify(QStringLiteral("Value"));
}

void Spinex1::SetMin(double x)
{
    if (!std::isfinite(x)) {
        Beep();
        Beep();
        return;
    }
    if (x >= m_max) {
        Message(QStringLiteral("Min can not be bigger than max."), QStringLiteral("Set min"));
        return;
    }
    m_min = x;
    Notify(QStringLiteral("Min"));
}

void Spinex1::SetMax(double x)
{
    if (!std::isfinite(x)) {
        Beep();
        Beep();
        return;
    }
    if (x <= m_min) {
        Message(QStringLiteral("Max can not be smaller than min."), QStringLiteral("Set max"));
        return;
    }
    m_max = x;
    Notify(QStringLiteral("Max"));
}

void Spinex1::SetIncrement(double x)
{
    if (!std::isfinite(x)) {
        Beep();
        Beep();
        return;
    }
    m_increment = x;
    Notify(QStringLiteral("Increment"));
}

void Spinex1::SetDecimalPlaces(qint32 n)
{
    m_decimalPlaces = n;
    ShowValue();
    Notify(QStringLiteral("DecimalPlaces"));
}

void Spinex1::SetSigned(bool on)
{
    m_signed = on;
    Notify(QStringLiteral("Signed"));
}

void Spinex1::SetSpinButtonVisible(bool visible)
{
    spbUpDown->setVisible(visible);
    const QRect r = contentsRect();
    if (m_spinButtonVisible && !visible)
        txtNum->resize(r.width(), txtNum->height());
    else if (!m_spinButtonVisible && visible)
        txtNum->resize(r.width() - ArrowWidth, txtNum->height());
    m_spinButtonVisible = visible;
    Notify(QStringLiteral("SpinVisible"));
}

void Spinex1::ShowValue()
{
    if (m_decimalPlaces < 0)
        m_decimalPlaces = 0;
    if (m_decimalPlaces > MaxDecimalPlaces)
        m_decimalPlaces = MaxDecimalPlaces;
    txtNum->setText(spinex1::FormatValue(m_value, m_decimalPlaces, m_signed, spinex1::LocaleDecimalSeparator()));
    txtNum->selectAll();
}

void Spinex1::CommitText(const QString& text)
{
    if (!PropertiesLoaded)
        return;
    const double x = spinex1::ReadLeadingNumber(spinex1::ToPointDecimal(text, spinex1::LocaleDecimalSeparator()));
    if (x > m_max || x < m_min) {
        Message(QStringLiteral("Value is out of range."), QStringLiteral("Numeric Entry"));
        return;
    }
    m_value = x;
}

bool Spinex1::LeaveTextField()
{
    bool cancel = false;
    emit Validate(cancel);
    if (cancel)
        return false;
    CommitText(txtNum->text());
    ShowValue();
    return true;
}

void Spinex1::TextFocusLost()
{
    if (!LeaveTextField()) {
        txtNum->setFocus(Qt::OtherFocusReason);
        return;
    }
    emit LostFocus();
}

void Spinex1::TextFocusGained()
{
    txtNum->selectAll();
}

void Spinex1::ArrowPressed(double y)
{
    // The press takes the focus into the text field. When the field has it, the
    // focus passes through the arrows and back, so the field is left first: its
    // text is committed and shown again, and the step starts from that number.
    if (txtNum->hasFocus())
        LeaveTextField();
    else
        txtNum->setFocus(Qt::MouseFocusReason);
    const float half = static_cast<float>(std::round(static_cast<double>(spbUpDown->height()))) / 2.0f;
    const float fy = static_cast<float>(y);
    if (half > fy)
        SpinDirection = 1;
    else if (half == fy)
        SpinDirection = 0;
    else
        SpinDirection = 2;
}

void Spinex1::ArrowPositionChanged()
{
    if (SpinDirection == 1) {
        m_value += m_increment;
        if (m_value > m_max)
            m_value = m_max;
    } else if (SpinDirection == 2) {
        m_value -= m_increment;
        if (m_value < m_min)
            m_value = m_min;
    }
    ShowValue();
    emit Spin();
}

void Spinex1::ArrowClicked()
{
    SpinDirection = 0;
}

// --- Layout and painting -----------------------------------------------------

void Spinex1::LayOut()
{
    if (width() < MinimumWidth || height() < MinimumHeight) {
        resize(std::max(width(), MinimumWidth), std::max(height(), MinimumHeight));
        return; // the resize lays out again
    }
    const QRect r = contentsRect();
    txtNum->setGeometry(r.x(), r.y(), r.width() - ArrowWidth, r.height());
    spbUpDown->setGeometry(r.x() + txtNum->width(), r.y(), ArrowWidth, r.height());
    if (m_spinButtonVisible)
        spbUpDown->setVisible(true);
    else
        txtNum->resize(r.width(), r.height());
}

void Spinex1::resizeEvent(QResizeEvent*)
{
    LayOut();
}

void Spinex1::paintEvent(QPaintEvent*)
{
    if (m_borderStyle != 1)
        return;
    QPainter p(this);
    if (m_appearance == 1)
        qDrawWinPanel(&p, rect(), palette(), true);
    else
        qDrawPlainRect(&p, rect(), palette().color(QPalette::WindowText), 1);
}

void Spinex1::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit MouseMove(ButtonCode(event->buttons()), ShiftState(event->modifiers()),
                   static_cast<float>(p.x() * TwipsPerPixel), static_cast<float>(p.y() * TwipsPerPixel));
}

void Spinex1::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit MouseUp(ButtonCode(event->button()), ShiftState(event->modifiers()),
                 static_cast<float>(p.x() * TwipsPerPixel), static_cast<float>(p.y() * TwipsPerPixel));
}

// --- Hooks and notices -------------------------------------------------------

void Spinex1::Beep() const
{
    if (CurrentHooks().beep)
        CurrentHooks().beep();
    else
        QApplication::beep();
}

void Spinex1::Message(const QString& text, const QString& title)
{
    if (CurrentHooks().message)
        CurrentHooks().message(this, text, title);
    else
        QMessageBox::information(this, title, text);
}

void Spinex1::Notify(const QString& name)
{
    if (!m_quiet)
        emit PropertyChanged(name);
}

// --- Pass-through members ----------------------------------------------------

void Spinex1::ApplyColours()
{
    QPalette pal = txtNum->palette();
    const QColor back = Spinex1ColorFromOle(m_backColor);
    const QColor fore = Spinex1ColorFromOle(m_foreColor);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, back);
        pal.setColor(group, QPalette::Text, fore);
        // The text stays selected after a commit, but as in any edit field the selection
        // only shows while the field has the focus.
        const QPalette standard = QApplication::palette(txtNum);
        const bool focused = txtNum->hasFocus();
        pal.setColor(group, QPalette::Highlight, focused ? standard.color(group, QPalette::Highlight) : back);
        pal.setColor(group, QPalette::HighlightedText,
                     focused ? standard.color(group, QPalette::HighlightedText) : fore);
    }
    // While the control is disabled the field keeps its enabled look.
    for (const auto role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText,
                            QPalette::Highlight, QPalette::HighlightedText, QPalette::Light, QPalette::Midlight,
                            QPalette::Mid, QPalette::Dark, QPalette::Shadow})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    txtNum->setPalette(pal);
}

void Spinex1::SetBackColor(quint32 oleColor)
{
    m_backColor = oleColor;
    ApplyColours();
    Notify(QStringLiteral("BackColor"));
}

void Spinex1::SetForeColor(quint32 oleColor)
{
    m_foreColor = oleColor;
    ApplyColours();
    Notify(QStringLiteral("ForeColor"));
}

bool Spinex1::Enabled() const
{
    return !testAttribute(Qt::WA_ForceDisabled);
}

void Spinex1::SetEnabled(bool on)
{
    setEnabled(on);
    Notify(QStringLiteral("Enabled"));
}

QFont Spinex1::Font() const
{
    return txtNum->font();
}

void Spinex1::SetFont(const QFont& font)
{
    txtNum->setFont(font);
    Notify(QStringLiteral("Font"));
}

bool Spinex1::SetBorderStyle(short style)
{
    if (style < 0 || style > 1)
        return false;
    m_borderStyle = style;
    const int margin = style == 1 ? (m_appearance == 1 ? 2 : 1) : 0;
    setContentsMargins(margin, margin, margin, margin);
    LayOut();
    update();
    Notify(QStringLiteral("BorderStyle"));
    return true;
}

void Spinex1::SetWhatsThisHelpID(qint32 id)
{
    m_whatsThisHelpID = id;
    Notify(QStringLiteral("WhatsThisHelpID"));
}

void Spinex1::SetToolTipText(const QString& text)
{
    m_toolTipText = text;
    Notify(QStringLiteral("ToolTipText"));
}

QString Spinex1::Text() const
{
    return txtNum->text();
}

void Spinex1::SetText(const QString& text)
{
    txtNum->setText(text);
    Notify(QStringLiteral("Text"));
}

QString Spinex1::SelText() const
{
    return txtNum->selectedText();
}

void Spinex1::SetSelText(const QString& text)
{
    txtNum->insert(text);
    Notify(QStringLiteral("SelText"));
}

qint32 Spinex1::SelStart() const
{
    return static_cast<qint32>(txtNum->hasSelectedText() ? txtNum->selectionStart() : txtNum->cursorPosition());
}

bool Spinex1::SetSelStart(qint32 start)
{
    if (start < 0)
        return false;
    txtNum->setCursorPosition(std::min<int>(start, static_cast<int>(txtNum->text().size())));
    Notify(QStringLiteral("SelStart"));
    return true;
}

qint32 Spinex1::SelLength() const
{
    return static_cast<qint32>(txtNum->selectedText().size());
}

bool Spinex1::SetSelLength(qint32 length)
{
    if (length < 0)
        return false;
    const int start = SelStart();
    const int available = static_cast<int>(txtNum->text().size()) - start;
    const int n = std::min<int>(length, available);
    if (n > 0)
        txtNum->setSelection(start, n);
    else
        txtNum->setCursorPosition(start);
    Notify(QStringLiteral("SelLength"));
    return true;
}

bool Spinex1::RightToLeft() const
{
    return txtNum->layoutDirection() == Qt::RightToLeft;
}

void Spinex1::SetRightToLeft(bool on)
{
    txtNum->setLayoutDirection(on ? Qt::RightToLeft : Qt::LeftToRight);
    Notify(QStringLiteral("RightToLeft"));
}

bool Spinex1::SetPasswordChar(const QString& ch)
{
    if (ch.size() > 1)
        return false;
    m_passwordChar = ch;
    txtNum->setEchoMode(ch.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    Notify(QStringLiteral("PasswordChar"));
    return true;
}

bool Spinex1::SetMousePointer(short pointer)
{
    if (!((pointer >= 0 && pointer <= 15) || pointer == 99))
        return false;
    m_mousePointer = pointer;
    ApplyCursor();
    Notify(QStringLiteral("MousePointer"));
    return true;
}

void Spinex1::SetMouseIcon(const QPixmap& icon)
{
    m_mouseIcon = icon;
    ApplyCursor();
    Notify(QStringLiteral("MouseIcon"));
}

void Spinex1::ApplyCursor()
{
    static const Qt::CursorShape shapes[16] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,     Qt::CrossCursor,   Qt::IBeamCursor,
        Qt::ArrowCursor,     Qt::SizeAllCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor,   Qt::UpArrowCursor, Qt::WaitCursor,
        Qt::ForbiddenCursor, Qt::BusyCursor,      Qt::WhatsThisCursor, Qt::SizeAllCursor};
    if (m_mousePointer == 0)
        unsetCursor();
    else if (m_mousePointer == 99)
        m_mouseIcon.isNull() ? unsetCursor() : setCursor(QCursor(m_mouseIcon));
    else
        setCursor(shapes[m_mousePointer]);
}

bool Spinex1::Locked() const
{
    return txtNum->isReadOnly();
}

void Spinex1::SetLocked(bool on)
{
    txtNum->setReadOnly(on);
    Notify(QStringLiteral("Locked"));
}

void Spinex1::SetLinkTopic(const QString& topic)
{
    m_linkTopic = topic;
    Notify(QStringLiteral("LinkTopic"));
}

void Spinex1::SetLinkTimeout(short timeout)
{
    m_linkTimeout = timeout;
    Notify(QStringLiteral("LinkTimeout"));
}

bool Spinex1::SetLinkMode(short mode)
{
    if (mode < 0 || mode > 3)
        return false;
    m_linkMode = mode;
    Notify(QStringLiteral("LinkMode"));
    return true;
}

void Spinex1::SetLinkItem(const QString& item)
{
    m_linkItem = item;
    Notify(QStringLiteral("LinkItem"));
}

bool Spinex1::FontUnderline() const { return txtNum->font().underline(); }
bool Spinex1::FontStrikethru() const { return txtNum->font().strikeOut(); }
float Spinex1::FontSize() const { return static_cast<float>(txtNum->font().pointSizeF()); }
QString Spinex1::FontName() const { return txtNum->font().family(); }
bool Spinex1::FontItalic() const { return txtNum->font().italic(); }
bool Spinex1::FontBold() const { return txtNum->font().bold(); }

void Spinex1::SetFontUnderline(bool on)
{
    QFont f = txtNum->font();
    f.setUnderline(on);
    txtNum->setFont(f);
    Notify(QStringLiteral("FontUnderline"));
}

void Spinex1::SetFontStrikethru(bool on)
{
    QFont f = txtNum->font();
    f.setStrikeOut(on);
    txtNum->setFont(f);
    Notify(QStringLiteral("FontStrikethru"));
}

bool Spinex1::SetFontSize(float points)
{
    if (!std::isfinite(points) || points <= 0.0f || points > 2048.0f)
        return false;
    QFont f = txtNum->font();
    f.setPointSizeF(static_cast<double>(points));
    txtNum->setFont(f);
    Notify(QStringLiteral("FontSize"));
    return true;
}

bool Spinex1::SetFontName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    QFont f = txtNum->font();
    f.setFamily(name);
    txtNum->setFont(f);
    Notify(QStringLiteral("FontName"));
    return true;
}

void Spinex1::SetFontItalic(bool on)
{
    QFont f = txtNum->font();
    f.setItalic(on);
    txtNum->setFont(f);
    Notify(QStringLiteral("FontItalic"));
}

void Spinex1::SetFontBold(bool on)
{
    QFont f = txtNum->font();
    f.setBold(on);
    txtNum->setFont(f);
    Notify(QStringLiteral("FontBold"));
}

bool Spinex1::SetFillStyle(short style)
{
    if (style < 0 || style > 7)
        return false;
    m_fillStyle = style;
    Notify(QStringLiteral("FillStyle"));
    return true;
}

bool Spinex1::SetAppearance(short appearance)
{
    if (appearance < 0 || appearance > 1)
        return false;
    m_appearance = appearance;
    if (m_borderStyle == 1) {
        const int margin = appearance == 1 ? 2 : 1;
        setContentsMargins(margin, margin, margin, margin);
        LayOut();
    }
    update();
    Notify(QStringLiteral("Appearance"));
    return true;
}

short Spinex1::Alignment() const
{
    const Qt::Alignment h = txtNum->alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight)
        return 1;
    if (h & Qt::AlignHCenter)
        return 2;
    return 0;
}

bool Spinex1::SetAlignment(short alignment)
{
    static const Qt::Alignment horizontal[3] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    if (alignment < 0 || alignment > 2)
        return false;
    txtNum->setAlignment(horizontal[alignment] | Qt::AlignVCenter);
    Notify(QStringLiteral("Alignment"));
    return true;
}

// --- Methods -----------------------------------------------------------------

void Spinex1::Refresh()
{
    txtNum->update();
}

bool Spinex1::ValidateControls()
{
    if (!txtNum->hasFocus())
        return true;
    bool cancel = false;
    emit Validate(cancel);
    return !cancel;
}

float Spinex1::TextWidth(const QString&) const { return 0.0f; }
float Spinex1::TextHeight(const QString&) const { return 0.0f; }

// No DDE on this platform: the link members are kept and do nothing.
void Spinex1::LinkSend() {}
void Spinex1::LinkRequest() {}
void Spinex1::LinkPoke() {}
void Spinex1::LinkExecute(const QString&) {}

QLineEdit* Spinex1::TextField() const { return txtNum; }
QWidget* Spinex1::ArrowButtons() const { return spbUpDown; }
