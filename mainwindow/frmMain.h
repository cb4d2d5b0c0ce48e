#pragma once

#include <QMainWindow>

// The program's one main window; it stays open for the whole run.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
};
