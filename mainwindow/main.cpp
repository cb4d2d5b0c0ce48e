#include "mainwindow/QtUiServices.h"
#include "mainwindow/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CORVIA"));
    QtUiServices ui;
    SetUi(&ui);
    frmMain window;
    ui.SetParentWindow(&window);
    window.show();
    return QApplication::exec();
}
