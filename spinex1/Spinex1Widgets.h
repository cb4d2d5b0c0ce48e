#pragma once

// The inner widgets of Spinex1: the text field and the arrow pair. Each reports its events to
// the owning control, in the codes the control's events have always carried.

#include "spinex1/Spinex1.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace spinex1 {

// Windows virtual-key code of a key, 0 for none.
short VirtualKey(int key);
// Shift 1, Ctrl 2, Alt 4.
short ShiftState(Qt::KeyboardModifiers m);
// Left 1, right 2, middle 4.
short ButtonCode(Qt::MouseButtons b);
// The character code a key carries to KeyPress, 0 when it carries none.
short KeyAsciiOf(const QKeyEvent* event);
// The style every text field shares (see the definition for why).
QStyle* FocusCursorStyleShared();

// The text field: reports its events to the owning control.
class TextBox : public QLineEdit
{
public:
    explicit TextBox(Spinex1* owner) : QLineEdit(owner), m_owner(owner)
    {
        // No menu, and the host does not see the request either.
        setContextMenuPolicy(Qt::PreventContextMenu);
        setStyle(FocusCursorStyleShared());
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
