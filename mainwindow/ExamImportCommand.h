#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The exam import named by a command text (the start-up command line or a request of a
// topographer's link), taken whole: "Keratron" exactly, "TopCon" + a file name, or else the
// path of a Medmont export. Compared case-sensitively, never trimmed.

enum class CommandSource { CommandLine, LinkRequest };
enum class ExamImportKind { None, Keratron, TopCon, Medmont };

struct ExamImportDecision
{
    ExamImportKind kind = ExamImportKind::None;
    std::string argument; // the file name or path handed to the importer
};

// An empty command line imports nothing, an empty request goes to the Medmont import; the
// command line "TopCon" alone names the TopCon export of the settings (C:\CA100\Calctemp.dat
// unless set), a request passes "".
ExamImportDecision DecideExamImport(const std::string& command, CommandSource source);

// A link request's exam as the user knows it: "Keratron exam", "TopCon exam <file>" or
// "Medmont exam <path>" (the kind alone when the request names no file).
std::string ExamNamedBy(const std::string& request);

// The importers a decision runs; each bound to CurrentPatient, the main window's two exam
// numbers and optician id 0. An empty one is skipped.
struct ExamImporters
{
    std::function<void(std::string& path)> medmont;
    std::function<void(const std::string& fileName)> keratron;
    std::function<void(const std::string& fileName)> topCon;
    std::function<void(const std::string& path)> zeiss;
    std::function<void(int variant)> oculus; // 1 Keratograph, 2 Easygraph
};

// The importers of the import library for CurrentPatient and the given exam numbers.
ExamImporters ProgramImporters(int32_t& leftExamNo, int32_t& rightExamNo);

// Decides and runs one command.
void RunExamImportCommand(const ExamImporters& importers, const std::string& command, CommandSource source);
