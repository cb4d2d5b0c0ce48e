/*
 * Builds the patient page as one grid holding the names, birth date, spectacle prescription, each
 * eye's distances, the derived prescription at the eye and notes, and keeps the Update button in
 * step with edits. FillFrom writes a patient into the widgets through ShowPatientControls while
 * m_update's filling flag is set. ReadPageFields gathers the widgets back into a
 * PatientPageFields, and ShowOcularRx derives the ocular fields from that fresh copy, so it always
 * uses what the spectacle fields hold at that moment. Every edit goes through FieldChanged, which
 * lets m_update decide whether Update is enabled.
 */
#include "mainwindow/PatientPage.h"

#include "mainwindow/StoredFieldSettings.h"
#include "spinex1/Spinex1.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The year, month and day go across as they are, with no check.
QDate ToQDate(const Date& d)
{
    return QDate(d.year, d.month, d.day);
}

// The time of day is zero. When Date::Make rejects the parts, the result is Date::NotGiven()
// rather than a partly filled Date.
Date FromQDate(const QDate& q)
{
    Date d;
    if (!Date::Make(q.year(), q.month(), q.day(), 0, 0, 0, d))
        return Date::NotGiven();
    return d;
}

// The stored settings of each kind of numeric field on the patient page.
enum class SpinKind { Power, Axis, VertexDistance, ReadingAdd, CornealDiameter, OcularPower, OcularAxis };

// Starts from the shared stored field defaults and overwrites only the keys each kind needs.
// Power, Axis and the two ocular kinds set no limits, so they keep the Min, Max and Increment of
// the defaults. The ocular kinds are created disabled, and ShowOcularRx writes their values.
QVariantMap SpinSettings(SpinKind kind)
{
    QVariantMap bag = StoredFieldSettings();
    // Argument order: start value, decimals, signed, whether the spin arrows show, enabled.
    auto set = [&bag](double value, int decimals, bool isSigned, bool arrows, bool enabled) {
        bag.insert("Value", value);
        bag.insert("DecimalPlaces", decimals);
        bag.insert("Signed", isSigned);
        bag.insert("SpinVisible", arrows);
        bag.insert("Enabled", enabled);
    };
    auto limits = [&bag](double low, double high, double step) {
        bag.insert("Min", low);
        bag.insert("Max", high);
        bag.insert("Increment", step);
    };
    switch (kind) {
    case SpinKind::Power: set(0, 2, true, false, true); break;
    case SpinKind::Axis: set(180, 1, false, false, true); break;
    // With these limits the distance starts at 10 mm, and each arrow click moves it 1 mm within 0
    // to 20.
    case SpinKind::VertexDistance:
        set(10, 1, false, true, true);
        limits(0, 20, 1);
        break;
    case SpinKind::ReadingAdd:
        set(0, 2, true, true, true);
        limits(0, 4, 0.25);
        break;
    case SpinKind::CornealDiameter:
        set(11.8, 2, false, true, true);
        limits(0, 16, 0.1);
        break;
    case SpinKind::OcularPower: set(0, 2, true, false, false); break;
    case SpinKind::OcularAxis: set(180, 1, false, false, false); break;
    }
    return bag;
}

