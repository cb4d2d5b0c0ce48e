/*
 * Hosts a LensEditorShell in a modal Qt dialog: the shell makes every decision, and this window
 * only lays out the controls and mirrors state between them and the shell. Every event handler
 * goes through Run, which calls ReadForm, then one shell operation, then ShowPanel and ShowForm,
 * and finally closes the dialog once the shell has set Closed. Layout positions are given in twips
 * and turned into pixels by Place. The three fluorescein picture boxes are bound to the shell's
 * Picture hooks, so the shell's draw and clear steps reach this window's pictures. The mouse
 * handlers and the Flat and Steep buttons act on the same shared Handle.
 */
#include "editors/LensEditorWindow.h"

#include "editors/LensEditorShell.h"
#include "spinex1/Spinex1.h"
#include "topography/views/ColourMaps.h"
#include "topography/views/Fluorescein.h"
#include "topography/views/MapViews.h"
#include "topography/views/PictureBox.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

// Place divides every coordinate by this value with integer division, so any remainder is dropped.
constexpr int TwipsPerPixel = 15;
const QColor TearBackground(0xC0, 0xC0, 0xC0);

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Rebuilds the list only when its items differ from those already shown, so the refresh after
// every Run does not clear an unchanged list.
void ShowCombo(QComboBox* combo, const std::vector<std::string>& items, const std::string& text)
{
    QStringList list;
    for (const std::string& item : items)
        list << Q(item);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    // Blocks the combo's signals while it is refilled and its text is set, so the refresh does not
    // report its own changes as events.
    const QSignalBlocker block(combo);
    if (shown != list) {
        combo->clear();
        combo->addItems(list);
    }
    // The edit text is set even when it is not one of the items. This lets a stored lens's
    // material show although the list lacks it.
    combo->setEditText(Q(text));
}

QComboBox* MakeCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // The text may name a material that is not in the list, as a stored lens can.
    combo->setEditable(true);
    // With a read-only line and NoInsert, the user can pick only listed items, while the shell can
    // still show any text.
    combo->lineEdit()->setReadOnly(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

} // namespace

LensEditorWindow::LensEditorWindow(QWidget* parent) : QDialog(parent)
{
    // The window has a title bar but no system buttons, so it closes only through the shell, via
    // Cancel, Save or the Escape key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
}

// Escape goes to the shell's Cancel and not to QDialog::reject. The dialog closes only if that
// operation sets Closed.
void LensEditorWindow::reject()
{
    Run([this] { Shell().CancelLensEdit(); });
}

// The shell loads the lens first, and only then are the panel and form mirrored from its state.
void LensEditorWindow::Open()
{
    Shell().OpenLensEditor();
    ShowPanel();
    ShowForm();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres the dialog on the primary screen. For example, a 1920-px-wide screen and a
        // 600-px-wide dialog give x = 660.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void LensEditorWindow::Run(const std::function<void()>& op)
{
    // The form is read before the operation so that the operation sees the values the user last
    // set in the boxes.
    ReadForm();
    op();
    ShowPanel();
    ShowForm();
    if (Shell().Closed) {
        hide();
        // Every close ends with Accepted, including one that comes from Cancel.
        done(QDialog::Accepted);
    }
}

void LensEditorWindow::Place(QWidget* w, int left, int top, int width, int height)
{
    // For example, left 3150, top 960 and width 825 become 210, 64 and 55 px.
    w->setGeometry(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel);
}

QLabel* LensEditorWindow::AddLabel(const QString& text, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, this);
    Place(label, left, top, width, height);
    return label;
}

Spinex1* LensEditorWindow::AddBox(const EditorBox& box, int left, int top, bool isSigned, int width)
{
    auto* spx = new Spinex1(this);
    spx->SetMin(box.min);
    spx->SetMax(box.max);
    spx->SetIncrement(box.increment);
    spx->SetDecimalPlaces(box.decimals);
    spx->SetSigned(isSigned);
    spx->SetLocked(true);
    spx->SetValue(box.value);
    spx->SetEnabled(box.enabled);
    spx->setVisible(box.visible);
    // The height of 300 twips gives every box 20 px.
    Place(spx, left, top, width, 300);
    return spx;
}

