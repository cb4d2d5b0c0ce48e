/*
 * Builds the modal manual-entry dialog in code from a Design, placing every widget by twip
 * position converted to pixels. It wires each eye's rules: radius and K follow each other, the
 * flat meridian sets the spectacle axis, and the eye box enables or disables that eye's fields.
 * ShowFields keeps the ManualPatientFields it shows in m_fields. ReadFields starts from that copy
 * and overwrites only what the widgets show, so members the window never displays (eccentricities,
 * p-values, HVID) survive a round trip. FinishSave turns a SaveOutcome into closing the dialog or
 * moving the focus. m_entry.Filling quiets the box and meridian-commit handlers.
 */
#include "mainwindow/ManualPatientForm.h"

#include "catalogue/ProgramFolder.h"
#include "mainwindow/StoredFieldSettings.h"
#include "spinex1/Spinex1.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include <memory>
#include <optional>

namespace {

// 15 twips per pixel (1440 twips per inch at 96 dpi); integer division truncates, so 285 twips
// gives 19 px.
constexpr int Twips = 15;
// Back colour of the display-only fields.
constexpr quint32 DisplayGrey = 0x00E0E0E0; // RGB(224, 224, 224)

// A field's stored settings. Without a step the field has no arrows.
struct FieldDesign
{
    double value;
    int decimals;
    double step;
    double low;
    double high;
    // Lets the field take a minus sign.
    bool isSigned;
    // A display field is disabled and drawn grey.
    bool display;
};

QRect TwipRect(int left, int top, int width, int height)
{
    // Each value is truncated on its own; for example, 4140 gives 276 px.
    return {left / Twips, top / Twips, width / Twips, height / Twips};
}

Spinex1* MakeField(QWidget* parent, const QString& name, const FieldDesign& d, int left, int top)
{
    // Each field is created, given default settings, then given the stored bag with this design's
    // keys laid over it. Every field is 840 by 285 twips (56 by 19 px).
    auto* s = new Spinex1(parent);
    s->setObjectName(name);
    s->CreateSettings();
    QVariantMap bag = StoredFieldSettings();
    bag.insert("Value", d.value);
    bag.insert("DecimalPlaces", d.decimals);
    bag.insert("Increment", d.step);
    // A step of 0 hides the arrows, as on the power fields.
    bag.insert("SpinVisible", d.step > 0);
    bag.insert("Signed", d.isSigned);
    bag.insert("Min", d.low);
    bag.insert("Max", d.high);
    bag.insert("Enabled", !d.display);
    if (d.display)
        bag.insert("BackColor", QVariant::fromValue<quint32>(DisplayGrey));
    s->ReadSettings(bag);
    s->setGeometry(TwipRect(left, top, 840, 285));
    return s;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width = 2300, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    // Height is always 285 twips; width defaults to 2300.
    l->setGeometry(TwipRect(left, top, width, 285));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, const QRect& where)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(where);
    // Without this, a button in a dialog can become the default and be pressed by Enter typed in a
    // field.
    b->setAutoDefault(false);
    return b;
}

} // namespace

ManualPatientForm::ManualPatientForm(const Design& design, QWidget* parent) : QDialog(parent)
{
    // Widgets must exist before WireEye and the button connections use their pointers.
    Build(design);
    WireEye(false);
    WireEye(true);
    // The "=" button computes the ocular Rx of both eyes, ticked or not.
    connect(cmdCalcOcularRx, &QPushButton::clicked, this, [this] { ShowOcularRx(true, true); });
    connect(cmdSavePxDetails, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdExitProgram, &QPushButton::clicked, this, [this] { CloseClicked(); });
}

