/*
 * Reads a Medmont XML export and hands the exam to RunExamImport. The reading helpers throw
 * XmlError for a missing element or an unusable value. ReadMedmontExport turns that into
 * MedmontXmlError, except in the patient part, where a failure only clears HasPatient. Dates have
 * their day and month swapped before parsing. ImportMedmontExam stores one copy named by the exam
 * ID plus ".mxf". The patient read from the export is used only to fill a new patient, and the
 * frame's outcome is mapped to a Medmont result code.
 */
#include "import/MedmontImport.h"

#include "common/Date.h"
#include "common/ExamFiles.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "import/ImportFiles.h"
#include "import/ImportFrame.h"

#include <pugixml.hpp>

#include <cmath>
#include <filesystem>

namespace {

void Tell(const std::string& text)
{
    ShowMessage(text, ProgramTitle, MsgIcon::None);
}

// A missing element or a value that cannot be used ends the reading.
struct XmlError
{
};

// Every element fetched through this is required, so one that is absent ends the whole reading.
pugi::xml_node Child(pugi::xml_node parent, const char* name)
{
    pugi::xml_node n = parent.child(name);
    if (!n)
        throw XmlError{};
    return n;
}

std::string Text(pugi::xml_node parent, const char* name)
{
    // An element that is present but empty yields an empty string, not an error.
    return Child(parent, name).text().get();
}

double Number(pugi::xml_node parent, const char* name)
{
    // A value Val turns into infinity or NaN ends the reading instead of being stored.
    const double v = Val(Text(parent, name));
    if (!std::isfinite(v))
        throw XmlError{};
    return v;
}

Date ConvertedDate(const std::string& text)
{
    Date d;
    if (!ParseDateText(SwapDayMonth(text), d))
        throw XmlError{};
    return d;
}

// The Patient element of that ID into out.Patient and out.Note.
void ReadPatient(pugi::xml_node root, const std::string& sourceId, MedmontExport& out)
{
    pugi::xml_node patient;
    // The first Patient element whose ID text equals the exam's PatientID is used. A Patient
    // without an ID element is skipped.
    for (pugi::xml_node p : root.children("Patient"))
        if (p.child("ID") && sourceId == p.child("ID").text().get()) {
            patient = p;
            break;
        }
    if (!patient)
        throw XmlError{};
    PatientRecord& r = out.Patient;
    r.title = Text(patient, "Title");
    r.FirstName = Text(patient, "FirstName");
    r.MiddleName = Text(patient, "MiddleName");
    r.LastName = Text(patient, "LastName");
    r.DOB = ConvertedDate(Text(patient, "BirthDate"));
    r.Notes = Text(patient, "Comments");
    r.IsMale = Text(patient, "Sex") == "Male";
    const std::string breaks = "\r\n\r\n";
    pugi::xml_node refraction = patient.child("Refraction");
    // A missing Refraction element is not an error: the patient still counts as read, and the
    // refraction fields keep the values out.Patient already had.
    if (!refraction) {
        out.Note = "Refraction details were not found in the Medmont exam" + breaks;
        out.HasPatient = true;
        return;
    }
    // Once Refraction is present its Vertex is required, and the same value is used for both eyes.
    r.rt_bvd = r.lt_bvd = Number(refraction, "Vertex");
    if (pugi::xml_node right = refraction.child("Right")) {
        r.rt_sph_pwr = Number(right, "Sphere");
        r.rt_cyl_pwr = Number(right, "Cylinder");
        r.rt_axis = Number(right, "Axis");
    } else {
        out.Note = "Refraction details were not found for RIGHT eye in the Medmont exam" + breaks;
    }
    if (pugi::xml_node left = refraction.child("Left")) {
        r.lt_sph_pwr = Number(left, "Sphere");
        r.lt_cyl_pwr = Number(left, "Cylinder");
        r.lt_axis = Number(left, "Axis");
    } else {
        // Each missing eye replaces the note, so with both eyes missing only the left-eye note
        // remains.
        out.Note = "Refraction details not found for LEFT eye in the Medmont exam" + breaks;
    }
    out.HasPatient = true;
}

// Only the details read from the export are copied. Fields the frame set on the new patient
// beforehand, such as its ID, keratometer stamp and WorkLens, stay.
void TakeDetails(PatientRecord& to, const PatientRecord& from)
{
    to.title = from.title;
    to.FirstName = from.FirstName;
    to.MiddleName = from.MiddleName;
    to.LastName = from.LastName;
    to.DOB = from.DOB;
    to.Notes = from.Notes;
    to.IsMale = from.IsMale;
    to.rt_bvd = from.rt_bvd;
    to.lt_bvd = from.lt_bvd;
    to.rt_sph_pwr = from.rt_sph_pwr;
    to.rt_cyl_pwr = from.rt_cyl_pwr;
    to.rt_axis = from.rt_axis;
    to.lt_sph_pwr = from.lt_sph_pwr;
    to.lt_cyl_pwr = from.lt_cyl_pwr;
    to.lt_axis = from.lt_axis;
}

} // namespace