void LensEditorWindow::ShowBox(Spinex1* w, const EditorBox& box)
{
    if (w->Value() != box.value)
        w->SetValue(box.value);
    // A blank box shows empty text even though it still holds a value. Because the text is cleared
    // after SetValue, the box stays empty.
    if (box.blank)
        w->SetText(QString());
    w->setVisible(box.visible);
    w->SetEnabled(box.enabled);
}

void LensEditorWindow::ReadColumn(const std::array<Spinex1*, 5>& boxes, std::array<EditorBox, 5>& values)
{
    // Copies only the values back from the boxes. Limits, visibility and enabled state stay as the
    // shell set them. Both arrays are indexed in step.
    for (std::size_t k = 0; k < boxes.size(); ++k)
        values[k].value = boxes[k]->Value();
}

void LensEditorWindow::ShowColumn(const std::array<Spinex1*, 5>& boxes, const std::array<EditorBox, 5>& values)
{
    for (std::size_t k = 0; k < boxes.size(); ++k)
        ShowBox(boxes[k], values[k]);
}

void LensEditorWindow::BuildPatientPanel(const QString& readingAddCaption)
{
    lblPxEye = AddLabel(QStringLiteral("PATIENT / EYE"), 1800, 240, 5300);
    QFont bold = lblPxEye->font();
    bold.setBold(true);
    lblPxEye->setFont(bold);

    // Left edges, in twips, of the four value columns. The flat, steep, spectacle and ocular rows
    // share them.
    const int columns[] = {3150, 4140, 5190, 6240};
    const char* heads[] = {"Radius", "Eccent.", "p-value", "Shape Factor"};
    const char* subHeads[] = {"", "e", "p = 1-e^2", "SF = e^2"};
    for (int i = 0; i < 4; ++i) {
        AddLabel(QString::fromLatin1(heads[i]), columns[i], 540, 1300);
        AddLabel(QString::fromLatin1(subHeads[i]), columns[i], 750, 1300);
    }
    auto sunken = [this](int left, int top) {
        QLabel* label = AddLabel(QString(), left, top, 825, 255);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    AddLabel(QStringLiteral("Sim K, Flat:"), 1860, 960);
    lblFlatR = sunken(columns[0], 960);
    lblFlatE = sunken(columns[1], 960);
    lblFlatP = sunken(columns[2], 960);
    lblFlatSF = sunken(columns[3], 960);
    AddLabel(QStringLiteral("Sim K, Steep:"), 1860, 1230);
    lblSteepR = sunken(columns[0], 1230);
    lblSteepE = sunken(columns[1], 1230);
    lblSteepP = sunken(columns[2], 1230);
    lblSteepSF = sunken(columns[3], 1230);
    optUnitsRadius[0] = new QRadioButton(QStringLiteral("mm"), this);
    Place(optUnitsRadius[0], columns[0], 1530, 900, 240);
    optUnitsRadius[1] = new QRadioButton(QStringLiteral("D"), this);
    Place(optUnitsRadius[1], columns[0], 1740, 900, 240);
    // The mm option starts checked, which matches UnitsDioptres starting false.
    optUnitsRadius[0]->setChecked(true);

    AddLabel(QStringLiteral("Spectacle Rx:"), 1860, 2040);
    lblRxSph = sunken(columns[0], 2040);
    AddLabel(QStringLiteral("/"), 4000, 2040, 120);
    lblRxCyl = sunken(columns[1], 2040);
    AddLabel(QStringLiteral("\u00d7"), 5000, 2040, 150);
    lblRxAxis = sunken(columns[2], 2040);
    AddLabel(QStringLiteral("@"), 6060, 2040, 150);
    lblBVD = sunken(columns[3], 2040);
    // ShowPanel overwrites this text with the panel's BVD text.
    lblBVD->setText(QStringLiteral("12mm"));
    AddLabel(QStringLiteral("Ocular Rx:"), 1860, 2310);
    lblOcSph = sunken(columns[0], 2310);
    lblOcCyl = sunken(columns[1], 2310);
    lblOcAxis = sunken(columns[2], 2310);

    // A long caption reaches left into the margin and ends beside its box, so it shows whole.
    const bool wide = readingAddCaption.size() > 14;
    // For example, a 20-character caption starts at 240 with width 3150 - 60 - 240 = 2850, so it
    // ends 60 twips before its box. A short caption gets width 1300 at 1860.
    QLabel* readingAdd = AddLabel(readingAddCaption, wide ? 240 : 1860, 2730, wide ? columns[0] - 60 - 240 : 1300);
    if (wide)
        readingAdd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblReadingAdd = sunken(columns[0], 2730);
    chkMakeMonovision = new QCheckBox(QStringLiteral("Incorporate for monovision"), this);
    Place(chkMakeMonovision, 4140, 2730, 3000, 255);
    QLabel* monoCaption = AddLabel(QStringLiteral("Monovision Rx:"), 1860, 3000);
    lblMonoOcSph = AddLabel(QString(), columns[0], 3000, 825);
    lblMonoSlash = AddLabel(QStringLiteral("/"), 4000, 3000, 120);
    lblMonoOcCyl = AddLabel(QString(), columns[1], 3000, 825);
    lblMonoX = AddLabel(QStringLiteral("\u00d7"), 5000, 3000, 150);
    lblMonoOcAxis = AddLabel(QString(), columns[2], 3000, 825);
    // Designs without monovision never show the checkbox or the monovision row. ShowPanel also
    // skips them for these designs.
    if (!Shell().HasMonovision()) {
        for (QWidget* w : std::initializer_list<QWidget*>{chkMakeMonovision, monoCaption, lblMonoOcSph, lblMonoSlash,
                                                          lblMonoOcCyl, lblMonoX, lblMonoOcAxis})
            w->hide();
    }
}

void LensEditorWindow::BuildMaterialBoxes(int matTop, int tintTop)
{
    AddLabel(QStringLiteral("Material ........"), 1860, matTop, 2000);
    cmbMat = MakeCombo(this);
    Place(cmbMat, 3990, matTop, 3000, 315);
    AddLabel(QStringLiteral("Tint ..............."), 1860, tintTop, 2000);
    cmbTint = MakeCombo(this);
    Place(cmbTint, 3990, tintTop, 3000, 315);
}

void LensEditorWindow::BuildButtons(const QString& saveCaption, bool inOneRow)
{
    cmdEditApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdEditOK = new QPushButton(saveCaption, this);
    cmdEditClose = new QPushButton(QStringLiteral("Cancel"), this);
    // Places the three buttons side by side at 9060, or else stacked 420 twips apart with Cancel
    // at the bottom.
    if (inOneRow) {
        Place(cmdEditApply, 1860, 9060, 1355, 345);
        Place(cmdEditOK, 3360, 9060, 1355, 345);
        Place(cmdEditClose, 4860, 9060, 1355, 345);
    } else {
        Place(cmdEditApply, 1860, 8220, 1355, 345);
        Place(cmdEditOK, 1860, 8640, 1355, 345);
        Place(cmdEditClose, 1860, 9060, 1355, 345);
    }
}

void LensEditorWindow::BuildPictures(int left, int top, int tearTop, QColor fluBackground)
{
    picFluUnder = new PictureBox(this, fluBackground);
    picFluUnder->setObjectName(QStringLiteral("picFluUnder"));
    Place(picFluUnder, left, top, 6720, 6720);
    // Both pictures share one rectangle. Raising picFlu puts it on top, so it receives the mouse
    // events.
    picFlu = new PictureBox(this, fluBackground);
    picFlu->setObjectName(QStringLiteral("picFlu"));
    Place(picFlu, left, top, 6720, 6720);
    picFlu->raise();
    connect(picFlu, &PictureBox::MouseDown, this, &LensEditorWindow::picFlu_MouseDown);
    connect(picFlu, &PictureBox::MouseMove, this, &LensEditorWindow::picFlu_MouseMove);
    connect(picFlu, &PictureBox::MouseUp, this, [this] { picFlu_MouseUp(); });
    picTearLayer = new PictureBox(this, TearBackground);
    picTearLayer->setObjectName(QStringLiteral("picTearLayer"));
    Place(picTearLayer, left, tearTop, 6750, 3180);
    AddLabel(QStringLiteral("View tear"), left - 1400, tearTop + 300, 1300);
    AddLabel(QStringLiteral("layer along"), left - 1400, tearTop + 540, 1300);
    cmdFlat = new QPushButton(QStringLiteral("Flat"), this);
    Place(cmdFlat, left - 1400, tearTop + 900, 1100, 345);
    cmdSteep = new QPushButton(QStringLiteral("Steep"), this);
    Place(cmdSteep, left - 1400, tearTop + 1320, 1100, 345);
    // The pictures are cleared before the hooks are bound. After that, the shell's DrawPicture and
    // ClearPicture call back into this window.
    ClearLensPicture();
    Shell().Picture.draw = [this] { DrawLensPicture(); };
    Shell().Picture.clear = [this] { ClearLensPicture(); };
}

void LensEditorWindow::WireShellEvents(bool tintClick)
{
    LensEditorShell& s = Shell();
    // Both unit buttons share one handler, which passes whether "D" is checked. Clicking "mm"
    // therefore passes false.
    for (QRadioButton* opt : optUnitsRadius)
        connect(opt, &QRadioButton::clicked, this,
                [this, &s] { Run([&] { s.ToggleRadiusUnits(optUnitsRadius[1]->isChecked()); }); });
    connect(cmbMat, &QComboBox::activated, this, [this, &s](int i) {
        Run([&] {
            // activated fires only on a user choice. The item's text is stored in MatText before
            // SelectMaterial, which reads it.
            s.MatText = cmbMat->itemText(i).toStdString();
            s.SelectMaterial();
        });
    });
    // Without tintClick, choosing a tint starts no shell operation.
    if (tintClick) {
        connect(cmbTint, &QComboBox::activated, this, [this, &s](int i) {
            Run([&] {
                s.TintText = cmbTint->itemText(i).toStdString();
                s.SelectTint();
            });
        });
    }
    connect(chkMakeMonovision, &QCheckBox::clicked, this, [this, &s](bool on) { Run([&] { s.ToggleMonovision(on); }); });
    connect(cmdEditApply, &QPushButton::clicked, this, [this, &s] { Run([&] { s.ApplyLensEdit(); }); });
    connect(cmdEditOK, &QPushButton::clicked, this, [this, &s] { Run([&] { s.SaveEditedLens(); }); });
    connect(cmdEditClose, &QPushButton::clicked, this, [this, &s] { Run([&] { s.CancelLensEdit(); }); });
    WireMeridianButtons();
}

void LensEditorWindow::WireMeridianButtons()
{
    LensEditorShell& s = Shell();
    // Flat and Steep do nothing until the fluorescein picture is drawn. They bypass Run because
    // they change only the pictures and Handle, not the shell's form.
    connect(cmdFlat, &QPushButton::clicked, this, [this, &s] {
        if (!s.FluoresceinDrawn)
            return;
        HandleToFlatMeridian(picFlu->Pic(), picFluUnder->Pic(), picTearLayer->Pic(), Handle);
        RefreshPictures();
    });
    connect(cmdSteep, &QPushButton::clicked, this, [this, &s] {
        if (!s.FluoresceinDrawn)
            return;
        HandleToSteepMeridian(picFlu->Pic(), picFluUnder->Pic(), picTearLayer->Pic(), Handle);
        RefreshPictures();
    });
}

void LensEditorWindow::ShowPanel()
{
    const LensEditorShell& s = Shell();
    const PatientPanelTexts& p = s.Panel;
    lblPxEye->setText(Q(p.PxEye));
    // The buttons are updated before the early return, so the orthokeratology windows still follow
    // ApplyEnabled and SaveEnabled.
    cmdEditApply->setEnabled(s.ApplyEnabled);
    cmdEditOK->setEnabled(s.SaveEnabled);
    if (!lblFlatR)
        return; // the orthokeratology windows show only the name
    lblFlatR->setText(Q(p.FlatR));
    lblFlatE->setText(Q(p.FlatE));
    lblFlatP->setText(Q(p.FlatP));
    lblFlatSF->setText(Q(p.FlatSF));
    lblSteepR->setText(Q(p.SteepR));
    lblSteepE->setText(Q(p.SteepE));
    lblSteepP->setText(Q(p.SteepP));
    lblSteepSF->setText(Q(p.SteepSF));
    lblRxSph->setText(Q(p.RxSph));
    lblRxCyl->setText(Q(p.RxCyl));
    lblRxAxis->setText(Q(p.RxAxis));
    lblBVD->setText(Q(p.BVD));
    lblOcSph->setText(Q(p.OcSph));
    lblOcCyl->setText(Q(p.OcCyl));
    lblOcAxis->setText(Q(p.OcAxis));
    lblReadingAdd->setText(Q(p.ReadingAdd));
    if (s.HasMonovision()) {
        chkMakeMonovision->setChecked(s.MonovisionTicked);
        lblMonoOcSph->setText(Q(p.MonoOcSph));
        lblMonoOcCyl->setText(Q(p.MonoOcCyl));
        lblMonoOcAxis->setText(Q(p.MonoOcAxis));
        // The "/" and "×" labels show and hide together with the monovision values.
        for (QLabel* label : {lblMonoOcSph, lblMonoOcCyl, lblMonoOcAxis, lblMonoSlash, lblMonoX})
            label->setVisible(p.MonoVisible);
    }
    ShowCombo(cmbMat, s.MatItems, s.MatText);
    ShowCombo(cmbTint, s.TintItems, s.TintText);
}

void LensEditorWindow::DrawLensPicture()
{
    ShowFluorescein(true, picFlu->Pic(), picFluUnder->Pic(), picTearLayer->Pic(), Handle, false);
    // All three boxes are refreshed because the drawing writes to each of them.
    RefreshPictures();
}

void LensEditorWindow::ClearLensPicture()
{
    picFlu->Cls();
    picFluUnder->Cls();
    picTearLayer->Cls();
    // Besides the three pictures, picFlu's Tag is emptied too.
    picFlu->Pic().Tag.clear();
}

void LensEditorWindow::RefreshPictures()
{
    for (PictureBox* p : {picFlu, picFluUnder, picTearLayer})
        p->Refresh();
}

void LensEditorWindow::picFlu_MouseDown(float x, float y)
{
    // Starts a possible drag of the shared Handle from the pressed point.
    FluoresceinMouseDown(x, y, picFlu->Pic(), Handle);
}

// The read-out follows the pointer with or without a press; the handle only while dragged.
void LensEditorWindow::picFlu_MouseMove(float x, float y)
{
    // picFluUnder is not refreshed here, only the top picture and the tear layer.
    FluoresceinMouseMove(x, y, picFlu->Pic(), picFluUnder->Pic(), picTearLayer->Pic(), Handle);
    picFlu->Refresh();
    picTearLayer->Refresh();
}

void LensEditorWindow::picFlu_MouseUp()
{
    // Releasing the button ends the Handle drag, so later moves only update the read-out.
    HandleMouseUp(Handle);
}