// Every numeric field on the page comes from here. They all share a minimum width of 70 and a
// fixed height of 22, and they differ only in the settings bag of their kind.
Spinex1* MakeSpin(QWidget* parent, const char* name, SpinKind kind)
{
    auto* s = new Spinex1(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->CreateSettings();
    s->ReadSettings(SpinSettings(kind));
    s->setMinimumWidth(70);
    s->setFixedHeight(22);
    return s;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// One eye's row of a prescription grid: the eye's label, then sphere, cylinder and axis
// under the "Sphere", "Cyl" and "Axis" heads.
void AddRxRow(QGridLayout* grid, QWidget* parent, int row, const QString& eye, QWidget* sph, QWidget* cyl,
              QWidget* axis)
{
    // Column 0 stays empty in these rows, and columns 2 to 4 line up under the heads that were
    // placed in the same columns.
    grid->addWidget(MakeLabel(parent, eye), row, 1);
    grid->addWidget(sph, row, 2);
    grid->addWidget(cyl, row, 3);
    grid->addWidget(axis, row, 4);
}

} // namespace

// Lays the page out from top to bottom. Each row++ inside an addWidget call closes that grid row.
// Update starts disabled and is placed later over rows 0 and 1, columns 4 to 5, beside the name
// fields.
PatientPage::PatientPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picPatient"));
    setAutoFillBackground(true);
    QWidget* p = this;

    auto* grid = new QGridLayout(p);
    grid->setVerticalSpacing(3);
    // Advanced after each finished row, so a row inserted here moves everything below it without
    // renumbering.
    int row = 0;

    txtPxName = new QLineEdit(p);
    txtPxName->setObjectName(QStringLiteral("txtPxName"));
    txtPxLastName = new QLineEdit(p);
    txtPxLastName->setObjectName(QStringLiteral("txtPxLastName"));
    dtpDOB = new QDateEdit(p);
    dtpDOB->setObjectName(QStringLiteral("dtpDOB"));
    // Shown day first. Only the year, month and day reach the stored Date, through FromQDate.
    dtpDOB->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpDOB->setMinimumDate(QDate(1900, 1, 1));
    dtpDOB->setCalendarPopup(true);
    grid->addWidget(MakeLabel(p, QStringLiteral("First name .....................")), row, 0, 1, 2);
    grid->addWidget(txtPxName, row++, 2, 1, 2);
    grid->addWidget(MakeLabel(p, QStringLiteral("Last name .....................")), row, 0, 1, 2);
    grid->addWidget(txtPxLastName, row++, 2, 1, 2);
    grid->addWidget(MakeLabel(p, QStringLiteral("Date of birth .....")), row, 0, 1, 2);
    grid->addWidget(dtpDOB, row++, 2, 1, 2);

    grid->addWidget(MakeLabel(p, QStringLiteral("Spectacle Rx / Refraction:")), row++, 0, 1, 3);
    grid->addWidget(MakeLabel(p, QStringLiteral("Sphere")), row, 2);
    grid->addWidget(MakeLabel(p, QStringLiteral("Cyl")), row, 3);
    grid->addWidget(MakeLabel(p, QStringLiteral("Axis")), row++, 4);
    spxSphRt = MakeSpin(p, "spxSphRt", SpinKind::Power);
    spxCylRt = MakeSpin(p, "spxCylRt", SpinKind::Power);
    spxAxisRt = MakeSpin(p, "spxAxisRt", SpinKind::Axis);
    spxSphLt = MakeSpin(p, "spxSphLt", SpinKind::Power);
    spxCylLt = MakeSpin(p, "spxCylLt", SpinKind::Power);
    spxAxisLt = MakeSpin(p, "spxAxisLt", SpinKind::Axis);
    AddRxRow(grid, p, row++, QStringLiteral("Right"), spxSphRt, spxCylRt, spxAxisRt);
    AddRxRow(grid, p, row++, QStringLiteral("Left"), spxSphLt, spxCylLt, spxAxisLt);

    // Heads for the rows below, with right in column 2 and left in column 3. In the prescription
    // grids the eyes are rows instead.
    grid->addWidget(MakeLabel(p, QStringLiteral("Right")), row, 2);
    grid->addWidget(MakeLabel(p, QStringLiteral("Left")), row++, 3);
    spxBVDRt = MakeSpin(p, "spxBVDRt", SpinKind::VertexDistance);
    spxBVDLt = MakeSpin(p, "spxBVDLt", SpinKind::VertexDistance);
    spxReadingAddRt = MakeSpin(p, "spxReadingAddRt", SpinKind::ReadingAdd);
    spxReadingAddLt = MakeSpin(p, "spxReadingAddLt", SpinKind::ReadingAdd);
    spxHVIDRt = MakeSpin(p, "spxHVIDRt", SpinKind::CornealDiameter);
    spxHVIDLt = MakeSpin(p, "spxHVIDLt", SpinKind::CornealDiameter);
    grid->addWidget(MakeLabel(p, QStringLiteral("Back vertex distance (mm):")), row, 0, 1, 2);
    grid->addWidget(spxBVDRt, row, 2);
    grid->addWidget(spxBVDLt, row++, 3);
    grid->addWidget(MakeLabel(p, QStringLiteral("Reading add:")), row, 0, 1, 2);
    grid->addWidget(spxReadingAddRt, row, 2);
    grid->addWidget(spxReadingAddLt, row++, 3);
    grid->addWidget(MakeLabel(p, QStringLiteral("Corneal diameter (mm):")), row, 0, 1, 2);
    grid->addWidget(spxHVIDRt, row, 2);
    grid->addWidget(spxHVIDLt, row++, 3);

    // On a click this recomputes both eyes' prescription at the eye (connected below). The label
    // gives the vertex distance of the result, 0 mm.
    cmdCalcOcularRx = new QPushButton(QStringLiteral("="), p);
    cmdCalcOcularRx->setObjectName(QStringLiteral("cmdCalcOcularRx"));
    cmdCalcOcularRx->setFixedWidth(32);
    grid->addWidget(MakeLabel(p, QStringLiteral("Ocular Rx (0 mm):")), row, 0, 1, 2);
    // Aligned left so the fixed 32-wide button does not stretch across column 2.
    grid->addWidget(cmdCalcOcularRx, row++, 2, Qt::AlignLeft);
    spxOcularSphRt = MakeSpin(p, "spxOcularSphRt", SpinKind::OcularPower);
    spxOcularCylRt = MakeSpin(p, "spxOcularCylRt", SpinKind::OcularPower);
    spxOcularAxisRt = MakeSpin(p, "spxOcularAxisRt", SpinKind::OcularAxis);
    spxOcularSphLt = MakeSpin(p, "spxOcularSphLt", SpinKind::OcularPower);
    spxOcularCylLt = MakeSpin(p, "spxOcularCylLt", SpinKind::OcularPower);
    spxOcularAxisLt = MakeSpin(p, "spxOcularAxisLt", SpinKind::OcularAxis);
    AddRxRow(grid, p, row++, QStringLiteral("Right"), spxOcularSphRt, spxOcularCylRt, spxOcularAxisRt);
    AddRxRow(grid, p, row++, QStringLiteral("Left"), spxOcularSphLt, spxOcularCylLt, spxOcularAxisLt);

    grid->addWidget(MakeLabel(p, QStringLiteral("Notes / comments:")), row++, 0, 1, 3);
    rtbComments = new QTextEdit(p);
    rtbComments->setObjectName(QStringLiteral("rtbComments"));
    // Plain text only, which matches setPlainText on fill and toPlainText in ReadPageFields.
    rtbComments->setAcceptRichText(false);
    // A tab is no part of a note: Tab moves on to the next field, as everywhere else.
    rtbComments->setTabChangesFocus(true);
    // The page sees the notes box's key presses first; see eventFilter.
    rtbComments->installEventFilter(this);
    rtbComments->setFixedHeight(80);
    grid->addWidget(rtbComments, row++, 0, 1, 5);

    cmdSavePxDetails = new QPushButton(QStringLiteral("&Update"), p);
    cmdSavePxDetails->setObjectName(QStringLiteral("cmdSavePxDetails"));
    cmdSavePxDetails->setEnabled(false);
    lblVersionNumber = MakeLabel(p, QString(), "lblVersionNumber");
    // Top right, where the whole page's Update is always in view.
    grid->addWidget(cmdSavePxDetails, 0, 4, 1, 2, Qt::AlignRight);
    grid->addWidget(lblVersionNumber, 1, 4, 1, 2, Qt::AlignRight);
    // The order and attachment launchers with their explanations.
    cmdPrintRecord = new QPushButton(QStringLiteral("Print Order for Lenses / Solutions ..."), p);
    cmdPrintRecord->setObjectName(QStringLiteral("cmdPrintRecord"));
    cmdEmail = new QPushButton(QStringLiteral("Make Attachment ..."), p);
    cmdEmail->setObjectName(QStringLiteral("cmdEmail"));
    grid->addWidget(MakeLabel(p, QStringLiteral("Print (or make PDF) of order for lenses / solutions")), row++, 0, 1, 5);
    auto* orderText = MakeLabel(p, QStringLiteral("Print an order for selected lenses / solutions or create a PDF file "
                                                  "of the order which can be attached to an email."));
    orderText->setWordWrap(true);
    grid->addWidget(orderText, row, 0, 1, 3);
    grid->addWidget(cmdPrintRecord, row++, 3, 1, 2);
    grid->addWidget(MakeLabel(p, QStringLiteral("Clinical support")), row++, 0, 1, 5);
    grid->addWidget(MakeLabel(p, QStringLiteral("Click to create a zipfile with all of this patient's data. ")), row, 0, 1, 3);
    grid->addWidget(cmdEmail, row++, 3, 1, 2);
    // Column 5 takes the spare width, and the row after the last takes the spare height, so the
    // grid keeps its natural size at the top left.
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(row, 1);

    // Recomputes both eyes, whichever spectacle field was changed.
    connect(cmdCalcOcularRx, &QPushButton::clicked, this, [this] { ShowOcularRx(true, true); });

    // Change handlers: each enables "&Update" unless the page is being filled.
    auto changed = [this] { FieldChanged(); };
    connect(txtPxName, &QLineEdit::textChanged, this, changed);
    connect(txtPxLastName, &QLineEdit::textChanged, this, changed);
    connect(dtpDOB, &QDateEdit::dateChanged, this, changed);
    connect(rtbComments, &QTextEdit::textChanged, this, changed);
    // Only the right eye's sphere, cylinder, axis and reading add also react to Spin. Every other
    // numeric field reacts to Change alone.
    for (Spinex1* s : {spxSphRt, spxCylRt, spxAxisRt, spxReadingAddRt}) {
        connect(s, &Spinex1::Change, this, changed);
        connect(s, &Spinex1::Spin, this, changed);
    }
    for (Spinex1* s : {spxBVDRt, spxHVIDRt, spxSphLt, spxCylLt, spxAxisLt, spxBVDLt, spxReadingAddLt, spxHVIDLt})
        connect(s, &Spinex1::Change, this, changed);
}

