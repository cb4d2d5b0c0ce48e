#pragma once

#include "mainwindow/ExamImportCommands.h"
#include "mainwindow/LocalImportServer.h"

#include <QObject>

#include <memory>
#include <string>

class frmTopographerInterface_A;

// Connects the exam imports to the main window: the File menu's import items, the
// command-line import of start-up, the local socket of the topographer links and the
// Keratron map summary window.
class ExamImportWiring : public QObject
{
    Q_OBJECT

public:
    explicit ExamImportWiring(frmTopographerInterface_A& window);
    ~ExamImportWiring() override;

    // Start-up's command-line step.
    void FromCommandLine(const std::string& commandLine);
    // Starts listening; requests are held until StartUpFinished.
    bool Listen(const QString& folder = {});
    void StartUpFinished() { m_startUpDone = true; }

    ExamImportCommands& Commands() { return m_commands; }
    LocalImportServer& Server() { return *m_server; }

private:
    // A command-line or link import: the patient page's fields and the window follow it.
    void AfterImport();
    // At exit, once the patient page's changes are settled: the held requests run, and any
    // that still cannot are named to the user.
    void ImportHeldAtExit();

    frmTopographerInterface_A& w;
    ExamImportCommands m_commands;
    std::unique_ptr<LocalImportServer> m_server;
    bool m_startUpDone = false;
};
