#include "catalogue/ProgramFolder.h"
#include "import/formats/MD5.h"
#include "mainwindow/ExamImportWiring.h"
#include "mainwindow/ExamPage.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/QtUiServices.h"
#include "mainwindow/frmTopographerInterface_A.h"
#include "topography/Analyser.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CORVIA"));
    QtUiServices ui;
    SetUi(&ui);
    // The spin boxes speak to the user like every other window.
    RouteSpinBoxMessagesToUi();

    // A first run makes the program folder from the shipped defaults.
    if (!SetUpProgramFolder(DefaultsFolder()))
        return 1;

    ProgramWindows windows;
    SetWindowLauncher(&windows);

    frmTopographerInterface_A window;
    ui.SetParentWindow(&window);

    StartUpHooks hooks;
    hooks.initialiseAnalyser = [] { InitialiseAnalyser(); };
    hooks.fillMapList = [&window] { window.picExam->FillMapList(); };
    hooks.commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' ')).toStdString();
    ExamImportWiring imports(window);
    hooks.createMD5 = [] { ExamDigest(); };
    hooks.importFromCommandLine = [&imports](const std::string& command) { imports.FromCommandLine(command); };
    // Requests of the topographer links wait until start-up is over.
    imports.Listen();
    window.Load(hooks);
    imports.StartUpFinished();
    window.show();
    return QApplication::exec();
}
