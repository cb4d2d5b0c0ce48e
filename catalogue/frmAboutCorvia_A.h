#pragma once

#include <QDialog>

class QLabel;

// The about box: the program's artwork and version; a click anywhere closes it.
class frmAboutCorvia_A : public QDialog
{
    Q_OBJECT

public:
    explicit frmAboutCorvia_A(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
