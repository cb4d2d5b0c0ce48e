/*
 * Shows a Picture in a widget and turns Qt mouse events into MouseDown, MouseMove and MouseUp
 * signals in widget pixels, with down and up for the left button only. Pic resizes the picture to
 * the widget's size whenever it is asked for, so a size change gives a fresh cleared image.
 */
#include "topography/views/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent, QColor background) : QWidget(parent)
{
    m_picture.Background = background;
    setMouseTracking(true);
    // The image is drawn over the whole widget, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::Cls()
{
    Pic().Clear();
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Pic().Image());
}

Picture& PictureBox::Pic()
{
    if (size() != QSize(m_picture.Width(), m_picture.Height()))
        m_picture.Resize(width(), height());
    return m_picture;
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit MouseDown(static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove(static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit MouseUp(static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}
