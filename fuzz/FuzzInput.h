#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What every fuzz target shares: a scratch folder of its own process, where the input is
// written as the file a reader takes by path.

// The folder, made at the first call under the system's temporary folder and removed
// when the process ends normally.
const std::string& ScratchFolder();

// Writes the bytes whole to `name` in the scratch folder (replacing it) and returns its path.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, std::size_t size);

// Points CORVIA_HOME and XDG_CONFIG_HOME (and the INI user path) at folders of the scratch
// folder and fills the program folder from the shipped defaults, as a first start does.
void SetUpScratchProgramFolder();

// The instrument's keratometry read from the exam file `fileName` of that topographer in
// the exam-file folder (set to the scratch folder), as the analysis reads it.
void ReadStoredKeratometry(const char* topographer, const char* fileName);

// Stops the run with a finding the sanitizers cannot see (a reader broke its promise).
[[noreturn]] void Finding(const char* what);
