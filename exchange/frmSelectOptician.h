#pragma once

#include "exchange/Opticians.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QListWidget;
class QPushButton;

// "Select Optician": picks the optician a patient is filed under. glOpticianID holds the
// chosen optician's id after "Select", 0 when none was chosen.
class frmSelectOptician : public QDialog
{
    Q_OBJECT

public:
    explicit frmSelectOptician(QWidget* parent = nullptr);

    int32_t glOpticianID = 0;

    QListWidget* lstOptician = nullptr;
    QPushButton* cmdSelect = nullptr;

private:
    void OnSelect();

    std::vector<OpticianItem> m_items;
};
