/*
 * Shows the order log one order at a time. The constructor loads every summary once, then starts
 * on the last one loaded. m_shown is a 1-based position into that list, where 0 means there is
 * nothing to show. Each of the four step buttons passes the current position, the count and its
 * own index to StepOrder. It stores the new position and calls ShowOrder again, which sets the
 * frame title and fills the order box and the two eye boxes.
 */
#include "orders/frmOrderSummary.h"

#include "orders/OrderLog.h"
#include "orders/OrderSummaryView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The text boxes are for display only: read-only, disabled and frameless.
QPlainTextEdit* Box(QWidget* parent)
{
    auto* t = new QPlainTextEdit(parent);
    t->setReadOnly(true);
    t->setEnabled(false);
    t->setFrameShape(QFrame::NoFrame);
    return t;
}

// Turns CRLF line ends in the log text into plain LF before display.
QString Q(const std::string& s)
{
    return QString::fromStdString(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

frmOrderSummary::frmOrderSummary(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("View Orders"));
    setFixedSize(7875 / 15, 6345 / 15);
    setStyleSheet(QStringLiteral("QDialog, QGroupBox, QLabel, QPlainTextEdit { background: #404040; color: #E0E0E0; }"));
    auto* top = new QVBoxLayout(this);
    fraOrder = new QGroupBox(this);
    txtOrder = Box(fraOrder);
    (new QVBoxLayout(fraOrder))->addWidget(txtOrder);
    top->addWidget(fraOrder);
    auto* eyes = new QHBoxLayout;
    auto* right = new QGroupBox(QStringLiteral("RIGHT"), this);
    auto* left = new QGroupBox(QStringLiteral("LEFT"), this);
    txtRt = Box(right);
    txtLt = Box(left);
    (new QVBoxLayout(right))->addWidget(txtRt);
    (new QVBoxLayout(left))->addWidget(txtLt);
    eyes->addWidget(right);
    eyes->addWidget(left);
    top->addLayout(eyes, 1);
    auto* steps = new QGridLayout;
    const char* captions[] = {"<<", "<", ">", ">>"};
    const char* labels[] = {"Back 10", "Back", "Forward", "Forward 10"};
    // Button index i, from 0 to 3, runs in caption order "<<", "<", ">", ">>", and is the step
    // kind handed to StepOrder.
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        steps->addWidget(Command1[i], 0, i);
        steps->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), 1, i, Qt::AlignHCenter);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] {
            m_shown = StepOrder(m_shown, Count(), i);
            ShowOrder();
        });
    }
    top->addLayout(steps);

    m_orders = LoadOrderSummaries();
    // Starting at Count() shows the last record of the loaded list; with no orders this is 0.
    m_shown = Count();
    ShowOrder();
}

void frmOrderSummary::ShowOrder()
{
    fraOrder->setTitle(QStringLiteral("ORDER %1 out of %2").arg(m_shown).arg(Count()));
    // With no orders, m_shown is 0, the title reads "ORDER 0 out of 0" and all three boxes are
    // emptied.
    if (m_shown <= 0) {
        txtOrder->clear();
        txtRt->clear();
        txtLt->clear();
        return;
    }
    // The position is 1-based; for example, with 5 orders and m_shown 5 this reads m_orders[4].
    const OrderLogRecord& o = m_orders[static_cast<std::size_t>(m_shown - 1)];
    txtOrder->setPlainText(Q(ShowOrderText(o)));
    txtLt->setPlainText(Q(ShowOrderEye(o.LeftEye)));
    txtRt->setPlainText(Q(ShowOrderEye(o.RightEye)));
}
