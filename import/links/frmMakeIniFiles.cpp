/*
 * Builds the fixed-size step dialog: Label1 shows the current step's text, and "OK" hands control
 * to m_steps, which calls back through the Host interface this class implements to show folders,
 * enable the lists, ask for the topographer and hide the window. ShowFolder sets m_folder and Dir1
 * together, so ShownFolder names the folder the list shows.
 */
#include "import/links/frmMakeIniFiles.h"

#include "import/links/WindowsPaths.h"
#include "import/links/frmSelect.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

frmMakeIniFiles::frmMakeIniFiles(QWidget* parent, std::function<void(QDialog&)> showModal)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_showModal(showModal ? std::move(showModal) : [](QDialog& d) { d.exec(); })
{
    setObjectName(QStringLiteral("frmMakeIniFiles"));
    setWindowTitle(QStringLiteral("Locate Keratron and Medmont Topographers"));
    // Integer division gives 365 by 419 pixels. The widgets below are placed from width() and
    // height(), so the size must be set first.
    setFixedSize(5475 / 15, 6285 / 15);

    Label1 = new QLabel(QString::fromLatin1(MakeIniFilesSteps::FirstText), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    Label1->setGeometry(16, 16, width() - 32, 130);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->addItem(QStringLiteral("C:"), WindowsDriveRoot());
    Drive1->addItem(QStringLiteral("/"), QDir::rootPath());
    Drive1->setGeometry(16, 150, width() - 32, 24);
    Dir1 = new QListWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(16, 180, width() - 32, 170);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(width() - 200, height() - 40, 88, 26);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(width() - 104, height() - 40, 88, 26);
    // Both lists stay hidden and disabled until the first "OK"; after that, m_steps enables them
    // through EnableLists.
    for (QWidget* list : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1)}) {
        list->hide();
        list->setEnabled(false);
    }

    connect(Drive1, &QComboBox::activated, this, [this](int index) { ShowFolder(Drive1->itemData(index).toString()); });
    connect(Dir1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // cleanPath folds the ".." entry, so double-clicking it while "C:/Tools" is shown shows
        // "C:/".
        ShowFolder(QDir::cleanPath(QDir(m_folder).filePath(item->text())));
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        Drive1->show();
        Dir1->show();
        m_steps.Ok(*this);
        // The text is read after Ok, so the label shows the step m_steps has just moved to.
        Label1->setText(m_steps.Label());
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    ShowFolder(WindowsDriveRoot());
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmMakeIniFiles::ShowFolder(const QString& folder)
{
    m_folder = folder;
    Dir1->clear();
    // ".." comes first even at a root or for a folder that cannot be read, where it is the only
    // entry.
    Dir1->addItem(QStringLiteral(".."));
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        Dir1->addItem(name);
}

QString frmMakeIniFiles::ChooseTopographer()
{
    frmSelect select(this);
    // The last answer is passed in as the starting value. Because frmSelect keeps that value when
    // nothing is checked, the choice survives the next showing.
    select.strTopographer = m_chosen;
    m_showModal(select);
    m_chosen = select.strTopographer;
    return m_chosen;
}

void frmMakeIniFiles::EnableLists(bool enabled)
{
    Drive1->setEnabled(enabled);
    Dir1->setEnabled(enabled);
}
