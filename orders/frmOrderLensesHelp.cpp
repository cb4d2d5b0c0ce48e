/*
 * Shows a fixed-size tool window of help text. The page is white, with a logo on the left, a thin
 * coloured vertical rule, and a column of wrapped bold lines in which the first line is a heading
 * in a different colour. An OK button at the bottom right accepts the dialog.
 */
#include "orders/frmOrderLensesHelp.h"

#include "catalogue/ProgramFolder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

frmOrderLensesHelp::frmOrderLensesHelp(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("How to order Lenses / solutions for selected patient"));
    setObjectName(QStringLiteral("frmOrderLensesHelp"));
    // With CustomizeWindowHint and only WindowTitleHint, the frame keeps its title bar but drops
    // the minimise, maximise and close buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // 11385 / 15 = 759 by 5595 / 15 = 373 pixels, with integer division.
    setFixedSize(11385 / 15, 5595 / 15);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* row = new QHBoxLayout(this);
    auto* logo = new QLabel(this);
    // The logo is scaled to fit 1710 / 15 - 12 = 102 pixels wide by 80 high with its aspect kept,
    // and the label is fixed to the same width so the text column takes the rest of the row.
    logo->setPixmap(QPixmap(ProgramFilePath(QStringLiteral("CorviaLogo_QZ.JPG")))
                        .scaled(1710 / 15 - 12, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setFixedWidth(1710 / 15 - 12);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(logo);
    auto* rule = new QFrame(this);
    rule->setFixedWidth(2);
    rule->setAutoFillBackground(true);
    QPalette teal = rule->palette();
    teal.setColor(QPalette::Window, QColor(0, 154, 166));
    rule->setPalette(teal);
    row->addWidget(rule);

    auto* text = new QVBoxLayout;
    const char* lines[] = {
        "How to place an order for lenses / solutions",
        "1. Click on the lens to order for the right eye",
        "2. Click on the lens to order for the left eye",
        "3. To include solutions, click the checkbox and then select the solution and the quantity",
        "4. THEN, either:",
        "a) Click Print to print the order. This requires a printer to be connected.",
        "OR",
        "b) Click Print to PDF to create a PDF file which can be attached to an email.",
        "Select the location to which the PDF will be saved.",
    };
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    // Only the first line of the list gets the heading colour; every later line gets the grey.
    bool first = true;
    for (const char* line : lines) {
        auto* label = new QLabel(QString::fromUtf8(line), this);
        label->setFont(font);
        label->setWordWrap(true);
        label->setStyleSheet(first ? QStringLiteral("color: rgb(0, 154, 166)") : QStringLiteral("color: rgb(64, 64, 64)"));
        text->addWidget(label);
        first = false;
    }
    // The stretch pushes the OK row to the bottom of the text column.
    text->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    buttons->addWidget(Command1);
    text->addLayout(buttons);
    row->addLayout(text, 1);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}
