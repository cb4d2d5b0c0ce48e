/*
 * Builds the fixed-size orthokeratology lens window and binds its controls to an OrthoKEditor,
 * which makes every decision. Positions and sizes are in twips, passed to Place and the Add
 * helpers, and the window's own size is its twip size over 15. Each event runs one editor
 * operation through Run. ReadForm copies box values into the editor's EditorBox fields, and
 * ShowForm copies the editor's state back into visibility, layout, texts and focus. One class
 * serves the overnight and Velora OK lenses, which differ in captions, colour, title and a
 * clickable secondary caption.
 */
#include "editors/OrthoKEditorWindow.h"

#include "spinex1/Spinex1.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {
// Zone row k sits at 1800 + 360·k twips, so the fifth row (k = 4) is at 3240.
constexpr int FirstRowTop = 1800;
constexpr int RowHeight = 360;
// Left of the curve columns (radius, steep radius, diameter), leaving the row captions
// beside them room for their whole text.
constexpr int GridLeft = 3600;

// A flat push button serves as a clickable text link for the help panels.
QPushButton* FlatButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    return button;
}
} // namespace

OrthoKEditorWindow::OrthoKEditorWindow(bool veloraOK, QWidget* parent) : LensEditorWindow(parent), m_editor(veloraOK)
{
    setWindowTitle(veloraOK ? QStringLiteral("Edit Lens > VeloraOK") : QStringLiteral("Edit Velora OK"));
    // 15255 by 9990 twips over 15 gives 1017 by 666 pixels.
    setFixedSize(15255 / 15, 9990 / 15);
    lblPxEye = AddLabel(QStringLiteral("PATIENT / EYE"), 1800, 240, 5300);
    QFont bold = lblPxEye->font();
    bold.setBold(true);
    lblPxEye->setFont(bold);
    BuildRows();
    BuildReadOuts();
    BuildButtons(QStringLiteral("OK"), !veloraOK);
    // The Velora OK window draws in navy and the overnight one in black.
    BuildPictures(8490, 30, 6780, veloraOK ? QColor(0x00, 0x00, 0x80) : QColor(Qt::black));
    BuildHelp();
    WireEvents();
}

void OrthoKEditorWindow::BuildRows()
{
    const OrthoKEditor& e = m_editor;
    // Ends beside its box; the caption's start reaches into the left margin.
    AddLabel(QStringLiteral("Number of back surface radii:"), 240, 720, 4560 - 60 - 240)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption above, 4260 wide from 240, ends 60 twips short of this box at 4560. Its spin
    // button is hidden because the editor keeps the box disabled.
    spxN = AddBox(e.spxN, 4560, 720, false, 800);
    spxN->SetSpinButtonVisible(false);
    chkToricPeriphery = new QCheckBox(QStringLiteral("Toric periphery"), this);
    Place(chkToricPeriphery, 1860, 1080, 2400, 300);
    // Column heads: r flat over the radius column, r steep over the steep column, and the diameter
    // sign at 2460, which ShowForm moves when the steep column is hidden.
    AddLabel(QStringLiteral("r"), GridLeft, 1440, 300);
    AddLabel(QStringLiteral("flat"), GridLeft + 250, 1440, 600);
    Label1 = AddLabel(QStringLiteral("r"), GridLeft + 1110, 1440, 300);
    lblSteep = AddLabel(QStringLiteral("steep"), GridLeft + 1360, 1440, 600);
    Label30 = AddLabel(QStringLiteral("\u2300"), GridLeft + 2460, 1440, 300);
    // The overnight window has captions for only three rows; rows 4 and 5 get empty ones.
    const QStringList captions = e.VeloraOK()
                                     ? QStringList{QStringLiteral("Base curve:"), QStringLiteral("Reverse curve:"),
                                                   QStringLiteral("Intermediate:"), QStringLiteral("Secondary:"),
                                                   QStringLiteral("Peripheral:")}
                                     : QStringList{QStringLiteral("Base curve:"), QStringLiteral("Reverse curve:"),
                                                   QStringLiteral("Alignment curve:"), QString(), QString()};
    if (e.VeloraOK())
        AddLabel(QStringLiteral("Curves"), 1860, 1440, 1200);
    for (int k = 0; k < OrthoKEditor::Rows; ++k) {
        const int top = FirstRowTop + k * RowHeight;
        QLabel* caption = AddLabel(captions[k], 1860, top, GridLeft - 1860);
        // On Velora OK the fourth caption is kept as Label8, the caption the user can click to
        // hide.
        if (k == 3 && e.VeloraOK())
            Label8 = caption;
        // Offsets from GridLeft: radius 0, × 980, steep 1110, colon 2025, diameter 2160, each box
        // 950 wide.
        spxR[k] = AddBox(e.spxR[k], GridLeft, top, false, 950);
        lblX[k] = AddLabel(QStringLiteral("\u00d7"), GridLeft + 980, top, 120);
        spxRS[k] = AddBox(e.spxRS[k], GridLeft + 1110, top, false, 950);
        lblColon[k] = AddLabel(QStringLiteral(":"), GridLeft + 2025, top, 120);
        spxD[k] = AddBox(e.spxD[k], GridLeft + 2160, top, false, 950);
        for (Spinex1* box : {spxR[k], spxRS[k], spxD[k]})
            box->SetLocked(false);
    }
    // Zone 1 radii come from the compression factor, so their spin buttons are hidden.
    spxR[0]->SetSpinButtonVisible(false);
    spxRS[0]->SetSpinButtonVisible(false);
}

