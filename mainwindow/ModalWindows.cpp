/*
 * Holds one process-wide replacement for modal showing in a function-local static, which ShowModal
 * checks on every call and SetModalShow swaps.
 */
#include "mainwindow/ModalWindows.h"

#include <QApplication>
#include <QDialog>

namespace {

ModalShow& Replacement()
{
    static ModalShow show;
    return show;
}

} // namespace

void ShowModal(QDialog& window)
{
    if (Replacement())
        Replacement()(window);
    else
        window.exec();
}

ModalShow SetModalShow(ModalShow show)
{
    ModalShow before = std::move(Replacement());
    Replacement() = std::move(show);
    return before;
}

QWidget* LaunchParent()
{
    return QApplication::activeWindow();
}
