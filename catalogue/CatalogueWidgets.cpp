/*
 * Builds catalogue widgets and adds behaviour to them. Spin fields are made from a SpinField's
 * limits, labels are placed in twips converted by Px, windows are centred and given their font,
 * and dates are converted between Date and QDate. Line-edit behaviour comes from event filters.
 * TextBoxKeys is parented to its box, so it is deleted with it, and SelectAllText and EnterMovesOn
 * each install their own filter. KeyWatcher is one filter shared by many widgets, and it emits
 * edited for their key presses.
 */
#include "catalogue/CatalogueWidgets.h"

#include "common/Date.h"
#include "spinex1/Spinex1.h"

#include <QDate>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>

namespace {

// One filter class carries both behaviours, chosen by the two flags.
class TextBoxKeys : public QObject
{
public:
    // Parenting the filter to its box ties its lifetime to the box.
    TextBoxKeys(QLineEdit* box, bool selectAll, bool enterMoves)
        : QObject(box), m_selectAll(selectAll), m_enterMoves(enterMoves)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = static_cast<QLineEdit*>(watched);
        if (m_selectAll && event->type() == QEvent::FocusIn) {
            // After the box's own focus handling, which may place the cursor.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
            // Selected at once as well as after the queued call.
            box->selectAll();
        }
        if (m_enterMoves && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter moves focus as Tab would. Returning true swallows the key, so the box
                // never receives it.
                box->nextInFocusChain()->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        // All other events pass on unchanged.
        return false;
    }

private:
    bool m_selectAll;
    bool m_enterMoves;
};

} // namespace

Spinex1* MakeSpinField(QWidget* parent, const char* name, const SpinField& field)
{
    auto* spin = new Spinex1(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->CreateSettings();
    // The field's limits, step, decimals, value and font go to the spin as one settings map, after
    // CreateSettings.
    QVariantMap bag;
    bag.insert("Min", field.min);
    bag.insert("Max", field.max);
    bag.insert("Increment", field.increment);
    bag.insert("DecimalPlaces", field.decimals);
    bag.insert("Value", field.value);
    bag.insert("Alignment", QVariant::fromValue<short>(1));
    bag.insert("FontName", field.fontName);
    bag.insert("FontSize", field.fontSize);
    spin->ReadSettings(bag);
    return spin;
}

void ShowStoredNumber(Spinex1* spin, const SpinField& field, double value)
{
    // The range becomes [min(field.min, value), max(field.max, value)], so a stored value outside
    // the field's limits still fits: limits 0 to 10 with value 12 give 0 to 12.
    const double low = std::min(field.min, value);
    const double high = std::max(field.max, value);
    // Widen before narrowing so Min never meets Max on the way.
    if (high > spin->Max())
        spin->SetMax(high);
    if (low != spin->Min())
        spin->SetMin(low);
    if (high != spin->Max())
        spin->SetMax(high);
    spin->SetValue(value);
}

void SelectAllText(QLineEdit* box)
{
    box->installEventFilter(new TextBoxKeys(box, true, false));
}

void EnterMovesOn(QLineEdit* box)
{
    box->installEventFilter(new TextBoxKeys(box, false, true));
}

QLabel* PlaceLabel(QWidget* parent, const QString& text, int leftTwips, int topTwips, int widthTwips, int heightTwips)
{
    auto* label = new QLabel(text, parent);
    label->move(Px(leftTwips), Px(topTwips));
    // A width or height that is not positive sizes the label to its text.
    if (widthTwips > 0 && heightTwips > 0)
        label->resize(Px(widthTwips), Px(heightTwips));
    else
        label->adjustSize();
    return label;
}

void CentreOnScreen(QWidget* window)
{
    // Falls back to the primary screen when the window has none yet. Without any screen, the
    // window stays where it is.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame geometry includes the window decorations, so the whole window is centred.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void UseWindowFont(QWidget* window)
{
    QFont face(QStringLiteral("Liberation Sans"));
    face.setPointSizeF(8.25);
    window->setFont(face);
}

QDate ToQDate(const Date& date)
{
    return QDate(date.year, date.month, date.day);
}

Date FromQDate(const QDate& date)
{
    Date d;
    // The time parts are set to zero.
    Date::Make(date.year(), date.month(), date.day(), 0, 0, 0, d);
    return d;
}

void KeyWatcher::Watch(QWidget* box)
{
    // The watcher installs itself, so one watcher can serve many widgets.
    box->installEventFilter(this);
}

bool KeyWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Every key press counts as an edit, except Return or Enter on a line edit. The filter
        // never consumes the event.
        if (!enter || !qobject_cast<QLineEdit*>(watched))
            emit edited();
    }
    return false;
}

void PaintBackground(QWidget* widget, const QColor& colour)
{
    // Without auto-fill, the Window colour of the palette is not painted behind the widget.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
}

QLabel* PermeabilityNote(QWidget* parent, const QString& head)
{
    // head is joined with no separator. Rich text lets the sup and sub tags render.
    auto* note = new QLabel(head + QStringLiteral("Permeability in traditional Dk units of "
                                                 "(cm<sup>2</sup>/s)[ml O<sub>2</sub>/(ml x mmHg)]"),
                            parent);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setTextFormat(Qt::RichText);
    note->setWordWrap(true);
    return note;
}
