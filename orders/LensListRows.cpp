/*
 * Builds one eye's list of rows as fixed-position labels and buttons on a white, 7-point content
 * widget, converting twip positions to pixels by dividing by 15. The caller owns the returned
 * content widget, which parents every label, and each lens row's button comes from makeButton.
 */
#include "orders/LensListRows.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace {

QLabel* RowLabel(QWidget* parent, const char* name, const std::string& text, int left, int top, int width)
{
    auto* l = new QLabel(QString::fromStdString(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    // Heights are 195 twips, which is 13 pixels, plus 2, giving 15 pixels per label.
    l->setGeometry(left / LensListTwips, top / LensListTwips, width / LensListTwips, 195 / LensListTwips + 2);
    return l;
}

} // namespace

LensListRows BuildLensListRows(const PrintSelectRules::Eye& eye, bool right,
                               const std::function<QAbstractButton*(QWidget* content)>& makeButton)
{
    LensListRows list;
    list.content = new QWidget;
    QWidget* content = list.content;
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, Qt::white);
    content->setPalette(pal);
    QFont small = content->font();
    small.setPointSizeF(7);
    content->setFont(small);
    // Exam rows step 400 twips and lens rows 250, so a list that starts with an exam row places it
    // at 100.
    int rowTop = -300;
    for (const PrintSelectRules::Row& row : eye.rows) {
        rowTop += row.isLens ? 250 : 400;
        // Lens rows are indented 1000 twips and exam rows 500; the date column is fixed at 5000.
        const int left = row.isLens ? 1000 : 500;
        list.labels.push_back({RowLabel(content, right ? "lblTypeR" : "lblTypeL", row.type, left, rowTop, 1455),
                               RowLabel(content, right ? "lblDetailsR" : "lblDetailsL", row.details, left + 1500,
                                        rowTop, 2500),
                               RowLabel(content, right ? "lblDateR" : "lblDateL", row.date, 5000, rowTop, 1455)});
        if (!row.isLens)
            continue;
        QAbstractButton* b = makeButton(content);
        b->setGeometry(6500 / LensListTwips, rowTop / LensListTwips, 375 / LensListTwips, 255 / LensListTwips);
        list.buttons.push_back(b);
    }
    // The width is the list width less 255 twips, which is 520 pixels; the height reaches 500
    // twips past the last row's top.
    content->setFixedSize((LensListWidth - 255) / LensListTwips, (rowTop + 500) / LensListTwips);
    return list;
}