void ManualPatientForm::Build(const Design& design)
{
    setWindowTitle(design.caption);
    // Fixed single border, no title-bar buttons: "Close" or a save are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    // The window keeps the design's twip size as fixed pixels.
    setFixedSize(design.widthTwips / Twips, design.heightTwips / Twips);
    // Centred on the primary screen's available area; left where it is when there is no screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }

    // The column left of the fields carries the program's logo on a band of the banner's
    // colour, so it reads as the window's frame and not as space left over.
    const QString bannerColour = QStringLiteral("background: rgb(0, 70, 120);");
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("picSideBand"));
    // The band is 108 px wide and spans the whole window height.
    band->setGeometry(0, 0, 1620 / Twips, height());
    band->setStyleSheet(bannerColour);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setGeometry(TwipRect(30, 180, 1500, 675));
    // The logo is scaled into the label, keeping its aspect ratio.
    logo->setPixmap(QPixmap(ProgramFilePath(QStringLiteral("CorviaLogo_QZ.JPG")))
                        .scaled(logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* banner = new QFrame(this);
    banner->setGeometry(TwipRect(1620, 240, 9000, 750));
    banner->setStyleSheet(bannerColour);
    auto* title = new QLabel(design.caption, banner);
    // The caption is inset 10 px on each side of the banner.
    title->setGeometry(10, 0, banner->width() - 20, banner->height());
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));

    // "&Patient" and the first-name label both point at the first-name box, so their mnemonics
    // focus it.
    QLabel* heading = MakeLabel(this, QStringLiteral("&Patient"), 1800, 1140, 2300, true);
    txtPxFirstName = new QLineEdit(this);
    heading->setBuddy(txtPxFirstName);
    txtPxFirstName->setObjectName(QStringLiteral("txtPxFirstName"));
    txtPxFirstName->setGeometry(TwipRect(4140, 1440, 3210, 285));
    MakeLabel(this, design.firstNameLabel, 1800, 1440)->setBuddy(txtPxFirstName);
    txtPxLastName = new QLineEdit(this);
    txtPxLastName->setObjectName(QStringLiteral("txtPxLastName"));
    txtPxLastName->setGeometry(TwipRect(4140, 1740, 3210, 285));
    MakeLabel(this, design.lastNameLabel, 1800, 1740)->setBuddy(txtPxLastName);

    MakeLabel(this, design.keratometryHeading, 1800, 2820, 2300, true);
    chkIncludeRt = new QCheckBox(design.rightBox, this);
    chkIncludeRt->setObjectName(QStringLiteral("chkIncludeRt"));
    chkIncludeRt->setGeometry(TwipRect(4140, 2820, 1500, 285));
    chkIncludeLt = new QCheckBox(design.leftBox, this);
    chkIncludeLt->setObjectName(QStringLiteral("chkIncludeLt"));
    chkIncludeLt->setGeometry(TwipRect(7440, 2820, 1500, 285));
    MakeLabel(this, QStringLiteral("Flat radius / direction ......"), 1800, 3330);
    MakeLabel(this, QStringLiteral("Steep radius ..................."), 1800, 3660);
    MakeLabel(this, design.prescriptionHeading, 1800, 4740, 4000, true);
    MakeLabel(this, QStringLiteral("Spectacle Rx / Refraction:"), 1800, 5250);
    MakeLabel(this, QStringLiteral("Back vertex distance (mm):"), 1800, 5580);
    MakeLabel(this, QStringLiteral("Ocular Rx (0 mm) ........"), 1800, 5940);
    MakeLabel(this, QStringLiteral("Reading add ..................."), 1800, 6300);
    MakeLabel(this, QStringLiteral("Notes / comments:"), 1800, 7080);

    // Radius starts at 337.5 / 43.25 unrounded, within 3.75 to 13.5 mm.
    const FieldDesign radius{KeratometricIndex / 43.25, 2, 0.05, MinRadius, MaxRadius, false, false};
    const FieldDesign k{43.25, 2, 0.25, MinKeratometry, MaxKeratometry, false, false};
    // Meridians run 1 to 180 in whole degrees; 0 is outside the range.
    const FieldDesign meridian{180, 0, 1, 1, 180, false, false};
    // Power fields have no arrows (step 0) and take the widget's default range.
    const FieldDesign power{0, 2, 0, Spinex1::DefaultMin, Spinex1::DefaultMax, true, false};
    const FieldDesign axis{180, 1, 1, 1, 180, false, false};
    const FieldDesign bvd{12, 1, design.vertexDistanceStep, 0, 20, false, false};
    const FieldDesign add{0, 2, 0.25, 0, 4, true, false};
    // Ocular fields only show computed values.
    const FieldDesign ocularPower{0, 2, 0, Spinex1::DefaultMin, Spinex1::DefaultMax, true, true};
    const FieldDesign ocularAxis{180, 1, 0, Spinex1::DefaultMin, Spinex1::DefaultMax, false, true};
    for (bool left : {false, true}) {
        EyeWidgets& e = left ? Lt : Rt;
        // The left eye's three columns sit 3300 twips to the right of the right eye's.
        const int c1 = left ? 7440 : 4140;
        const int c2 = left ? 8475 : 5175;
        const int c3 = left ? 9495 : 6195;
        // Picks the object name of the eye being built.
        auto named = [left](const char* rt, const char* lt) {
            return QString::fromLatin1(left ? lt : rt);
        };
        MakeLabel(this, QStringLiteral("mm"), c1 + 300, 3090, 600);
        MakeLabel(this, QStringLiteral("D"), c2 + 350, 3090, 600);
        e.RFlat = MakeField(this, named("spxRtRFlat", "spxLtRFlat"), radius, c1, 3330);
        e.FlatD = MakeField(this, named("spxRtFlatD", "spxLtFlatD"), k, c2, 3330);
        // The whole gap between the K field and the meridian field.
        MakeLabel(this, QStringLiteral("@"), c2 + 840, 3330, c3 - c2 - 840)->setAlignment(Qt::AlignCenter);
        e.AxisSimK = MakeField(this, named("spxRtAxisSimK", "spxLtAxisSimK"), meridian, c3, 3330);
        e.RSteep = MakeField(this, named("spxRtRSteep", "spxLtRSteep"), radius, c1, 3660);
        e.SteepD = MakeField(this, named("spxRtSteepD", "spxLtSteepD"), k, c2, 3660);
        MakeLabel(this, QStringLiteral("Sphere"), c1 + 150, 5010, 800);
        MakeLabel(this, QStringLiteral("Cyl"), c2 + 250, 5010, 800);
        MakeLabel(this, QStringLiteral("Axis"), c3 + 250, 5010, 800);
        e.Sph = MakeField(this, named("spxSphRt", "spxSphLt"), power, c1, 5250);
        e.Cyl = MakeField(this, named("spxCylRt", "spxCylLt"), power, c2, 5250);
        e.Axis = MakeField(this, named("spxAxisRt", "spxAxisLt"), axis, c3, 5250);
        e.BVD = MakeField(this, named("spxBVDRt", "spxBVDLt"), bvd, c1, 5580);
        e.OcularSph = MakeField(this, named("spxOcularSphRt", "spxOcularSphLt"), ocularPower, c1, 5940);
        e.OcularCyl = MakeField(this, named("spxOcularCylRt", "spxOcularCylLt"), ocularPower, c2, 5940);
        e.OcularAxis = MakeField(this, named("spxOcularAxisRt", "spxOcularAxisLt"), ocularAxis, c3, 5940);
        e.ReadingAdd = MakeField(this, named("spxReadingAddRt", "spxReadingAddLt"), add, c1, 6300);
        // "/" before the cylinder and "×" before the axis, on both the spectacle row and the
        // ocular row.
        for (int top : {5250, 5940}) {
            MakeLabel(this, QStringLiteral("/"), c2 - 120, top, 120);
            MakeLabel(this, QStringLiteral("\u00d7"), c3 - 150, top, 150);
        }
    }
    cmdCalcOcularRx = MakeButton(this, QStringLiteral("cmdCalcOcularRx"), QStringLiteral("="),
                                 TwipRect(3840, 5940, 285, 285));
    cmdCalcOcularRx->setToolTip(QStringLiteral("Click to calculate the Ocular Rx (Rx corrected for the vertex distance)"));

    rtbComments = new QTextEdit(this);
    rtbComments->setObjectName(QStringLiteral("rtbComments"));
    // Notes take plain text only.
    rtbComments->setAcceptRichText(false);
    rtbComments->setFont(QFont(QStringLiteral("Verdana")));
    rtbComments->setGeometry(TwipRect(1800, 7320, 6195, 855));

    cmdSavePxDetails = MakeButton(this, QStringLiteral("cmdSavePxDetails"), design.saveButton,
                                  TwipRect(9180, design.buttonsTopTwips, 1155, 345));
    // Close sits 450 twips below the save button.
    cmdExitProgram = MakeButton(this, QStringLiteral("cmdExitProgram"), QStringLiteral("Close"),
                                TwipRect(9180, design.buttonsTopTwips + 450, 1155, 345));
}

