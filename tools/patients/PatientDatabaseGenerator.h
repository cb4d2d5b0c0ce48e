#pragma once

#include <QString>

// Writes a database of `patients` patients for trying the program at a practice's size:
// each patient with a right and a left exam a year apart and one lens on the right exam,
// names and dates drawn from a fixed pseudo-random sequence (the same file every time).
// The file is made from the schema first; `target` must not exist. False with a reason.
bool WritePatientDatabase(const QString& schemaPath, const QString& target, int patients, QString& error);
