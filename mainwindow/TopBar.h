#pragma once

#include <cstdint>
#include <string>

// The top bar's line above the pages. Reads CurrentPatient, CurrentExam and CurrentLens
// and changes nothing.
//   mode 2: "<first> <last> | Left Eye, Exam date: 03-Feb-11"
//   mode 3: the same, then " | <design> / <fitting date>"
//   mode 1 and every other mode: the empty text.
std::string TopBarText(int16_t mode);
