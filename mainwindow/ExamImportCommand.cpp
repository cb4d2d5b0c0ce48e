/*
 * Maps a command text to an import kind and an argument, then runs the matching importer from a
 * set of callbacks. DecideExamImport holds every rule, and ExamNamedBy reuses it to name a request
 * for the user. ProgramImporters binds the import library's functions to CurrentPatient and the
 * caller's exam numbers.
 */
#include "mainwindow/ExamImportCommand.h"

#include "common/WorkingState.h"
#include "import/KeratronImport.h"
#include "import/MedmontImport.h"
#include "import/OculusImport.h"
#include "import/TopConImport.h"
#include "import/WindowsPaths.h"
#include "import/ZeissImport.h"

ExamImportDecision DecideExamImport(const std::string& command, CommandSource source)
{
    if (command == "Keratron")
        return {ExamImportKind::Keratron, ""};
    // Example: "TopConscan1.dat" gives TopCon with "scan1.dat"; "topconscan1.dat" fails this
    // case-sensitive test and goes to Medmont.
    if (command.compare(0, 6, "TopCon") == 0 && command.size() >= 6) {
        std::string rest = command.substr(6);
        if (rest.empty() && source == CommandSource::CommandLine)
            rest = TopConExportFile();
        return {ExamImportKind::TopCon, rest};
    }
    if (command.empty() && source == CommandSource::CommandLine)
        return {};
    // Every text not matched above, an empty link request included, is taken as a Medmont path.
    return {ExamImportKind::Medmont, command};
}

std::string ExamNamedBy(const std::string& request)
{
    const ExamImportDecision d = DecideExamImport(request, CommandSource::LinkRequest);
    const std::string kind = d.kind == ExamImportKind::Keratron ? "Keratron exam"
                             : d.kind == ExamImportKind::TopCon ? "TopCon exam"
                                                                : "Medmont exam";
    // Example: "TopConA.dat" gives "TopCon exam A.dat", and "Keratron" gives "Keratron exam"
    // because its argument is always empty.
    return d.argument.empty() ? kind : kind + " " + d.argument;
}

ExamImporters ProgramImporters(int32_t& leftExamNo, int32_t& rightExamNo)
{
    ExamImporters i;
    // The lambdas hold references to the two exam numbers, so those integers must outlive the
    // returned importers. CurrentPatient is read at each call, not at binding.
    i.medmont = [&](std::string& path) { ImportMedmontExam(path, CurrentPatient, leftExamNo, rightExamNo, 0); };
    i.keratron = [&](const std::string& fileName) {
        ImportKeratronExam(CurrentPatient, leftExamNo, rightExamNo, fileName, 0);
    };
    i.topCon = [&](const std::string& fileName) {
        ImportTopConExam(CurrentPatient, leftExamNo, rightExamNo, fileName, 0);
    };
    i.zeiss = [&](const std::string& path) { ImportZeissExam(CurrentPatient, leftExamNo, rightExamNo, path, 0); };
    i.oculus = [&](int variant) {
        // The Oculus import gets an empty file name; the variant is passed by setting
        // OculusVariant before the call.
        OculusVariant = variant;
        ImportOculusExam(CurrentPatient, leftExamNo, rightExamNo, "", 0);
    };
    return i;
}

void RunExamImportCommand(const ExamImporters& importers, const std::string& command, CommandSource source)
{
    ExamImportDecision d = DecideExamImport(command, source);
    switch (d.kind) {
    case ExamImportKind::Keratron:
        if (importers.keratron)
            importers.keratron(d.argument);
        break;
    case ExamImportKind::TopCon:
        if (importers.topCon)
            importers.topCon(d.argument);
        break;
    case ExamImportKind::Medmont:
        if (importers.medmont)
            importers.medmont(d.argument);
        break;
    case ExamImportKind::None:
        break;
    }
}
