#pragma once

#include "common/PatientRecord.h"
#include "orders/OrderRecords.h"

#include <QString>

#include <string>
#include <vector>

// The order log OrderSummary.txt in the program folder: Windows-1252, one order a line,
// a double quote, 45 fields joined by "¬", a double quote and CR LF. Reals are in the
// general number form with the user's decimal separator, dates as DateText, flags
// "True"/"False", the four fixed texts at their full length.

// Fills the record from the patient and the order just printed; Emailed is left as it
// was. The other members of an eye not chosen keep what they held.
void FillOrderRecord(OrderLogRecord& record, const PatientRecord& patient, const std::string& notes,
                     bool rightChosen, const ExamRecord& rightExam, const LensRecord& rightLens,
                     bool leftChosen, const ExamRecord& leftExam, const LensRecord& leftLens);

// The exam and lens members of one eye. A lens whose zone count lies outside 1 to 10 has
// no total diameter: TotalDiameter is then 0.
void FillOrderEyeSummary(OrderEyeSummary& eye, const ExamRecord& exam, const LensRecord& lens);

// The 20 fields of one eye joined by "¬", each made safe for the line.
QString OrderEyeSummaryText(const OrderEyeSummary& eye);

// The whole line without its quotes and line end.
QString OrderSummaryLineText(const OrderLogRecord& record);

// Appends the line of OrderRecord, under a lock file beside the log, by rewriting the
// whole file through QSaveFile. False, after a message, when the log cannot be written.
bool AppendOrderSummary();
bool AppendOrderSummaryTo(const QString& path, const OrderLogRecord& record);

// Every order line of the log, oldest first; a line that is not an order line (wrong
// field count, a field that does not convert) is skipped. Missing file: empty list.
std::vector<OrderLogRecord> LoadOrderSummaries();
std::vector<OrderLogRecord> LoadOrderSummariesFrom(const QString& path);

// One line (without its quotes) into a record; false, record untouched, when it is not an
// order line.
bool ParseOrderSummaryLine(const QString& line, OrderLogRecord& record);

// The log's path: OrderSummary.txt in the program folder.
QString OrderSummaryPath();
