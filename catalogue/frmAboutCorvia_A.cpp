/*
 * Shows a frameless, fixed-size about box whose artwork paintEvent draws itself rather than taking
 * it from an image. The version label sits on top of the drawing but lets clicks through, so a
 * press anywhere reaches mousePressEvent, which closes the dialog.
 */
#include "catalogue/frmAboutCorvia_A.h"

#include "catalogue/CatalogueWidgets.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor Teal(0, 154, 166);

} // namespace

frmAboutCorvia_A::frmAboutCorvia_A(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAboutCorvia_A"));
    setFixedSize(Px(9300), Px(9660));

    Label1 = new QLabel(QStringLiteral("Version: Z140411 QEV"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Px(420), Px(8790), Px(4125), Px(225) + 2);
    QFont face(QStringLiteral("Liberation Sans"));
    face.setPointSizeF(9.75);
    face.setBold(true);
    Label1->setFont(face);
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, Teal);
    Label1->setPalette(p);
    // The click on the label reaches the window, which closes.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    CentreOnScreen(this);
}

void frmAboutCorvia_A::paintEvent(QPaintEvent*)
{
    // The artwork: a pale field, a cornea's arcs in the program's colour and its name.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The background shades vertically, from white at the top to pale blue at the bottom.
    QLinearGradient field(0, 0, 0, height());
    field.setColorAt(0, Qt::white);
    field.setColorAt(1, QColor(214, 238, 242));
    painter.fillRect(rect(), field);
    const QPointF centre(width() / 2.0, height() * 0.42);
    // Seven rings share one centre, each 26 pixels wider and fainter: radius 60 with alpha 200 up
    // to radius 216 with alpha 56. Angles are in sixteenths of a degree, so each arc starts at 20
    // degrees and sweeps 140, the upper part of a circle.
    for (int ring = 0; ring < 7; ++ring) {
        QColor c = Teal;
        c.setAlpha(200 - ring * 24);
        painter.setPen(QPen(c, 3));
        const double r = 60 + ring * 26;
        painter.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 20 * 16, 140 * 16);
    }
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(64);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Teal);
    // The title band starts at 45% of the height and is 90 pixels tall; the subtitle is placed
    // directly below it.
    painter.drawText(QRectF(0, height() * 0.45, width(), 90), Qt::AlignCenter, QStringLiteral("CORVIA"));
    QFont sub = title;
    sub.setPixelSize(18);
    sub.setBold(false);
    painter.setFont(sub);
    painter.setPen(QColor(64, 64, 64));
    painter.drawText(QRectF(0, height() * 0.45 + 90, width(), 30), Qt::AlignCenter,
                     QStringLiteral("Contact lens fitting and design"));
}

void frmAboutCorvia_A::mousePressEvent(QMouseEvent* event)
{
    // The press is marked handled, and accept() closes the dialog with an accepted result.
    event->accept();
    accept();
}
