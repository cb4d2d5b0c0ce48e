/*
 * Runs the link window. Locate fills each row from LocateTopographers, each row's install button
 * writes one link, and a manual section writes either link into a folder the user picks. Positions
 * are given in twips and turned into pixels by Px. A scout.ini write reports at once. A
 * LinkSettings write is checked again after CheckDelayMs by CheckLater, which allows one pending
 * check at a time and shows frmLinkFail through m_showModal if the file is not found. Waiting
 * reports that a check is pending.
 */
#include "import/links/frmLinkToTopographer.h"

#include "common/UiServices.h"
#include "import/links/LinkRows.h"
#include "import/links/TopographerLinks.h"
#include "import/links/WindowsPaths.h"
#include "import/links/frmLinkFail.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Fifteen twips per pixel, with the remainder dropped: Px(345) is 23 and Px(15045) is 1003.
constexpr int Twips = 15;
int Px(int twips)
{
    return twips / Twips;
}

enum class Mark { Tick, Cross, Success, Fail };

QPixmap MarkPicture(Mark mark)
{
    // Drawn at run time into a transparent 16 by 16 picture: tick and cross as 3-pixel strokes,
    // success and fail as filled discs.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(0, 150, 60);
    const QColor red(200, 30, 30);
    switch (mark) {
    case Mark::Tick:
        p.setPen(QPen(green, 3));
        p.drawPolyline(QPolygonF({QPointF(2, 9), QPointF(6, 13), QPointF(14, 3)}));
        break;
    case Mark::Cross:
        p.setPen(QPen(red, 3));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        break;
    case Mark::Success:
    case Mark::Fail:
        p.setPen(Qt::NoPen);
        p.setBrush(mark == Mark::Success ? green : red);
        p.drawEllipse(1, 1, 14, 14);
        break;
    }
    return picture;
}

QLabel* MarkLabel(QWidget* parent, Mark mark, const QString& name, int leftTwips, int topTwips)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(MarkPicture(mark));
    label->setGeometry(Px(leftTwips), Px(topTwips), 16, 16);
    // Every mark starts hidden; Locate and ShowRowResult choose which ones show.
    label->hide();
    return label;
}

QLabel* TextLabel(QWidget* parent, const QString& text, const QString& name, int leftTwips, int topTwips)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(Px(leftTwips), Px(topTwips));
    label->adjustSize();
    return label;
}

QPushButton* Button(QWidget* parent, const QString& text, const QString& name, int leftTwips, int topTwips,
                    int widthTwips)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With autoDefault off, Enter does not press whichever button has focus.
    b->setAutoDefault(false);
    b->setGeometry(Px(leftTwips), Px(topTwips), Px(widthTwips), Px(345));
    return b;
}

void Rule(QWidget* parent, int topTwips)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(Px(120), Px(topTwips), Px(14760), 2);
}

// Indexed by row number, so entry i names row i's install button and location label.
const char* const ButtonNames[5] = {"cmdInstallKer", "cmdMed432", "cmdMed464", "cmdMed532", "cmdMed564"};
const char* const LocationNames[5] = {"lblKerLocation", "lblMed4Location32", "lblMed4Location64", "lblMed5Location32",
                                      "lblMed5Location64"};

} // namespace

