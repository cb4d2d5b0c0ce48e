/*
 * Builds a fixed-size picture guide with one radio button per topography class over its example
 * pictures. The first class starts chosen, and Close accepts the dialog. Nothing reads which
 * option is chosen.
 */
#include "mainwindow/frmClassifyTopography.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Names the label after its file and loads the picture from the ":/classify/" resources. A file
// that cannot be found gives a null pixmap, so the label shows no picture.
QLabel* Example(QWidget* parent, const char* file)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(file));
    picture->setPixmap(QPixmap(QStringLiteral(":/classify/") + QString::fromLatin1(file)));
    return picture;
}

} // namespace

frmClassifyTopography::frmClassifyTopography(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmClassifyTopography"));
    setWindowTitle(QStringLiteral("Classification of Corneal Topography"));

    struct Class
    {
        const char* caption;
        std::array<const char*, 2> pictures;
    };
    // The loop below runs over optClassify's four slots and indexes this table with the same
    // number, so the table needs one entry per slot. A second picture makes a class two columns
    // wide.
    const Class classes[] = {{"Normal", {"normal-round.png", "normal-bowtie.png"}},
                             {"Keratoconus", {"keratoconus.png", nullptr}},
                             {"Post orthokeratology", {"post-orthokeratology.png", nullptr}},
                             {"Other irregular", {"irregular.png", nullptr}}};
    auto* grid = new QGridLayout;
    int column = 0;
    for (std::size_t i = 0; i < optClassify.size(); ++i) {
        const Class& c = classes[i];
        // Traced: Normal takes columns 0 and 1, with the caption row under its two pictures.
        // Keratoconus then takes column 2, post orthokeratology column 3 and other irregular
        // column 4.
        const int span = c.pictures[1] ? 2 : 1;
        auto* option = new QRadioButton(QString::fromLatin1(c.caption), this);
        option->setObjectName(QStringLiteral("optClassify%1").arg(i));
        optClassify[i] = option;
        grid->addWidget(option, 0, column, 1, span);
        // Only a class with a second picture has span 2, so Example never receives a null file
        // name.
        for (int k = 0; k < span; ++k)
            grid->addWidget(Example(this, c.pictures[static_cast<std::size_t>(k)]), 1, column + k);
        if (span == 2)
            grid->addWidget(new QLabel(QStringLiteral("Round, oval, symmetric or asymmetric bow tie patterns"), this),
                            2, column, 1, 2);
        column += span;
    }
    optClassify[0]->setChecked(true);

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
    adjustSize();
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
