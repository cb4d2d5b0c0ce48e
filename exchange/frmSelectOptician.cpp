/*
 * Shows each optician from OpticianList as a list row, with the row's id stored under
 * Qt::UserRole. On "Select" it passes the per-row selection flags to ChosenOpticianId, stores the
 * result in glOpticianID and accepts.
 */
#include "exchange/frmSelectOptician.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// m_items is filled before the body runs, so row i of lstOptician is built from, and later matched
// to, m_items[i].
frmSelectOptician::frmSelectOptician(QWidget* parent) : QDialog(parent), m_items(OpticianList())
{
    setObjectName(QStringLiteral("frmSelectOptician"));
    setWindowTitle(QStringLiteral("Select Optician"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("Please select the optician to relate this patient to:"), this));
    lstOptician = new QListWidget(this);
    lstOptician->setObjectName(QStringLiteral("lstOptician"));
    for (const OpticianItem& o : m_items) {
        auto* item = new QListWidgetItem(QString::fromStdString(o.name), lstOptician);
        item->setData(Qt::UserRole, o.id);
    }
    top->addWidget(lstOptician);
    cmdSelect = new QPushButton(QStringLiteral("Select"), this);
    top->addWidget(cmdSelect, 0, Qt::AlignHCenter);
    connect(cmdSelect, &QPushButton::clicked, this, &frmSelectOptician::OnSelect);
}

void frmSelectOptician::OnSelect()
{
    // One flag per row, in list order, so ChosenOpticianId can pair the flags with m_items by
    // position.
    std::vector<bool> selected;
    for (int i = 0; i < lstOptician->count(); ++i)
        selected.push_back(lstOptician->item(i)->isSelected());
    glOpticianID = ChosenOpticianId(m_items, selected);
    // Accepts whether or not a row was selected.
    accept();
}
