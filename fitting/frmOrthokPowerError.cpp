/*
 * Builds a fixed note that the prescription is out of range for orthokeratology. A crossed-out
 * fluorescein picture, painted once into a pixmap, sits beside a word-wrapped list of steps for
 * correcting the prescription. A single OK button accepts the dialog, and nothing is read back
 * from it.
 */
#include "fitting/frmOrthokPowerError.h"

#include "fitting/FittingWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A green fluorescein pattern crossed out in red.
QPixmap CrossedPattern()
{
    // The pixmap is 220 by 220 pixels and filled black so the corners outside the disc match the
    // dialog's black background.
    QPixmap pm(220, 220);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient is centred on the disc, with radius 100, and runs from dark green at the centre
    // to bright green at the rim.
    QRadialGradient g(110, 110, 100);
    g.setColorAt(0, QColor(0, 90, 0));
    g.setColorAt(0.6, QColor(0, 200, 0));
    g.setColorAt(1, QColor(0, 255, 60));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(110, 110), 100, 100);
    // The red pen is 14 pixels wide with round caps; the two diagonals from 30 to 190 stay inside
    // the disc, which spans 10 to 210.
    p.setPen(QPen(Qt::red, 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(30, 30, 190, 190);
    p.drawLine(190, 30, 30, 190);
    return pm;
}

} // namespace

frmOrthokPowerError::frmOrthokPowerError(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrthokPowerError"));
    setWindowTitle(QStringLiteral("Orthokeratology > Patient Rx Error"));
    // The customise hint with only the title hint keeps a title bar but drops the system buttons,
    // so OK is the visible way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Labels are forced white because the dialog background is black.
    setStyleSheet(QStringLiteral("QDialog { background: black; } QLabel { color: white; }"));
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    auto* picture = MakeLabel(this, QString(), "picPattern");
    picture->setPixmap(CrossedPattern());
    h->addWidget(picture);
    auto* note = MakeLabel(this,
                           QStringLiteral("<b>The patient's prescription is outside the normal range for "
                                          "orthokeratology.</b><ol>"
                                          "<li>Close this window and the fitting window.</li>"
                                          "<li>Click the patient's name in the patient tree.</li>"
                                          "<li>Enter a valid spectacle prescription.</li>"
                                          "<li>Click Update.</li>"
                                          "<li>Select the exam's map in the tree and fit again.</li></ol>"
                                          "The prescription in use is shown at the top of the fitting window."),
                           "lblNote");
    note->setWordWrap(true);
    // A stretch of 1 gives the note all the spare width, so the picture keeps its own size.
    h->addWidget(note, 1);
    v->addLayout(h);
    auto* Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(Command1, 0, Qt::AlignRight);
    CentreInTwips(this, 12615, 5205);
}
