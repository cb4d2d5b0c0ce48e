#include "mainwindow/ExamImportWiring.h"

#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "import/KeratronImport.h"
#include "mainwindow/frmNewKeratronMapSummary.h"
#include "mainwindow/frmTopographerInterface_A.h"

#include <QAction>
#include <QApplication>

ExamImportWiring::ExamImportWiring(frmTopographerInterface_A& window)
    : w(window), m_commands(ProgramImporters(window.CurrentLeftExamNo, window.CurrentRightExamNo),
                            {[&window] { return window.SettleEditsBeforeImport(); },
                             [&window] { window.ShowPatientControls(CurrentPatient); },
                             [&window] { window.FollowImport(); }})
{
    connect(w.mnuOpenMedmontExam, &QAction::triggered, this, [this] { m_commands.OpenMedmontExam(); });
    connect(w.mnuOpenKeratronExam, &QAction::triggered, this, [this] { m_commands.OpenKeratronExam(); });
    connect(w.mnuImportOculusKeratograph, &QAction::triggered, this, [this] { m_commands.ImportOculusExam(1); });
    connect(w.mnuImportOculusEasygraph, &QAction::triggered, this, [this] { m_commands.ImportOculusExam(2); });
    connect(w.mnuImportZeiss, &QAction::triggered, this, [this] { m_commands.ImportZeissExam(); });
    connect(w.mnuImportTopCon, &QAction::triggered, this, [this] { m_commands.ImportTopConExam(); });
    SetKeratronSummaryHook([this](const KeratronMapSummary& summary) {
        frmNewKeratronMapSummary dialog(&w);
        dialog.Fill(summary);
        dialog.exec();
    });
    LocalImportServer::Hooks hooks;
    hooks.run = [this](const QString& command) {
        RunExamImportCommand(m_commands.Importers(), command.toStdString(), CommandSource::LinkRequest);
        AfterImport();
    };
    // An import must not swap the patient under an open dialog (the patient windows and the
    // lens editors among them), under unsaved changes of the patient page, or into an
    // unfinished start-up.
    hooks.mayRun = [this] {
        return m_startUpDone && QApplication::activeModalWidget() == nullptr && !w.UpdateRule().Enabled();
    };
    // The notice asks for what the requests wait for: the page's changes saved or dropped.
    hooks.holding = [this](bool holding) { w.ShowImportWaiting(holding && w.UpdateRule().Enabled()); };
    hooks.raise = [this] {
        w.show();
        w.raise();
        w.activateWindow();
    };
    m_server = std::make_unique<LocalImportServer>(std::move(hooks), this);
    connect(&w, &frmTopographerInterface_A::Closing, this, [this] { ImportHeldAtExit(); });
}

ExamImportWiring::~ExamImportWiring()
{
    SetKeratronSummaryHook(nullptr);
}

void ExamImportWiring::FromCommandLine(const std::string& commandLine)
{
    RunExamImportCommand(m_commands.Importers(), commandLine, CommandSource::CommandLine);
    AfterImport();
}

void ExamImportWiring::AfterImport()
{
    // The page's fields never keep another patient's values (none are unsaved by now).
    w.ShowPatientControls(CurrentPatient);
    w.FollowImport();
}

void ExamImportWiring::ImportHeldAtExit()
{
    // A request arriving from now on could be neither run nor named: its sender is refused.
    m_server->StopListening();
    m_server->RunWaiting();
    const std::deque<QString> left = m_server->TakeWaiting();
    if (left.empty())
        return;
    std::string text = "These exams from the topographer were not imported. Please send them again:";
    for (const QString& request : left)
        text += "\n" + ExamNamedBy(request.toStdString());
    Ui().MsgBox(text, "Exams Not Imported", MsgButtons::OK, MsgIcon::Exclamation);
}

bool ExamImportWiring::Listen(const QString& folder)
{
    return m_server->Listen(folder);
}
