#pragma once

#include "orders/OrderRecords.h"

#include <QDialog>

#include <array>
#include <vector>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// "View Orders": the orders of the order log one at a time, newest first shown.
class frmOrderSummary : public QDialog
{
    Q_OBJECT

public:
    explicit frmOrderSummary(QWidget* parent = nullptr);

    void ShowOrder();

    QGroupBox* fraOrder = nullptr;
    QPlainTextEdit* txtOrder = nullptr;
    QPlainTextEdit* txtRt = nullptr;
    QPlainTextEdit* txtLt = nullptr;
    std::array<QPushButton*, 4> Command1{};

    int Shown() const { return m_shown; }
    int Count() const { return static_cast<int>(m_orders.size()); }

private:
    std::vector<OrderLogRecord> m_orders;
    int m_shown = 0;
};
