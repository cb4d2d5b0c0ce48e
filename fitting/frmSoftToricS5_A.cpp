/*
 * Computes the ocular prescription from a spectacle prescription and vertex distance, then a toric
 * lens power from it. The lens is then turned on a drawn protractor, either by the angle box or by
 * dragging the picture, to show the induced refractive error and the axis to order next. All
 * drawing goes into the QImage member in millimetre coordinates, and RotatePicture only paints
 * that image and passes its mouse back in millimetres. DrawProtractor must run before any mouse or
 * rotation call, because it sets the centre and radii those calls read. The "=" step sets the base
 * axis that every later rotation is measured from.
 */
#include "fitting/frmSoftToricS5_A.h"

#include "common/NumberFormat.h"
#include "engine/LensGeometry.h"
#include "engine/Prescriptions.h"
#include "engine/StepRounding.h"
#include "fitting/FittingWidgets.h"
#include "spinex1/Spinex1.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One picture shared by the ocular and induced-error power labels, so both rows format dioptres
// alike.
constexpr const char* PowerPicture = " +#0.00 ; -#0.00 ; #0 ";
// Navy inks lines, ticks and text; Disc fills the lens; Back fills the picture around it.
const QColor Navy(0, 0, 128);
const QColor Disc(0, 192, 192);
const QColor Back(192, 192, 255);

} // namespace