void ManualPatientForm::WireEye(bool left)
{
    const EyeWidgets& e = Eye(left);
    // These are connected before the follow rules. Qt runs slots in connection order, so a kept
    // unrounded value is in place before the other field reads it.
    for (Spinex1* s : {e.RFlat, e.FlatD, e.RSteep, e.SteepD})
        KeepWhenPassedThrough(s);
    // Radius and K of each meridian follow each other on every commit and step; a value
    // written by code raises neither, so they never drive each other in a loop.
    auto follow = [this](Spinex1* from, Spinex1* to) {
        // The rule reads the source's current value and writes the quotient into the other field.
        auto rule = [from, to] { to->SetValue(KeratometricQuotient(from->Value())); };
        connect(from, &Spinex1::LostFocus, this, rule);
        connect(from, &Spinex1::Spin, this, rule);
    };
    follow(e.RFlat, e.FlatD);
    follow(e.FlatD, e.RFlat);
    follow(e.RSteep, e.SteepD);
    follow(e.SteepD, e.RSteep);
    // Captures the eye's widget pointers by value.
    auto axisFollows = [e] { e.Axis->SetValue(e.AxisSimK->Value()); };
    // Committing the meridian is ignored while Filling; a spin always sets the axis.
    connect(e.AxisSimK, &Spinex1::LostFocus, this, [this, axisFollows] {
        if (!m_entry.Filling)
            axisFollows();
    });
    connect(e.AxisSimK, &Spinex1::Spin, this, axisFollows);
    QCheckBox* box = left ? chkIncludeLt : chkIncludeRt;
    // clicked comes only from the user, not from setChecked, so ShowFields enables the fields
    // itself.
    connect(box, &QCheckBox::clicked, this, [this, left](bool ticked) {
        if (!m_entry.Filling)
            SetEyeEnabled(left, ticked);
    });
}

