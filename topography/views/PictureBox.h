#pragma once

#include "topography/views/Picture.h"

#include <QWidget>

// A picture box: shows its Picture and reports the mouse in picture
// pixels (moves also with no button held). The picture takes the widget's size.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent, QColor background = Qt::black);

    // The picture, at the widget's size (also while the widget is hidden).
    Picture& Pic();
    // Shows the picture as it is now.
    void Refresh() { update(); }
    // Clears the picture to its background and shows it.
    void Cls();

signals:
    void MouseDown(float x, float y);
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Picture m_picture;
};