std::string SwapDayMonth(const std::string& text)
{
    const std::size_t p1 = text.find('/');
    if (p1 == std::string::npos)
        return text;
    const std::size_t p2 = text.find('/', p1 + 1);
    if (p2 == std::string::npos)
        return text;
    // For "ab/cd/ef", p1 is 2 and p2 is 5, giving "cd/" + "ab/" + "ef" = "cd/ab/ef". Text with
    // fewer than two slashes comes back unchanged.
    return text.substr(p1 + 1, p2 - p1) + text.substr(0, p1 + 1) + text.substr(p2 + 1);
}

int32_t ReadMedmontExport(const std::string& path, MedmontExport& out)
{
    std::error_code ec;
    // A path that does not exist passes this check and is reported by the parser below, with the
    // path appended.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        ShowMessage("Error Parsing Export File: not a regular file", ProgramTitle, MsgIcon::Critical);
        return MedmontXmlError;
    }
    // ExportSizeAccepted has already shown its refusal.
    if (!ExportSizeAccepted(path))
        return MedmontXmlError;
    // No document type is read, so no entity of the file is ever loaded or expanded.
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str(), pugi::parse_default & ~pugi::parse_doctype);
    if (!parsed) {
        std::string reason = parsed.description();
        // "File was not found" alone does not say which file was asked for.
        if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error)
            reason += ": " + path;
        ShowMessage("Error Parsing Export File: " + reason, ProgramTitle, MsgIcon::Critical);
        return MedmontXmlError;
    }

    try {
        pugi::xml_node root = doc.document_element();
        pugi::xml_node test = Child(root, "E300PatientTest");
        // The version picks the element names: 5 and 6 use EntryDate and EyeType, 4 uses Date and
        // Eye.
        pugi::xml_attribute versionAttribute = test.attribute("version");
        if (!versionAttribute)
            throw XmlError{};
        const std::string version = versionAttribute.value();
        const std::string id = Text(test, "ID");
        std::string dateText, eyeText;
        if (version == "5" || version == "6") {
            dateText = Text(test, "EntryDate");
            eyeText = Text(test, "EyeType");
        } else if (version == "4") {
            dateText = Text(test, "Date");
            eyeText = Text(test, "Eye");
        } else {
            Tell("This Medmont exam version number is unknown");
            return MedmontUnknownVersion;
        }
        // The date is converted before the ID check, so an unreadable date is reported as an XML
        // error.
        out.Exam.date = ConvertedDate(dateText);
        out.SourceId = Text(test, "PatientID");
        // The ID names the stored copy.
        if (!IsStorableExamFileName(id)) {
            Tell("The exam ID of this Medmont export cannot name a file: " + path);
            return MedmontXmlError;
        }
        out.Exam.strExamID = id;
        out.Exam.Topographer = "Medmont";
        // Any eye text other than "Left" counts as the right eye.
        out.Exam.IsLeftEye = eyeText == "Left";
        out.Exam.FileName = id + ".mxf";
        // Patient details are read last and caught apart, so an unreadable patient part does not
        // stop a known patient's exam.
        try {
            ReadPatient(root, out.SourceId, out);
        } catch (const XmlError&) {
            // Needed only when the patient turns out to be new.
            out.HasPatient = false;
        }
    } catch (const XmlError&) {
        Tell("Xml Error: " + path);
        return MedmontXmlError;
    }
    return MedmontImported;
}

int32_t ImportMedmontExam(std::string& path, PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo,
                          int32_t opticianId)
{
    // The quotes are removed from the caller's string as well, so the copy and every message use
    // the cleaned path.
    std::erase(path, '"');
    MedmontExport read;
    if (const int32_t result = ReadMedmontExport(path, read); result != MedmontImported)
        return result;
    ExamImport import;
    import.SourceId = read.SourceId;
    import.Exam = read.Exam;

    // This tells a failure caused by unreadable patient details apart from other failed imports.
    bool detailsMissing = false;
    import.TitleInPatientText = true;
    import.Copies = {{path, import.Exam.FileName}};
    import.CopyFailedMessage = "File Copy Error: " + path;
    import.FillNewPatient = [&](PatientRecord& p) {
        // This runs only for a patient not yet in the database, so an export with unreadable
        // patient details can still be imported for a known patient.
        if (!read.HasPatient) {
            detailsMissing = true;
            Tell("Xml Error: " + path);
            return false;
        }
        TakeDetails(p, read.Patient);
        import.Note = read.Note;
        return true;
    };
    switch (RunExamImport(import, patient, leftExamNo, rightExamNo, opticianId)) {
    case ImportOutcome::CopyFailed:
        return MedmontCopyError;
    case ImportOutcome::Failed:
        // Failed maps to MedmontXmlError only when the patient details were missing. Any other
        // failure, and SeenBefore, return MedmontImported.
        return detailsMissing ? MedmontXmlError : MedmontImported;
    default:
        return MedmontImported;
    }
}