bool PatientPage::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+Tab, the way out of a notes box elsewhere, moves on as Tab does.
    if (watched == rtbComments && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Control, so Ctrl+Shift+Tab is not caught here and goes on
        // to the text edit.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            focusNextChild();
            // Returning true consumes the key, so the text edit never sees it.
            return true;
        }
    }
    // All other events go on to the base class filter.
    return QWidget::eventFilter(watched, event);
}

// Converts the record once through PageFieldsFromPatient, then writes the left eye and then the
// right. It does not set the filling flag itself; FillFrom wraps it for that.
void PatientPage::ShowPatientControls(const PatientRecord& patient)
{
    const PatientPageFields f = PageFieldsFromPatient(patient);
    txtPxName->setText(Q(f.FirstName));
    txtPxLastName->setText(Q(f.LastName));
    dtpDOB->setDate(ToQDate(f.DOB));
    spxSphLt->SetValue(f.Left.Sph);
    spxCylLt->SetValue(f.Left.Cyl);
    spxAxisLt->SetValue(f.Left.Axis);
    spxBVDLt->SetValue(f.Left.BVD);
    spxReadingAddLt->SetValue(f.Left.ReadingAdd);
    spxHVIDLt->SetValue(f.Left.HVID);
    spxSphRt->SetValue(f.Right.Sph);
    spxCylRt->SetValue(f.Right.Cyl);
    spxAxisRt->SetValue(f.Right.Axis);
    spxBVDRt->SetValue(f.Right.BVD);
    spxReadingAddRt->SetValue(f.Right.ReadingAdd);
    spxHVIDRt->SetValue(f.Right.HVID);
    // Must come after the spectacle writes, because ShowOcularRx reads the fields back from the
    // widgets.
    ShowOcularRx(true, true);
    rtbComments->setPlainText(Q(f.Notes));
    // Comes last, so Update ends disabled even if the writes above raised change signals.
    SetUpdateEnabled(false);
}