// With no showModal function given, notices run with exec(); a caller may pass its own way of
// showing them.
frmLinkToTopographer::frmLinkToTopographer(QWidget* parent, std::function<void(QDialog&)> showModal)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_showModal(showModal ? std::move(showModal) : [](QDialog& d) { d.exec(); })
{
    setObjectName(QStringLiteral("frmLinkToTopographer"));
    setWindowTitle(QStringLiteral("Link To Keratron and Medmont Topographers"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QFont face(QStringLiteral("Liberation Sans"));
    face.setPointSizeF(8.25);
    setFont(face);
    setFixedSize(Px(15045), Px(9360));

    cmdLocateTopographers =
        Button(this, QStringLiteral("Locate Installed Topographers"), QStringLiteral("cmdLocateTopographers"), 1140,
               600, 3600);
    connect(cmdLocateTopographers, &QPushButton::clicked, this, [this] { Locate(); });

    // Each row is built from LinkRows()[i]. The heading sits 300 twips (20 px) above the marks,
    // and the tick and cross share one spot. The location, the install button and the result
    // widgets stay hidden until Locate or an install shows them.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LinkRow& r = LinkRows()[i];
        const QString suffix = QString::fromLatin1(r.suffix);
        Row& row = rows[i];
        if (r.heading)
            TextLabel(this, QString::fromLatin1(r.heading), QStringLiteral("lblHeading") + suffix, 1620,
                      r.markTop - 300);
        row.imgTick = MarkLabel(this, Mark::Tick, QStringLiteral("imgTick") + suffix, 1140, r.markTop);
        row.imgCross = MarkLabel(this, Mark::Cross, QStringLiteral("imgCross") + suffix, 1140, r.markTop);
        row.location = TextLabel(this, QString::fromLatin1(r.locationText), QString::fromLatin1(LocationNames[i]),
                                 1620, r.markTop + 30);
        row.location->hide();
        row.install = Button(this, QString::fromLatin1(r.buttonText), QString::fromLatin1(ButtonNames[i]), 6600,
                             r.markTop - 45, 3900);
        row.install->hide();
        row.imgSuccess = MarkLabel(this, Mark::Success, QStringLiteral("imgSuccess") + suffix, 10830, r.installTop);
        row.imgFail = MarkLabel(this, Mark::Fail, QStringLiteral("imgFail") + suffix, 10830, r.installTop);
        row.lblIsDone = TextLabel(this, QString(), QStringLiteral("lblIsDone") + suffix, 11460, r.installTop + 15);
        row.lblIsDone->hide();
        // i is captured by value, so each button installs its own row.
        connect(row.install, &QPushButton::clicked, this, [this, i] { InstallRow(i); });
    }
    for (int top : {2640, 4500, 6030})
        Rule(this, top);

    TextLabel(this, QStringLiteral("Navigate to the folder in which to install a link:"),
              QStringLiteral("lblManualHeading"), 1620, 6300);
    Command4 = Button(this, QStringLiteral("?"), QStringLiteral("Command4"), 1140, 6660, 375);
    Command2 = Button(this, QStringLiteral("..."), QStringLiteral("Command2"), 1620, 6660, 600);
    lblManualLocation = TextLabel(this, QString(), QStringLiteral("lblManualLocation"), 2400, 6720);
    lblManualLocation->setFixedWidth(Px(8000));
    lblManualLocation->hide();
    cmdInstallManualKeratron =
        Button(this, QStringLiteral("Install Keratron Link Here"), QStringLiteral("cmdInstallManualKeratron"), 1620,
               7200, 3000);
    cmdInstallManualMedmont = Button(this, QStringLiteral("Install Medmont Link Here"),
                                     QStringLiteral("cmdInstallManualMedmont"), 4800, 7200, 3000);
    cmdInstallManualKeratron->hide();
    cmdInstallManualMedmont->hide();
    lblManualIsDone = TextLabel(this, QString(), QStringLiteral("lblManualIsDone"), 8100, 7260);
    lblManualIsDone->setFixedWidth(Px(6000));
    lblManualIsDone->hide();
    connect(Command2, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    connect(cmdInstallManualKeratron, &QPushButton::clicked, this, [this] { InstallManualKeratron(); });
    connect(cmdInstallManualMedmont, &QPushButton::clicked, this, [this] { InstallManualMedmont(); });

    // A help panel over the lower window: the "?" button raises and shows it, and its OK hides it
    // again.
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    static_cast<QFrame*>(Picture1)->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    Picture1->setGeometry(Px(1140), Px(7700), Px(11700), Px(1560));
    auto* help = new QVBoxLayout(Picture1);
    for (const char* text : {"KERATRON: Navigate to the folder [PROGRAM FILES FOLDER] \\Keratron. Make sure that this "
                             "folder contains the file SCOUT.INI",
                             "MEDMONT STUDIO 4: Navigate to the folder [PROGRAM FILES FOLDER] \\Medmont\\Medmont "
                             "Studio 4\\Links",
                             "MEDMONT STUDIO 5: Navigate to the folder [PROGRAM FILES FOLDER]\\Medmont\\Medmont Studio "
                             "5\\Links"}) {
        auto* label = new QLabel(QString::fromLatin1(text), Picture1);
        label->setWordWrap(true);
        help->addWidget(label);
    }
    Command5 = new QPushButton(QStringLiteral("OK"), Picture1);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setAutoDefault(false);
    help->addWidget(Command5, 0, Qt::AlignRight);
    Picture1->hide();
    connect(Command4, &QPushButton::clicked, this, [this] {
        Picture1->raise();
        Picture1->show();
    });
    connect(Command5, &QPushButton::clicked, Picture1, &QWidget::hide);

    cmdClose = Button(this, QStringLiteral("&Close"), QStringLiteral("cmdClose"), 13200, 8640, 1500);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

frmLinkToTopographer::~frmLinkToTopographer() = default;

bool frmLinkToTopographer::Waiting() const
{
    return m_check != nullptr;
}

void frmLinkToTopographer::keyPressEvent(QKeyEvent* event)
{
    // Only Close closes the window.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void frmLinkToTopographer::Locate()
{
    // found[i] drives row i: its tick, location and install button show or hide together.
    const std::array<bool, 5> found = LocateTopographers();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        row.imgTick->setVisible(found[i]);
        row.location->setVisible(found[i]);
        row.install->setVisible(found[i]);
        // Only the Keratron row marks a folder it did not find.
        row.imgCross->setVisible(!found[i] && LinkRows()[i].keratron);
    }
}

void frmLinkToTopographer::ShowRowResult(std::size_t i, bool ok, const QString& text)
{
    Row& row = rows[i];
    row.imgSuccess->setVisible(ok);
    row.imgFail->setVisible(!ok);
    row.lblIsDone->setText(text);
    row.lblIsDone->adjustSize();
    row.lblIsDone->show();
}

void frmLinkToTopographer::InstallRow(std::size_t i)
{
    const LinkRow& r = LinkRows()[i];
    // The row's fixed folder text goes to the writers as it is; they resolve a Windows-form folder
    // through LocalPath.
    const QString folder = QString::fromLatin1(r.linkFolder);
    if (r.keratron) {
        const bool ok = WriteKeratronLink(folder);
        ShowRowResult(i, ok, ok ? QString::fromLatin1(r.successText) : QStringLiteral("FAILED to install Keratron link"));
        // Only a success disables the button, so a failed row can be tried again.
        if (ok)
            rows[i].install->setEnabled(false);
        return;
    }
    // False covers both a folder not ending in Links, whose message has already been shown, and a
    // failed write.
    if (!WriteLinkSettingsFile(folder)) {
        ShowRowResult(i, false, QStringLiteral("FAILED to install Medmont link"));
        return;
    }
    // Success is shown only once the file is found after the delay. Then every row with the same
    // studio is disabled, not just the row that was pressed.
    CheckLater(LinkSettingsPath(folder), rows[i].install, [this, i, r] {
        ShowRowResult(i, true, QString::fromLatin1(r.successText));
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (LinkRows()[k].studio == r.studio)
                rows[k].install->setEnabled(false);
    });
}

void frmLinkToTopographer::CheckLater(const QString& linkFile, QPushButton* button, std::function<void()> found)
{
    // A second install while a check is pending is ignored, with no message.
    if (m_check)
        return;
    m_busy = std::make_unique<BusyPointer>();
    // The button is disabled during the wait and then put back to its earlier state, whatever the
    // check finds.
    const bool wasEnabled = button->isEnabled();
    button->setEnabled(false);
    // A timer of the window: closing the window ends the wait and the check with it.
    m_check = new QTimer(this);
    m_check->setSingleShot(true);
    connect(m_check, &QTimer::timeout, this, [this, linkFile, button, wasEnabled, found] {
        // deleteLater is used because this runs inside the timer's own signal; clearing m_check
        // first makes Waiting false before found() or the notice runs.
        m_check->deleteLater();
        m_check = nullptr;
        m_busy.reset();
        button->setEnabled(wasEnabled);
        // A write that returned true still leads to the notice if the file cannot be seen after
        // the delay.
        if (FileExists(linkFile)) {
            found();
        } else {
            // The notice lives only for this call and is shown through m_showModal.
            frmLinkFail notice(this);
            m_showModal(notice);
        }
    });
    m_check->start(CheckDelayMs);
}

void frmLinkToTopographer::ChooseFolder()
{
    const std::string chosen =
        Ui().ChooseFolder("Click to the folder in which to install the link", WindowsDriveRoot().toStdString());
    // An empty result leaves the manual section as it was.
    if (chosen.empty())
        return;
    // The install buttons read the folder back from this label, so its text is their input as well
    // as the display.
    lblManualLocation->setText(QString::fromStdString(chosen));
    lblManualLocation->show();
    cmdInstallManualKeratron->show();
    cmdInstallManualMedmont->show();
}

void frmLinkToTopographer::InstallManualKeratron()
{
    const bool ok = WriteKeratronLink(lblManualLocation->text());
    lblManualIsDone->setText(ok ? QStringLiteral("Keratron link installed")
                                : QStringLiteral("FAILED to install Keratron link"));
    lblManualIsDone->show();
    if (ok) {
        // A scout.ini success disables both manual buttons; a Medmont success disables neither.
        cmdInstallManualKeratron->setEnabled(false);
        cmdInstallManualMedmont->setEnabled(false);
    }
}

void frmLinkToTopographer::InstallManualMedmont()
{
    const QString folder = lblManualLocation->text();
    // A folder not ending in Links also gets the message from WriteLinkSettingsFile along with
    // this label.
    if (!WriteLinkSettingsFile(folder)) {
        lblManualIsDone->setText(QStringLiteral("FAILED to install Medmont link"));
        lblManualIsDone->show();
        return;
    }
    CheckLater(LinkSettingsPath(folder), cmdInstallManualMedmont, [this] {
        lblManualIsDone->setText(QStringLiteral("Medmont link installed"));
        lblManualIsDone->show();
    });
}
