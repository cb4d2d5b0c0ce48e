/*
 * Creates page labels and buttons at fixed pixel positions under the given parent, which then owns
 * them; labels are 18 high and buttons 24.
 */
#include "mainwindow/PageWidgets.h"

#include <QLabel>
#include <QPushButton>

QLabel* PageLabel(QWidget* parent, const QString& text, int x, int y, int w, const char* name)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, 18);
    return l;
}

QPushButton* PageButton(QWidget* parent, const QString& text, const char* name, int x, int y, int w)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, 24);
    return b;
}
