#pragma once

#include "common/ExamRecord.h"
#include "common/LensRecord.h"
#include "common/PatientRecord.h"

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}

// The exchange document: "<patient ...>" with "<exam ...>" children holding "<lens ...></lens>"
// children; every attribute written as name='value' and a blank, in a fixed order. Texts are
// built as UTF-8 here and become Windows-1252 bytes when the document is written.
// Reals and dates are written in one form whatever the locale (general number, DateText),
// so a package reads the same everywhere; patient reals in the fixed form (StrNumber).

// name + "='" + escaped value + "' ".
std::string XmlAttribute(const std::string& name, const std::string& value);
// & ' < > % " replaced by their entities, in that order.
std::string XmlEscape(const std::string& value);

std::string PatientXmlOpenTag(const PatientRecord& patient);
std::string PatientXmlCloseTag();
// The exam row of that id; empty text when there is none.
std::string ExamXmlOpenTag(int32_t examId);
std::string ExamXmlCloseTag();
// The lens row of that id as stored (ReadLensRow), when it and its exam row exist; else empty.
std::string LensXmlElement(int32_t lensId);
// The element of a lens record (the attributes of the stored lens columns).
std::string LensXmlElementOf(const LensRecord& lens);

// The document text as file bytes: Windows-1252, a character the code page lacks as a
// character reference, a control character XML forbids as a blank, and CR LF at the end.
std::string ExchangeDocumentBytes(const std::string& utf8Text);

// Readers of one element. Each returns false, naming the attribute in `error`, when a value
// that must convert does not (the record is then partly filled and must not be used).
// Lenient members missing or unreadable read as empty, false or 0.
std::string XmlAttributeText(const pugi::xml_node& node, const char* name);
double XmlAttributeNumber(const pugi::xml_node& node, const char* name);
bool XmlAttributeBool(const pugi::xml_node& node, const char* name);
// The last name gains the import day's mark " yyyy-m-d".
bool ReadPatientNode(PatientRecord& patient, const pugi::xml_node& node, std::string& error);
bool ReadExamNode(ExamRecord& exam, const pugi::xml_node& node, std::string& error);
// True when the two exams are one as a document tells: the same make, exam date, eye, R0
// and p values and flat axis, compared as written there.
bool SameExamInDocument(const ExamRecord& a, const ExamRecord& b);
// Also refuses zone counts outside 0 to 10.
bool ReadLensNode(LensRecord& lens, const pugi::xml_node& node, std::string& error);

// Reads a number written in the exchange forms: C locale, blanks around it allowed, a
// decimal comma accepted (older packages); false for anything else or a non-finite value.
bool ReadExchangeReal(const std::string& text, double& out);

// One exam of a document with its lenses.
struct ExchangeExam
{
    ExamRecord exam;
    std::vector<LensRecord> lenses;
};

// Reads a whole document (Windows-1252 bytes, at most MaxExchangeDocumentSize) into doc
// and its exams, each exam's FileName empty or a plain file name. False when any element
// fails to read; nothing is then to be written, and `why` (when given) tells the reason,
// to follow "Failed to read <package>: ".
inline constexpr std::size_t MaxExchangeDocumentSize = 32u * 1024 * 1024;
bool ReadExchangeDocument(pugi::xml_document& doc, const QByteArray& bytes, std::vector<ExchangeExam>& exams,
                          std::string* why = nullptr);
