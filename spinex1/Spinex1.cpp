/*
 * Implements a numeric spin control: a text field paired with an up/down arrow widget. Its value
 * is kept between min and max and moved by increment from the arrows. A set value is shown with a
 * fixed number of decimal places using the locale's separator. Typed text becomes the value only
 * when the field is left and no Validate handler cancels. Process-wide hooks can replace the beep
 * and the message box. Each property setter reports its name through PropertyChanged unless the
 * control is quiet, and many members simply forward to the text field.
 */
#include "spinex1/Spinex1.h"

#include "spinex1/Spinex1Number.h"
#include "spinex1/Spinex1Widgets.h"

#include <QApplication>
#include <QMessageBox>

#include <cmath>

using spinex1::ButtonCode;
using spinex1::ShiftState;

namespace {

// One hooks object shared by every control, made on first use.
Spinex1::Hooks& CurrentHooks()
{
    static Spinex1::Hooks hooks;
    return hooks;
}

} // namespace

// Returns the hooks that were in place, so a caller can restore them afterwards.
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
    // The focus proxy is cleared before the text field is deleted.
    setFocusProxy(nullptr);
    delete txtNum;
    delete spbUpDown;
}

QSize Spinex1::sizeHint() const { return QSize(81, 21); }
QSize Spinex1::minimumSizeHint() const { return QSize(MinimumWidth, MinimumHeight); }

// --- Numeric members -------------------------------------------------------

void Spinex1::SetValue(double x)
{
    // A value outside [min, max] is refused with two beeps and the old value is kept; for example,
    // with min 0 and max 48, SetValue(50) changes nothing. NaN also fails the range test.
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
    // Min must stay strictly below max; otherwise a message is shown and min is unchanged. For
    // example, with max 48, SetMin(48) is refused.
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
    // Max must stay strictly above min; SetMax(min) is refused with a message.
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
    // The text field is resized only when the visibility actually changes. It is widened to the
    // full contents width when the arrows hide, and narrowed by ArrowWidth when they show again.
    if (m_spinButtonVisible && !visible)
        txtNum->resize(r.width(), txtNum->height());
    else if (!m_spinButtonVisible && visible)
        txtNum->resize(r.width() - ArrowWidth, txtNum->height());
    m_spinButtonVisible = visible;
    Notify(QStringLiteral("SpinVisible"));
}

void Spinex1::ShowValue()
{
    // Decimal places are clamped into [0, MaxDecimalPlaces] here, so an out-of-range count set
    // earlier takes effect clamped.
    if (m_decimalPlaces < 0)
        m_decimalPlaces = 0;
    if (m_decimalPlaces > MaxDecimalPlaces)
        m_decimalPlaces = MaxDecimalPlaces;
    txtNum->setText(spinex1::FormatValue(m_value, m_decimalPlaces, m_signed, spinex1::LocaleDecimalSeparator()));
    // Selecting all the text lets the next keystroke replace the shown number.
    txtNum->selectAll();
}

void Spinex1::CommitText(const QString& text)
{
    // Before PropertiesLoaded, typed text is never committed.
    if (!PropertiesLoaded)
        return;
    // The locale's separator is turned into a point and the leading number is read. An
    // out-of-range number shows a message and keeps the old value; for example, with max 48,
    // typing "60" leaves the value as it was, and ShowValue then puts that old value back in the
    // field.
    const double x = spinex1::ReadLeadingNumber(spinex1::ToPointDecimal(text, spinex1::LocaleDecimalSeparator()));
    if (x > m_max || x < m_min) {
        Message(QString::fromLatin1(OutOfRangeText), QString::fromLatin1(OutOfRangeTitle));
        return;
    }
    m_value = x;
}

bool Spinex1::LeaveTextField()
{
    bool cancel = false;
    // Validate handlers take cancel by reference. Setting it keeps the text uncommitted and the
    // field as typed.
    emit Validate(cancel);
    if (cancel)
        return false;
    CommitText(txtNum->text());
    ShowValue();
    return true;
}

void Spinex1::TextFocusLost()
{
    // A cancelled leave puts the focus back in the text field, and LostFocus is not emitted.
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
    // The press is sorted by its height in the arrow widget. For a height of 21, half is 10.5: y =
    // 5 means up (1), y = 15 means down (2), and exactly 10.5 means no step (0).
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
    // A step is clamped to the bounds; for example, a value of 47 with increment 1 and max 48 goes
    // to 48, and a further up step leaves it at 48.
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
    // Resetting the direction makes later position changes leave the value alone until the next
    // press.
    SpinDirection = 0;
}

void Spinex1::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    // Pixel positions are multiplied by TwipsPerPixel and emitted as floats.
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
    // An installed beep hook replaces the system beep.
    if (CurrentHooks().beep)
        CurrentHooks().beep();
    else
        QApplication::beep();
}

void Spinex1::Message(const QString& text, const QString& title)
{
    // An installed message hook replaces the information box. Qt's box takes the title before the
    // text, which is why the arguments are swapped.
    if (CurrentHooks().message)
        CurrentHooks().message(this, text, title);
    else
        QMessageBox::information(this, title, text);
}

void Spinex1::Notify(const QString& name)
{
    // While the control is quiet, property changes emit nothing.
    if (!m_quiet)
        emit PropertyChanged(name);
}

// --- Pass-through members ----------------------------------------------------

bool Spinex1::Enabled() const
{
    // WA_ForceDisabled is set only by disabling this widget itself, so a control that is greyed
    // out only because its parent is disabled still reports Enabled.
    return !testAttribute(Qt::WA_ForceDisabled);
}

void Spinex1::SetEnabled(bool on)
{
    setEnabled(on);
    Notify(QStringLiteral("Enabled"));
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
    // Without a selection, the cursor position counts as the selection start.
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
    // The length is cut to the text after the start; for example, in "12.50" from start 3, a
    // length of 5 selects 2 characters. A length of 0 just places the cursor at the start.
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
    // At most one character is accepted. An empty string turns the echo back to normal.
    if (ch.size() > 1)
        return false;
    m_passwordChar = ch;
    txtNum->setEchoMode(ch.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    Notify(QStringLiteral("PasswordChar"));
    return true;
}

bool Spinex1::SetMousePointer(short pointer)
{
    // Only 0 to 15, which index the shape table, and 99 are accepted.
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
    // 0 restores the default cursor. 99 uses the custom icon, or the default when no icon is set.
    // Any other value takes its shape from the table.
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
    // Only modes 0 to 3 are stored; any other mode is refused.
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

// --- Methods -----------------------------------------------------------------

void Spinex1::Refresh()
{
    txtNum->update();
}

bool Spinex1::ValidateControls()
{
    // Validate is only asked while the text field has the focus; otherwise the controls pass.
    if (!txtNum->hasFocus())
        return true;
    bool cancel = false;
    emit Validate(cancel);
    return !cancel;
}

// Both text measures return 0 whatever the text.
float Spinex1::TextWidth(const QString&) const { return 0.0f; }
float Spinex1::TextHeight(const QString&) const { return 0.0f; }

// No DDE on this platform: the link members are kept and do nothing.
void Spinex1::LinkSend() {}
void Spinex1::LinkRequest() {}
void Spinex1::LinkPoke() {}
void Spinex1::LinkExecute(const QString&) {}

QLineEdit* Spinex1::TextField() const { return txtNum; }
QWidget* Spinex1::ArrowButtons() const { return spbUpDown; }
