/*
 * Imports a TopCon binary export. Its header gives the patient's names, eye, exam date and that
 * eye's refraction and keratometry, and the file's digest names the exam and its single stored
 * copy. The checks run in order: file and size, header, eye, digest, then date. After that the
 * ExamImport goes to RunExamImport.
 */
#include "import/TopConImport.h"

#include "common/Date.h"
#include "common/UiServices.h"
#include "import/ImportFiles.h"
#include "import/ImportFrame.h"
#include "import/WindowsPaths.h"
#include "import/formats/MD5.h"
#include "import/formats/TopConFiles.h"

#include <cctype>

namespace {

void Tell(const std::string& text)
{
    ShowMessage(text, ProgramTitle, MsgIcon::None);
}

} // namespace

void ImportTopConExam(PatientRecord& patient, int32_t& leftExamNo, int32_t& rightExamNo, const std::string& fileName,
                      int32_t opticianId)
{
    const std::string path = ImportPath(fileName);
    if (!IsRegularFile(path) || !ExportSizeAccepted(path))
        return;
    TopConHeader h;
    const TopConRead read = ReadTopConHeader(path, h);
    // A header that cannot be read ends silently; only a file that is read but not recognised is
    // told.
    if (read == TopConRead::Missing)
        return;
    if (read == TopConRead::NotTopCon) {
        Tell(NotTopConMessage);
        return;
    }
    // 's' or 'S' is the left eye and 'd' or 'D' the right.
    const char eye = static_cast<char>(std::tolower(static_cast<unsigned char>(h.Eye)));
    if (eye != 's' && eye != 'd') {
        Tell("Eye is neither left or right???");
        return;
    }
    std::string identity;
    if (!ExamDigest().DigestFile(path, identity))
        return;
    ExamImport import;
    if (!ParseDateText(h.DateText, import.Exam.date)) {
        Tell("The exam date of this TopCon export is not a date: " + h.DateText);
        return;
    }

    const bool left = eye == 's';
    import.SourceId = h.LastName + h.FirstName + "TopCon";
    ExamRecord& exam = import.Exam;
    exam.strExamID = identity;
    exam.Topographer = "TopCon";
    exam.FileName = identity;
    exam.IsLeftEye = left;
    import.Copies = {{path, identity + ".TCN"}};
    import.CopyFailedMessage = "File Copy Error: " + path;
    import.FillNewPatient = [&](PatientRecord& p) {
        // Only this exam's eye receives refraction and K values, and the other eye's fields keep
        // what the record held.
        p.FirstName = h.FirstName;
        p.LastName = h.LastName;
        p.Notes.clear();
        p.DOB = Date::NotGiven();
        (left ? p.lt_sph_pwr : p.rt_sph_pwr) = h.Sphere;
        (left ? p.lt_cyl_pwr : p.rt_cyl_pwr) = h.Cylinder;
        (left ? p.lt_axis : p.rt_axis) = h.Axis;
        (left ? p.lt_flat_k : p.rt_flat_k) = h.FlatRadius;
        (left ? p.lt_steep_k : p.rt_steep_k) = h.SteepRadius;
        (left ? p.lt_flat_along : p.rt_flat_along) = h.FlatMeridian;
        return true;
    };
    RunExamImport(import, patient, leftExamNo, rightExamNo, opticianId);
}
