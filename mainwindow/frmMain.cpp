/*
 * A bare main window, titled and sized 1024 by 720, with no content.
 */
#include "mainwindow/frmMain.h"

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("CORVIA"));
    resize(1024, 720);
}
