/*
 * Gives each fuzz process a scratch folder named by its process id, writes inputs there as files,
 * and points the program's home and settings folders inside it. ScratchFolder makes the folder on
 * its first call and registers its removal at exit; the other helpers build their paths from it,
 * so any of them may be the first caller. Finding prints a FINDING line and aborts, so a broken
 * expectation counts as a crash.
 */
#include "FuzzInput.h"

#include "catalogue/ProgramFolder.h"
#include "common/ExamRecord.h"
#include "common/WorkingState.h"
#include "import/formats/InstrumentSimK.h"

#include <QSettings>
#include <QString>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Errors go into the error_code and are ignored, so this exit handler never throws.
void RemoveScratchFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(ScratchFolder(), ec);
}

} // namespace

const std::string& ScratchFolder()
{
    // Never freed, so the exit handler still finds it.
    static const std::string& folder = *new std::string([] {
        // The process id in the name keeps parallel fuzz processes in separate folders.
        const std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("corvia_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        std::atexit(RemoveScratchFolder);
        return p.string();
    }());
    return folder;
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, std::size_t size)
{
    const std::string path = ScratchFolder() + "/" + name;
    // trunc: a shorter input leaves no tail of the previous one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        Finding("cannot write the scratch file");
    return path;
}

void SetUpScratchProgramFolder()
{
    const std::string home = ScratchFolder() + "/home", config = ScratchFolder() + "/config";
    std::filesystem::create_directories(config);
    setenv("CORVIA_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(config));
    if (!SetUpProgramFolder(QStringLiteral(CORVIA_DEFAULTS_DIR)))
        Finding("cannot fill the program folder");
}

void ReadStoredKeratometry(const char* topographer, const char* fileName)
{
    // Redirects the exam-file folder, so the reader finds the file written to the scratch folder.
    ExamFilesDir = ScratchFolder();
    ExamRecord exam;
    exam.Topographer = topographer;
    exam.FileName = fileName;
    ReadInstrumentSimK(exam);
    FinaliseSimK(topographer);
}

void Finding(const char* what)
{
    std::fprintf(stderr, "FINDING: %s\n", what);
    // Aborts rather than exits, so the run counts as a crash; the atexit removal does not run.
    std::abort();
}