void ManualPatientForm::KeepWhenPassedThrough(Spinex1* field)
{
    // Leaving the field commits the text it shows; when nothing was typed, the number it
    // held stays unrounded (a radius of 337.5 / 43.25 mm, not the 7.80 shown), so a K
    // typed elsewhere is not changed by tabbing through its radius. Connected before the
    // radius and K rule, which then reads the number kept.
    auto held = std::make_shared<std::optional<double>>();
    connect(field, &Spinex1::Validate, this, [field, held](bool&) {
        // The text counts as typed only when the user edited it.
        if (field->TextField()->isModified())
            held->reset();
        else
            *held = field->Value();
    });
    connect(field, &Spinex1::LostFocus, this, [field, held] {
        // The unrounded number is put back, then cleared so the next visit starts fresh.
        if (*held)
            field->SetValue(**held);
        held->reset();
    });
}

void ManualPatientForm::SetEyeEnabled(bool left, bool on)
{
    // Only the fields the eye lists as entry fields change; display fields stay as they are.
    for (Spinex1* s : Eye(left).EntryFields())
        s->SetEnabled(on);
}

void ManualPatientForm::ShowFields(const ManualPatientFields& f)
{
    // The copy is kept for ReadFields before any widget is set.
    m_fields = f;
    txtPxFirstName->setText(QString::fromStdString(f.FirstName));
    txtPxLastName->setText(QString::fromStdString(f.LastName));
    rtbComments->setPlainText(QString::fromStdString(f.Notes));
    chkIncludeRt->setChecked(f.IncludeRt);
    chkIncludeLt->setChecked(f.IncludeLt);
    for (bool left : {false, true}) {
        const EyeWidgets& w = Eye(left);
        const ManualEyeFields& e = f.Eye(left);
        // K values are set as stored. Values set by code raise no signals, so no radius is
        // recomputed here.
        w.RFlat->SetValue(e.RFlat);
        w.FlatD->SetValue(e.FlatD);
        w.AxisSimK->SetValue(e.AxisSimK);
        w.RSteep->SetValue(e.RSteep);
        w.SteepD->SetValue(e.SteepD);
        w.Sph->SetValue(e.Rx.Sph);
        w.Cyl->SetValue(e.Rx.Cyl);
        w.Axis->SetValue(e.Rx.Axis);
        w.BVD->SetValue(e.Rx.BVD);
        w.ReadingAdd->SetValue(e.Rx.ReadingAdd);
        // The ocular fields are not filled; the "=" button computes them.
        SetEyeEnabled(left, left ? f.IncludeLt : f.IncludeRt);
    }
}