// The picture box: shows the window's drawing and hands its mouse on in millimetres.
class RotatePicture : public QWidget
{
public:
    // The image belongs to the owner, which is also the parent, so it outlives this widget. The
    // fixed size keeps one widget pixel per image pixel, and that keeps the millimetre conversion
    // exact.
    RotatePicture(frmSoftToricS5_A* owner, const QImage* image) : QWidget(owner), m_owner(owner), m_image(image)
    {
        setObjectName(QStringLiteral("picRotateRt"));
        setFixedSize(image->size());
        // Tracking sends moves with no button held as well, which lets the owner drop back to idle
        // and remove the highlight as soon as the button is up.
        setMouseTracking(true);
        setToolTip(QStringLiteral("Click and drag the outline to the observed mislocation"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, *m_image);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const double k = frmSoftToricS5_A::PixelsPerMM();
        // Comparing buttons() for equality means left plus any other button does not count as a
        // drag.
        m_owner->PictureMouseMove(e->position().x() / k, e->position().y() / k, e->buttons() == Qt::LeftButton);
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_owner->PictureMouseUp(); }

private:
    frmSoftToricS5_A* m_owner;
    const QImage* m_image;
};

// A fixed 96 pixels per inch over 25.4 mm per inch gives about 3.78 pixels per millimetre,
// whatever the real screen is.
double frmSoftToricS5_A::PixelsPerMM()
{
    return 96.0 / 25.4;
}

// At 3.78 pixels per millimetre, the 300-pixel square picture is about 79.4 mm across.
frmSoftToricS5_A::frmSoftToricS5_A(QWidget* parent) : QDialog(parent), m_picture(300, 300, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("frmSoftToricS5_A"));
    setWindowTitle(QStringLiteral("CORVIA > Soft Toric Mislocation"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* g = new QGridLayout(this);
    int row = 0;
    g->addWidget(MakeLabel(this, QStringLiteral("Sphere")), row, 1);
    g->addWidget(MakeLabel(this, QStringLiteral("Cylinder")), row, 2);
    g->addWidget(MakeLabel(this, QStringLiteral("Axis:")), row++, 3);
    spxRtSph = MakeSpin(this, "spxRtSph", {-50, 50, 0.25, 2, true, false, -2});
    spxRtCyl = MakeSpin(this, "spxRtCyl", {-50, 50, 0.25, 2, true, false, -2});
    spxRtAxis = MakeSpin(this, "spxRtAxis", {1, 180, 1, 0, false, false, 180});
    g->addWidget(MakeLabel(this, QStringLiteral("Spectacle Rx:")), row, 0);
    g->addWidget(spxRtSph, row, 1);
    g->addWidget(spxRtCyl, row, 2);
    g->addWidget(spxRtAxis, row++, 3);
    spxRtBVD = MakeSpin(this, "spxRtBVD", {0, 20, 0.1, 1, false, true, 10});
    g->addWidget(MakeLabel(this, QStringLiteral("Back vertex distance (mm):")), row, 0);
    g->addWidget(spxRtBVD, row, 1);
    // Each preset writes the vertex distance and recalculates at once, through SetVertexDistance.
    const struct { const char* text; const char* name; const char* tip; double mm; } bvdButtons[] = {
        {"0mm", "cmdZeroBVDRt", "Set Right lens BVD to 0mm", 0},
        {"10mm", "cmdBVD10", "Set Right lens BVD to 10mm", 10},
        {"12mm", "cmdBVD12", "Set Right lens BVD to 12mm", 12},
    };
    auto* bvdRow = new QHBoxLayout;
    for (const auto& b : bvdButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromLatin1(b.tip));
        // The distance is copied so each lambda captures its own value rather than the loop
        // element.
        const double mm = b.mm;
        connect(button, &QPushButton::clicked, this, [this, mm] { SetVertexDistance(mm); });
        bvdRow->addWidget(button);
    }
    g->addLayout(bvdRow, row++, 2, 1, 2);
    auto* cmdCalcOcularRx = new QPushButton(QStringLiteral("="), this);
    cmdCalcOcularRx->setObjectName(QStringLiteral("cmdCalcOcularRx"));
    cmdCalcOcularRx->setToolTip(QStringLiteral("Click to calculate the Ocular Rx (Rx corrected for the vertex distance)"));
    connect(cmdCalcOcularRx, &QPushButton::clicked, this, &frmSoftToricS5_A::cmdCalcOcularRx_Click);
    chkRx025 = new QCheckBox(QStringLiteral("0.25D"), this);
    chkRx025->setObjectName(QStringLiteral("chkRx025"));
    g->addWidget(cmdCalcOcularRx, row, 0);
    g->addWidget(chkRx025, row++, 1);
    lblRtOcularSph = MakeResultLabel(this, "lblRtOcularSph");
    lblRtOcularCyl = MakeResultLabel(this, "lblRtOcularCyl");
    lblRtOcularAxis = MakeResultLabel(this, "lblRtOcularAxis");
    g->addWidget(MakeLabel(this, QStringLiteral("Ocular Rx:")), row, 0);
    g->addWidget(lblRtOcularSph, row, 1);
    g->addWidget(lblRtOcularCyl, row, 2);
    g->addWidget(lblRtOcularAxis, row++, 3);
    spxLensSphRt = MakeSpin(this, "spxLensSphRt", {-50, 50, 0.25, 2, true, true, -2});
    spxLensCylRt = MakeSpin(this, "spxLensCylRt", {-15, 15, 0.25, 2, true, true, -2});
    spxLensAxisRt = MakeSpin(this, "spxLensAxisRt", {1, 180, 1, 0, false, true, 170});
    g->addWidget(MakeLabel(this, QStringLiteral("Lens power:")), row, 0);
    g->addWidget(spxLensSphRt, row, 1);
    g->addWidget(spxLensCylRt, row, 2);
    g->addWidget(spxLensAxisRt, row++, 3);
    g->addWidget(MakeLabel(this, QStringLiteral("Observed on-eye orientation:")), row++, 0, 1, 4);
    picRotateRt = new RotatePicture(this, &m_picture);
    g->addWidget(picRotateRt, row, 0, 1, 3);
    spxAngleRt = MakeSpin(this, "spxAngleRt", {-90, 90, 1, 0, true, true, 0});
    spxAngleRt->SetLocked(true);
    auto* angleBox = new QVBoxLayout;
    angleBox->addWidget(spxAngleRt);
    angleBox->addWidget(MakeLabel(this, QStringLiteral("\u2191 = CCW")));
    angleBox->addWidget(MakeLabel(this, QStringLiteral("\u2193 = CW")));
    angleBox->addStretch();
    g->addLayout(angleBox, row++, 3);
    spxNextLensSphRt = MakeSpin(this, "spxNextLensSphRt", {-50, 50, 0.25, 2, true, false, 0});
    spxNextLensCylRt = MakeSpin(this, "spxNextLensCylRt", {-15, 15, 0.25, 2, true, false, 0});
    spxNextLensAxisRt = MakeSpin(this, "spxNextLensAxisRt", {-180, 180, 1, 0, false, false, 0});
    // The next-lens boxes are outputs only, written by CopyLensToNextLens and Rotate, so they are
    // disabled and shown in bold.
    for (Spinex1* s : {spxNextLensSphRt, spxNextLensCylRt, spxNextLensAxisRt}) {
        s->SetEnabled(false);
        s->SetFontBold(true);
    }
    g->addWidget(MakeLabel(this, QStringLiteral("Lens power incorporating mislocation:")), row, 0);
    g->addWidget(spxNextLensSphRt, row, 1);
    g->addWidget(spxNextLensCylRt, row, 2);
    g->addWidget(spxNextLensAxisRt, row++, 3);
    lblMislocSphRt = MakeResultLabel(this, "lblMislocSphRt");
    lblMislocCylRt = MakeResultLabel(this, "lblMislocCylRt");
    lblMislocAxisRt = MakeResultLabel(this, "lblMislocAxisRt");
    g->addWidget(MakeLabel(this, QStringLiteral("Induced refractive error:")), row, 0);
    g->addWidget(lblMislocSphRt, row, 1);
    g->addWidget(lblMislocCylRt, row, 2);
    g->addWidget(lblMislocAxisRt, row++, 3);
    auto* cmdClear = new QPushButton(QStringLiteral("Clear"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    auto* cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    g->addWidget(cmdClear, row, 2);
    g->addWidget(cmdClose, row, 3);
    connect(cmdClear, &QPushButton::clicked, this, &frmSoftToricS5_A::ClearCalculator);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // Turning the angle box drives the same Rotate path as dragging the picture.
    connect(spxAngleRt, &Spinex1::Spin, this, [this] { Rotate(spxAngleRt->Value()); });

    // centred across, a quarter of the free height down
    const int w = 9255 / 15;
    const int h = 8460 / 15;
    resize(w, h);
    // With no screen the window keeps its default position. For example, an available area of 1920
    // by 1040 at the origin places it at x = (1920 - 617) / 2 = 651 and y = (1040 - 564) / 4 =
    // 119.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 4);
    }
    // The protractor is drawn here so the centre and radii exist before the first mouse move
    // reaches PictureMouseMove.
    m_idle = true;
    DrawProtractor();
}

// Sets the vertex distance and recalculates straight away, so the preset buttons behave like "=".
void frmSoftToricS5_A::SetVertexDistance(double mm)
{
    spxRtBVD->SetValue(mm);
    cmdCalcOcularRx_Click();
}

// Reads the spectacle prescription and vertex distance, then fills the ocular labels, the lens
// power and the next-lens power. Finally it resets the rotation to zero and redraws.
void frmSoftToricS5_A::cmdCalcOcularRx_Click()
{
    const double s = spxRtSph->Value();
    const double c = spxRtCyl->Value();
    const double a = spxRtAxis->Value();
    const double d = spxRtBVD->Value();
    double vs = 0, vc = 0;
    if (!VertexCorrectRx(s, c, d, vs, vc)) {
        // a power of 1000 / d has no value at the eye: show none and keep the lens
        for (QLabel* l : {lblRtOcularSph, lblRtOcularCyl, lblRtOcularAxis})
            l->clear();
        return;
    }
    // m_ocular keeps the unrounded result; the 0.25D box changes only what the labels show and the
    // rounding flag passed on to the lens power.
    GetOcularRx(s, c, a, d, m_ocular.Sph, m_ocular.Cyl, m_ocular.Axis);
    const bool round = chkRx025->isChecked();
    lblRtOcularSph->setText(Q(Format(round ? RoundToStep025(m_ocular.Sph) : m_ocular.Sph, PowerPicture)));
    lblRtOcularCyl->setText(Q(Format(round ? RoundToStep025(m_ocular.Cyl) : m_ocular.Cyl, PowerPicture)));
    lblRtOcularAxis->setText(Q(Format(m_ocular.Axis, "##0.0 ")));
    // The order matters: the lens comes from the ocular power, the next lens is copied from the
    // lens, and the base axis is read while the angle is still the old one. The angle is then
    // zeroed, so every later Rotate measures from this axis.
    SetLensPowerFromOcular();
    CopyLensToNextLens();
    m_baseAxis = spxNextLensAxisRt->Value();
    spxAngleRt->SetValue(0);
    // Redrawing the protractor puts the marks back at rest to match the zero angle.
    DrawProtractor();
}

void frmSoftToricS5_A::SetLensPowerFromOcular()
{
    // With the box ticked, LensPowerFromOcular is asked to round to 0.25 D steps.
    const SphCylAxis lens = LensPowerFromOcular(m_ocular, chkRx025->isChecked());
    spxLensSphRt->SetValue(lens.Sph);
    spxLensCylRt->SetValue(lens.Cyl);
    spxLensAxisRt->SetValue(lens.Axis);
}

void frmSoftToricS5_A::CopyLensToNextLens()
{
    const SphCylAxis lens{spxLensSphRt->Value(), spxLensCylRt->Value(), spxLensAxisRt->Value()};
    // With rounding on, the current lens boxes are passed through LensPowerFromOcular again;
    // otherwise the next lens copies them unchanged.
    const SphCylAxis next = chkRx025->isChecked() ? LensPowerFromOcular(lens, true) : lens;
    spxNextLensSphRt->SetValue(next.Sph);
    spxNextLensCylRt->SetValue(next.Cyl);
    spxNextLensAxisRt->SetValue(next.Axis);
}

// Turns the picture by the angle converted to radians and sets the next-lens axis from the base
// axis. It then shows the induced error of the current lens power. If InducedError fails, the
// labels keep their old text, but the picture and axis are already updated.
void frmSoftToricS5_A::Rotate(double angle)
{
    RotatePicRt(angle * ToricPi / 180);
    spxNextLensAxisRt->SetValue(NextLensAxis(m_baseAxis, angle));
    const SphCylAxis lens{spxLensSphRt->Value(), spxLensCylRt->Value(), spxLensAxisRt->Value()};
    SphCylAxis e;
    if (!InducedError(lens, angle, e))
        return;
    lblMislocSphRt->setText(Q(Format(e.Sph, PowerPicture)));
    lblMislocCylRt->setText(Q(Format(e.Cyl, PowerPicture)));
    lblMislocAxisRt->setText(Q(Format(e.Axis, "##0")));
}

// Works as a small state machine. Any move outside the lens circle, or without exactly the left
// button, returns to idle and removes the highlight. The first qualifying move records the start
// point and angle. Later moves turn the lens by the horizontal travel since that start.
void frmSoftToricS5_A::PictureMouseMove(double x, double y, bool leftOnly)
{
    const double dx = x - m_cx;
    const double dy = y - m_cy;
    // The test compares squared distances. Leaving the circle mid-drag ends the drag, and coming
    // back in starts a new one from the current angle.
    if (!leftOnly || !(dx * dx + dy * dy < m_r2 * m_r2)) {
        m_idle = true;
        RecoverCircleRt();
        picRotateRt->unsetCursor();
        return;
    }
    if (m_idle) {
        picRotateRt->setCursor(Qt::SizeAllCursor);
        m_startX = x;
        m_startAngle = spxAngleRt->Value();
        m_idle = false;
        return;
    }
    // Y grows downward, so below the centre a move to the right counts as positive travel, and
    // above the centre a move to the left does. For example, a start at x 40 and a pointer now at
    // x 45 gives +5 below the centre and -5 above it.
    const double travel = y > m_cy ? x - m_startX : m_startX - x;
    // The turn is added to the angle at the press, so a drag stays relative to where it began.
    const double angle = DragTurn(travel, m_r2) + m_startAngle;
    if (angle < spxAngleRt->Min() || angle > spxAngleRt->Max())
        return; // the box keeps its angle, as it refuses the value
    spxAngleRt->SetValue(angle);
    Rotate(spxAngleRt->Value());
}

void frmSoftToricS5_A::PictureMouseUp()
{
    m_idle = true;
    picRotateRt->unsetCursor();
}

// Blanks the prescription, lens and next-lens boxes, resets the vertex distance to 10, zeroes the
// angle and redraws the marks at rest. The ocular labels are cleared as well.
void frmSoftToricS5_A::ClearCalculator()
{
    for (Spinex1* s : {spxRtSph, spxRtCyl, spxLensSphRt, spxLensCylRt, spxNextLensSphRt, spxNextLensCylRt,
                       spxNextLensAxisRt}) {
        s->SetValue(0);
        s->SetText(QString());
    }
    // the axis boxes cannot hold 0 and keep their values, so they show what "=" will read
    spxRtAxis->SetText(Q(Format(spxRtAxis->Value(), "##0")));
    spxLensAxisRt->SetText(Q(Format(spxLensAxisRt->Value(), "##0")));
    spxRtBVD->SetValue(10);
    spxAngleRt->SetValue(0);
    RotatePicRt(0);
    for (QLabel* l : {lblRtOcularSph, lblRtOcularCyl, lblRtOcularAxis})
        l->clear();
}

// Drawing, in millimetres from the picture's top-left corner.
namespace {

// Converts millimetres to picture pixels; for example, (10, 10) becomes about (37.8, 37.8).
QPointF Px(double x, double y)
{
    const double k = frmSoftToricS5_A::PixelsPerMM();
    return {x * k, y * k};
}

// A cosmetic pen keeps its width in pixels rather than scaling with the drawing.
QPen Pen(const QColor& colour, int width)
{
    QPen pen(colour, width);
    pen.setCosmetic(true);
    return pen;
}

// The centre and radius are both in millimetres.
void Circle(QPainter& p, double cx, double cy, double r)
{
    const double k = frmSoftToricS5_A::PixelsPerMM();
    p.drawEllipse(Px(cx, cy), r * k, r * k);
}

} // namespace

// Puts the three marks back at rest, in lens coordinates with y up: at 0°, 270° and 180°. Each
// runs from the lens rim at m_r2 to 6 mm inside it.
void frmSoftToricS5_A::ResetMarks()
{
    m_outer[0] = {m_r2, 0};
    m_inner[0] = {m_r2 - 6, 0};
    m_outer[1] = {0, -m_r2};
    m_inner[1] = {0, 6 - m_r2};
    m_outer[2] = {-m_r2, 0};
    m_inner[2] = {6 - m_r2, 0};
}

void frmSoftToricS5_A::DrawDisc()
{
    QPainter p(&m_picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(Disc, 1));
    p.setBrush(Disc);
    Circle(p, m_cx, m_cy, m_r2 + 1);
}

void frmSoftToricS5_A::DrawMarks()
{
    QPainter p(&m_picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(Navy, 2));
    for (int i = 0; i < 3; ++i)
        p.drawLine(Px(m_cx + m_outer[i].x(), m_cy - m_outer[i].y()), Px(m_cx + m_inner[i].x(), m_cy - m_inner[i].y()));
    picRotateRt->update();
}

// Takes the geometry from the image size: m_cx = m_cy ≈ 300 / 3.78 / 2 ≈ 39.69 mm, the scale
// radius m_r1 ≈ 31.75 mm and the lens radius m_r2 ≈ 29.77 mm. It fills the background, draws the
// scale and then the lens with its marks at rest.
void frmSoftToricS5_A::DrawProtractor()
{
    m_cx = m_picture.width() / PixelsPerMM() / 2;
    m_cy = m_cx;
    m_r1 = 0.8 * m_cx;
    m_r2 = 0.75 * m_cx;
    m_picture.fill(Back);
    {
        QPainter p(&m_picture);
        p.setRenderHint(QPainter::Antialiasing);
        const double k = PixelsPerMM();
        p.setPen(Pen(Navy, 1));
        // Qt measures arc angles in sixteenths of a degree, counterclockwise; starting at 180° and
        // spanning 180° draws the lower half, which matches the 0, 180 and 270 labels.
        p.drawArc(QRectF(Px(m_cx - m_r1, m_cy - m_r1), QSizeF(2 * m_r1 * k, 2 * m_r1 * k)), 180 * 16, 180 * 16);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(8.25);
        font.setBold(true);
        p.setFont(font);
        const struct { double x1, y1, x2, y2, tx, ty; const char* text; } ends[] = {
            {m_cx + m_r1, m_cy, m_cx + m_r1 + 4, m_cy, m_cx + m_r1 + 1, m_cy - 4, "0 "},
            {m_cx - m_r1, m_cy, m_cx - m_r1 - 4, m_cy, m_cx - m_r1 - 5, m_cy - 4, "180"},
            {m_cx, m_cy + m_r1, m_cx, m_cy + m_r1 + 4, m_cx - 2, m_cy + m_r1 + 4, "270"},
        };
        for (const auto& e : ends) {
            p.setPen(Pen(Navy, 1));
            p.drawLine(Px(e.x1, e.y1), Px(e.x2, e.y2));
            p.setPen(Pen(QColor(0, 128, 128), 1));
            p.drawPoint(Px(e.tx, e.ty));
            p.setPen(Pen(Navy, 1));
            // The label box is 40 by 16 pixels, not millimetres, anchored at the text point.
            p.drawText(QRectF(Px(e.tx, e.ty), QSizeF(40, 16)), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(e.text));
        }
        p.setPen(Pen(Navy, 1));
        for (int deg = 10; deg <= 180; deg += 10) {
            const double a = deg * ToricPi / 180;
            // Ticks at multiples of 30° are 4 mm long and the rest 2 mm; positive sine moves down
            // the picture, so every tick falls on the lower half.
            const double len = deg % 30 == 0 ? 4 : 2;
            p.drawLine(Px(m_cx + m_r1 * std::cos(a), m_cy + m_r1 * std::sin(a)),
                       Px(m_cx + (m_r1 + len) * std::cos(a), m_cy + (m_r1 + len) * std::sin(a)));
        }
    }
    ResetMarks();
    DrawDisc();
    DrawMarks();
}

// Starts again from the rest marks and rotates them by the whole angle, so repeated calls never
// pile up error. The disc is painted over the old marks and the highlight ring goes on top before
// the new marks are drawn. For example, a turn of 90° moves the 0° mark from (m_r2, 0) to (0,
// m_r2), at the top.
void frmSoftToricS5_A::RotatePicRt(double theta)
{
    ResetMarks();
    DrawDisc();
    RaiseCircleRt();
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    for (int i = 0; i < 3; ++i) {
        for (QPointF* pt : {&m_outer[i], &m_inner[i]})
            *pt = QPointF(pt->x() * c - pt->y() * s, pt->x() * s + pt->y() * c);
    }
    DrawMarks();
}

// The white ring just outside the lens signals an active turn. RotatePicRt raises it each time,
// and it stays until an idle move calls RecoverCircleRt.
void frmSoftToricS5_A::RaiseCircleRt()
{
    QPainter p(&m_picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    Circle(p, m_cx, m_cy, m_r2 + 0.8);
    picRotateRt->update();
}

// The disc fill, at radius m_r2 + 1, paints over the ring at m_r2 + 0.8. The marks are then
// redrawn at their current rotation, so the turn is kept.
void frmSoftToricS5_A::RecoverCircleRt()
{
    DrawDisc();
    DrawMarks();
}