void OrthoKEditorWindow::BuildReadOuts()
{
    // 240 twips below the last zone row: 1800 + 5·360 + 240 = 3840; the compression row is 420
    // lower, at 4260.
    const int top = FirstRowTop + OrthoKEditor::Rows * RowHeight + 240;
    AddLabel(QStringLiteral("ATLT:"), 1860, top, GridLeft - 1860);
    lblATLT = AddLabel(QString(), GridLeft, top, 950);
    lblATLT->setFrameStyle(QFrame::Box);
    lblATLT->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddLabel(QStringLiteral("microns"), GridLeft + 1030, top, 800);
    // The help links open the grey panel through the editor's help operations.
    lblWhatIsATLT = FlatButton(QStringLiteral("?"), this);
    lblWhatIsATLT->setToolTip(QStringLiteral("What is 'ATLT'?"));
    Place(lblWhatIsATLT, GridLeft + 1850, top, 300, 300);
    AddLabel(QStringLiteral("'Compression' :"), 1860, top + 420, GridLeft - 1860);
    spxCompressionFactor = AddBox(m_editor.spxCompressionFactor, GridLeft, top + 420, true, 950);
    AddLabel(QStringLiteral("D"), GridLeft + 1030, top + 420, 200);
    Label7 = FlatButton(QStringLiteral("?"), this);
    Label7->setToolTip(QStringLiteral("What is 'Compression'?"));
    Place(Label7, GridLeft + 1850, top + 420, 300, 300);
}

void OrthoKEditorWindow::BuildHelp()
{
    // One grey panel holds both explanations at the same place; the editor's flags decide which
    // one shows and where.
    picInfo = new QFrame(this);
    picInfo->setAutoFillBackground(true);
    QPalette grey = picInfo->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    grey.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    picInfo->setPalette(grey);
    Place(picInfo, 0, 0, 3255, 2565);
    // The ATLT text is a flat button so that clicking it hides it through HideATLTHelp.
    lblExplainATLT = FlatButton(
        QStringLiteral("ATLT is Apical Tear Layer Thickness, the clearance between the back surface of the lens and "
                       "the apex of the cornea. Use the reverse curve to alter the ATLT. Reducing the ATLT can correct "
                       "under-corrections. Increasing the ATLT will correct over-corrections. Rule of thumb 5 microns "
                       "= 0.25 dioptres."),
        picInfo);
    lblExplainComp = new QLabel(
        QStringLiteral("The 'compression factor', also known as the 'Jessen factor' is the additional amount by which "
                       "the base curve is increased over and above the calculated value based on the patient's "
                       "spectacle prescription. It is measured indioptres. Use this control to adjust the base curve; "
                       "this will also have a significant impact on the ATLT. Making the value more negative will "
                       "increase the base curve radius."),
        picInfo);
    lblExplainComp->setWordWrap(true);
    QFont small = lblExplainComp->font();
    // Smaller type so the long texts fit their 3135 by 2000 area.
    small.setPointSizeF(7.5);
    lblExplainComp->setFont(small);
    for (QWidget* text : std::initializer_list<QWidget*>{lblExplainATLT, lblExplainComp})
        Place(text, 60, 90, 3135, 2000);
    // A flat button shows its text on one line: the panel's text wraps in a label inside it.
    auto* atltText = new QLabel(lblExplainATLT->text(), lblExplainATLT);
    atltText->setWordWrap(true);
    atltText->setFont(small);
    // Covers the whole button and lets clicks pass through, so they still reach HideATLTHelp.
    atltText->setGeometry(lblExplainATLT->rect());
    atltText->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button's own text is cleared, or it would show on one line behind the wrapped label.
    lblExplainATLT->setText(QString());
    // The panel's OK hides the whole panel through HideOrthoHelp.
    Command1 = new QPushButton(QStringLiteral("OK"), picInfo);
    Place(Command1, 1100, 2130, 1000, 345);
    // Hidden at start; ShowForm shows it from InfoShown.
    picInfo->hide();
}