ManualPatientFields ManualPatientForm::ReadFields() const
{
    // Starting from the shown copy keeps the members no widget shows.
    ManualPatientFields f = m_fields;
    // Names are taken as typed, blanks included.
    f.FirstName = txtPxFirstName->text().toStdString();
    f.LastName = txtPxLastName->text().toStdString();
    f.Notes = rtbComments->toPlainText().toStdString();
    f.IncludeRt = chkIncludeRt->isChecked();
    f.IncludeLt = chkIncludeLt->isChecked();
    for (bool left : {false, true}) {
        const EyeWidgets& w = Eye(left);
        ManualEyeFields& e = f.Eye(left);
        e.RFlat = w.RFlat->Value();
        e.FlatD = w.FlatD->Value();
        e.AxisSimK = w.AxisSimK->Value();
        e.RSteep = w.RSteep->Value();
        e.SteepD = w.SteepD->Value();
        e.Rx.Sph = w.Sph->Value();
        e.Rx.Cyl = w.Cyl->Value();
        e.Rx.Axis = w.Axis->Value();
        e.Rx.BVD = w.BVD->Value();
        e.Rx.ReadingAdd = w.ReadingAdd->Value();
    }
    return f;
}

void ManualPatientForm::ShowOcularRx(bool right, bool left)
{
    // The Rx comes from the widgets as they are now, not from the fields last shown.
    const ManualPatientFields f = ReadFields();
    for (bool isLeft : {false, true}) {
        if (!(isLeft ? left : right))
            continue;
        const OcularEyeRx rx = OcularRxOfFields(f.Eye(isLeft).Rx);
        const EyeWidgets& w = Eye(isLeft);
        w.OcularSph->SetValue(rx.Sph);
        w.OcularCyl->SetValue(rx.Cyl);
        w.OcularAxis->SetValue(rx.Axis);
    }
}

void ManualPatientForm::FinishSave(SaveOutcome outcome)
{
    switch (outcome) {
    case SaveOutcome::Saved:
        // m_saved is set before accept closes the dialog.
        m_saved = true;
        accept();
        break;
    case SaveOutcome::FocusRightFlat: Rt.RFlat->TextField()->setFocus(Qt::OtherFocusReason); break;
    case SaveOutcome::FocusLeftFlat: Lt.RFlat->TextField()->setFocus(Qt::OtherFocusReason); break;
    // The dialog stays open; the save has already told the user why.
    case SaveOutcome::Refused: break;
    }
}