// The brace lists fill sphere, cylinder, axis, vertex distance, reading add and corneal diameter,
// in that order, and both eyes must keep it. A date that Date::Make rejects comes back as
// Date::NotGiven().
PatientPageFields PatientPage::ReadPageFields() const
{
    PatientPageFields f;
    f.FirstName = txtPxName->text().toStdString();
    f.LastName = txtPxLastName->text().toStdString();
    f.DOB = FromQDate(dtpDOB->date());
    f.Right = {spxSphRt->Value(), spxCylRt->Value(),       spxAxisRt->Value(),
               spxBVDRt->Value(), spxReadingAddRt->Value(), spxHVIDRt->Value()};
    f.Left = {spxSphLt->Value(), spxCylLt->Value(),       spxAxisLt->Value(),
              spxBVDLt->Value(), spxReadingAddLt->Value(), spxHVIDLt->Value()};
    f.Notes = rtbComments->toPlainText().toStdString();
    return f;
}

// Reads the whole page, passes each requested eye's spectacle fields to OcularRxOfFields, and
// writes the result into that eye's ocular sphere, cylinder and axis. An eye that is not requested
// keeps its ocular values. No change handler is connected to the ocular fields, so these writes
// leave Update alone.
void PatientPage::ShowOcularRx(bool right, bool left)
{
    const PatientPageFields f = ReadPageFields();
    auto show = [](const EyeRxFields& eye, Spinex1* sph, Spinex1* cyl, Spinex1* axis) {
        const OcularEyeRx rx = OcularRxOfFields(eye);
        sph->SetValue(rx.Sph);
        cyl->SetValue(rx.Cyl);
        axis->SetValue(rx.Axis);
    };
    if (right)
        show(f.Right, spxOcularSphRt, spxOcularCylRt, spxOcularAxisRt);
    if (left)
        show(f.Left, spxOcularSphLt, spxOcularCylLt, spxOcularAxisLt);
}

// Holds m_update's filling flag for the whole write, so the FieldChanged calls that the writes
// raise reach m_update while it is filling. The flag is then cleared for real edits.
void PatientPage::FillFrom(const PatientRecord& patient)
{
    m_update.SetFilling(true);
    ShowPatientControls(patient);
    m_update.SetFilling(false);
}

// Disabling also resets m_update through Disable. Enabling only turns on the button and leaves
// m_update as it was.
void PatientPage::SetUpdateEnabled(bool on)
{
    if (!on)
        m_update.Disable();
    cmdSavePxDetails->setEnabled(on);
}

// Turns the button on directly, then records a change in m_update as an edit would.
void PatientPage::KeepUpdateEnabled()
{
    SetUpdateEnabled(true);
    m_update.FieldChanged();
}

// Records the change first, then copies m_update.Enabled() onto the button, so m_update alone
// decides the button's state after each edit.
void PatientPage::FieldChanged()
{
    m_update.FieldChanged();
    cmdSavePxDetails->setEnabled(m_update.Enabled());
}
