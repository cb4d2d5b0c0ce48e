/*
 * Builds the browser frame: the four arrow buttons sit around the record label in one grid row,
 * with Delete and Update in a row below. The buttons are public members so the window can connect
 * them. SetLabel and SetRecordButtons are the only changes the frame makes to itself.
 */
#include "catalogue/RecordBrowserFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

RecordBrowserFrame::RecordBrowserFrame(QWidget* parent, const char* labelName, bool tooltips) : QFrame(parent)
{
    setObjectName(QStringLiteral("fraBrowser"));
    setFrameShape(QFrame::StyledPanel);
    // Every button has auto-default off, so Enter in a field never presses it. A tooltip is set
    // only when one is both asked for and given, so Delete and Update never get one.
    auto make = [this](const char* text, const char* name, const char* tip, bool withTip) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        if (withTip && tip)
            b->setToolTip(QString::fromLatin1(tip));
        return b;
    };
    cmdFirst = make("|<", "cmdFirst", "First", tooltips);
    cmdPrevious = make("<", "cmdPrevious", "Previous", tooltips);
    cmdNext = make(">", "cmdNext", "Next", tooltips);
    cmdLast = make(">|", "cmdLast", "Last", tooltips);
    cmdDelete = make("&Delete", "cmdDelete", nullptr, false);
    cmdUpdate = make("&Update", "cmdUpdate", nullptr, false);
    for (QPushButton* arrow : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        arrow->setFixedWidth(32);
    label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(130);

    auto* grid = new QGridLayout(this);
    grid->addWidget(cmdFirst, 0, 0);
    grid->addWidget(cmdPrevious, 0, 1);
    grid->addWidget(label, 0, 2);
    grid->addWidget(cmdNext, 0, 3);
    grid->addWidget(cmdLast, 0, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdUpdate);
    // The lower row spans all five columns, centred under the whole arrow row.
    grid->addLayout(buttons, 1, 0, 1, 5);
}

void RecordBrowserFrame::SetLabel(const std::string& text)
{
    label->setText(QString::fromStdString(text));
}

void RecordBrowserFrame::SetRecordButtons(bool enabled)
{
    cmdDelete->setEnabled(enabled);
    cmdUpdate->setEnabled(enabled);
}