void OrthoKEditorWindow::WireEvents()
{
    // The lambdas hold the editor by reference; it is a member, so it lives as long as the window
    // and its connections.
    OrthoKEditor& e = m_editor;
    connect(cmdEditApply, &QPushButton::clicked, this, [this, &e] { Run([&] { e.ApplyLensEdit(); }); });
    connect(cmdEditOK, &QPushButton::clicked, this, [this, &e] { Run([&] { e.SaveEditedLens(); }); });
    connect(cmdEditClose, &QPushButton::clicked, this, [this, &e] { Run([&] { e.CancelLensEdit(); }); });
    connect(chkToricPeriphery, &QCheckBox::clicked, this,
            [this, &e](bool on) { Run([&] { e.ToggleToricPeriphery(on); }); });
    connect(spxCompressionFactor, &Spinex1::Spin, this, [this, &e] { Run([&] { e.ApplyCompressionFactor(); }); });
    connect(spxN, &Spinex1::Spin, this, [this, &e] { Run([&] { e.ChangeZoneCount(); }); });
    for (int k = 0; k < OrthoKEditor::Rows; ++k) {
        // Radius and steep spins recompute the lens, while a diameter spin only clears the
        // picture.
        connect(spxR[k], &Spinex1::Spin, this, [this, &e] { Run([&] { e.ApplyOnSpin(); }); });
        connect(spxRS[k], &Spinex1::Spin, this, [this, &e] { Run([&] { e.ApplyOnSpin(); }); });
        connect(spxD[k], &Spinex1::Spin, this, [this, &e] { Run([&] { e.SpinDiameter(); }); });
    }
    WireMeridianButtons();
    // Only the Velora OK window has Label8, so only it gets the filter.
    if (Label8)
        Label8->installEventFilter(this);
    connect(Label7, &QPushButton::clicked, this, [this, &e] { Run([&] { e.ShowCompressionHelp(); }); });
    connect(lblWhatIsATLT, &QPushButton::clicked, this, [this, &e] { Run([&] { e.ShowATLTHelp(); }); });
    connect(Command1, &QPushButton::clicked, this, [this, &e] { Run([&] { e.HideOrthoHelp(); }); });
    connect(lblExplainATLT, &QPushButton::clicked, this, [this, &e] { Run([&] { e.HideATLTHelp(); }); });
}

bool OrthoKEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label8 && event->type() == QEvent::MouseButtonPress) {
        Run([this] { m_editor.HideSecondaryLabel(); });
        // The press is consumed so the label handles it no further.
        return true;
    }
    return LensEditorWindow::eventFilter(watched, event);
}

void OrthoKEditorWindow::ReadForm()
{
    OrthoKEditor& e = m_editor;
    // Only values flow back; visibility and ranges stay the editor's.
    e.spxN.value = spxN->Value();
    ReadColumn(spxR, e.spxR);
    ReadColumn(spxRS, e.spxRS);
    ReadColumn(spxD, e.spxD);
    e.spxCompressionFactor.value = spxCompressionFactor->Value();
}

void OrthoKEditorWindow::ShowForm()
{
    const OrthoKEditor& e = m_editor;
    // Layout follows the tick: without the steep column the colon and diameter move left into its
    // place.
    const bool steep = e.ToricTickedBox;
    ShowBox(spxN, e.spxN);
    chkToricPeriphery->setChecked(steep);
    Label1->setVisible(steep);
    lblSteep->setVisible(steep);
    // At 2460 with the steep column and 1410 without.
    Place(Label30, GridLeft + (steep ? 2460 : 1410), 1440, 300, 255);
    ShowColumn(spxR, e.spxR);
    ShowColumn(spxRS, e.spxRS);
    ShowColumn(spxD, e.spxD);
    for (int k = 0; k < OrthoKEditor::Rows; ++k) {
        const int top = FirstRowTop + k * RowHeight;
        // The × and colon follow the visibility of the box to their right.
        lblX[k]->setVisible(e.spxRS[k].visible);
        lblColon[k]->setVisible(e.spxD[k].visible);
        // The colon moves from 2025 to 960 and the diameter from 2160 to 1110, the steep column's
        // own position.
        Place(lblColon[k], GridLeft + (steep ? 2025 : 960), top, 120, 255);
        Place(spxD[k], GridLeft + (steep ? 2160 : 1110), top, 950, 300);
    }
    ShowBox(spxCompressionFactor, e.spxCompressionFactor);
    lblATLT->setText(QString::fromStdString(e.ATLTText));
    if (Label8)
        Label8->setVisible(e.SecondaryLabelShown);
    picInfo->setVisible(e.InfoShown);
    // Moved each time, so the panel goes where the last help button put it.
    Place(picInfo, e.InfoLeft, e.InfoTop, 3255, 2565);
    lblExplainATLT->setVisible(e.ExplainATLTShown);
    lblExplainComp->setVisible(e.ExplainCompShown);
    // Raised so the panel covers the boxes it overlaps.
    picInfo->raise();
    // Only a diameter fault moves focus, and only when its row index lies within the five boxes.
    if (e.RangeError && e.FaultKind == "diam" && e.FaultRow >= 0 && e.FaultRow < OrthoKEditor::Rows)
        spxD[static_cast<std::size_t>(e.FaultRow)]->setFocus();
}
