/*
 * Builds a fixed-size white notice with a bold heading, five wrapped lines of text and an OK
 * button that accepts the dialog. The dialog is centred on its screen when one is known.
 */
#include "import/links/frmLinkFail.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmLinkFail::frmLinkFail(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLinkFail"));
    setWindowTitle(QStringLiteral("Unable to Install Medmont Link"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // 12960/15 and 5595/15 give 864 by 373 pixels, the same division by 15 that Px uses in the
    // link window.
    setFixedSize(12960 / 15, 5595 / 15);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Unable to install Medmont link"), this);
    QFont big = heading->font();
    // One and a half times the default size, so 9 points becomes 13.5.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    heading->setFont(big);
    layout->addWidget(heading);
    for (const char* text :
         {"Unable to install a link to Medmont even though the Links folder has been correctly located.",
          "The most likely reason is that the Windows security settings on this computer do not allow this.",
          "Check and adjust the USER ACCOUNT CONTROL settings on this computer and try again.", "IMPORTANT NOTE:",
          "If the security settings are subsequently restored it may not be possible to export topography maps "
          "from this location."}) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    layout->addWidget(cmdOK, 0, Qt::AlignRight);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // The size is already fixed here, so rect() gives the final size to centre on.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
