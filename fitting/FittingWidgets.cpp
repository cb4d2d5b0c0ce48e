/*
 * Builds and sizes the fitting windows' spin boxes and labels. MakeSpin starts from the stored
 * field settings and overrides range, step, decimals, sign, arrows and value before handing the
 * bag to the spin box. TypedVal reads a typed number written with the locale's decimal separator.
 */
#include "fitting/FittingWidgets.h"

#include "common/NumberFormat.h"
#include "mainwindow/StoredFieldSettings.h"
#include "spinex1/Spinex1.h"
#include "spinex1/Spinex1Number.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVariantMap>

Spinex1* MakeSpin(QWidget* parent, const char* name, const SpinSetup& s)
{
    auto* spin = new Spinex1(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->CreateSettings();
    // The stored settings supply every key not set below; insert replaces any key of the same
    // name.
    QVariantMap bag = StoredFieldSettings();
    bag.insert("Min", s.Min);
    bag.insert("Max", s.Max);
    bag.insert("Increment", s.Increment);
    bag.insert("DecimalPlaces", s.Decimals);
    bag.insert("Signed", s.Signed);
    bag.insert("SpinVisible", s.Arrows);
    bag.insert("Value", s.Value);
    spin->ReadSettings(bag);
    spin->setMinimumWidth(70);
    spin->setFixedHeight(22);
    return spin;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLabel* MakeResultLabel(QWidget* parent, const char* name)
{
    QLabel* l = MakeLabel(parent, QString(), name);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background: white; color: black;"));
    l->setMinimumWidth(70);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

double TypedVal(const QString& text)
{
    return Val(spinex1::ToPointDecimal(text, spinex1::LocaleDecimalSeparator()).toStdString());
}

void CentreInTwips(QWidget* window, int widthTwips, int heightTwips)
{
    // At 15 twips per pixel, 9000 by 6000 twips gives a 600 by 400 window.
    const int w = widthTwips / 15;
    const int h = heightTwips / 15;
    window->resize(w, h);
    // Without a primary screen the window is only resized, not moved.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2);
    }
}
