#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
class Spinex1;

// Small pieces the practice-data and material windows share.

// Window sizes and places in the Parts are in twips: 15 to a pixel at 96 dpi.
constexpr int Twips = 15;
inline int Px(int twips) { return twips / Twips; }

// The stored settings of one numeric field.
struct SpinField
{
    double min = 0;
    double max = 0;
    double increment = 0;
    int decimals = 0;
    double value = 0;
    QString fontName = QStringLiteral("Liberation Sans");
    double fontSize = 8.25;
};

// A right-aligned numeric field made from its stored settings.
Spinex1* MakeSpinField(QWidget* parent, const char* name, const SpinField& field);

// Shows a stored number even when it lies outside the field's own limits: the
// limits are widened to take it (and put back to `field`'s for a number inside
// them), so the field never keeps the previous record's number.
void ShowStoredNumber(Spinex1* spin, const SpinField& field, double value);

// Focus entering the box selects its whole text.
void SelectAllText(QLineEdit* box);
// Enter in the box is swallowed and moves the focus on, as Tab does.
void EnterMovesOn(QLineEdit* box);

// A label at a place in twips.
QLabel* PlaceLabel(QWidget* parent, const QString& text, int leftTwips, int topTwips, int widthTwips = 0,
                   int heightTwips = 0);
// The windows' text face: Arial metrics at 8.25 points, as the windows were laid out for.
void UseWindowFont(QWidget* window);
// Centres a top-level window on the screen it will show on.
void CentreOnScreen(QWidget* window);

class QDate;
struct Date;
class QTextEdit;
// Date values and the date picker's.
QDate ToQDate(const Date& date);
Date FromQDate(const QDate& date);

// Emits `edited` for every key pressed in the watched boxes, Enter left out in one-line boxes.
class KeyWatcher : public QObject
{
    Q_OBJECT

public:
    explicit KeyWatcher(QObject* parent) : QObject(parent) {}
    void Watch(QWidget* box);

signals:
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A fixed-colour background for a window or a heading (RGB).
void PaintBackground(QWidget* widget, const QColor& colour);
// The note under the material windows' permeability field, with its raised and lowered 2s.
QLabel* PermeabilityNote(QWidget* parent, const QString& head);
