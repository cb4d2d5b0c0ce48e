/*
 * Turns the working patient, exam and lens records into the text lines and menu states the main
 * window shows after a tree click. CurrentFileLinesFor fills the lines in patient, exam, lens
 * order using the small line builders here. It stops at the first level whose record is missing.
 */
#include "mainwindow/CurrentFileRules.h"

#include "common/Date.h"
#include "common/FixedText.h"
#include "common/NumberFormat.h"

namespace {

constexpr const char* LengthPicture = "##0.00 ";
constexpr const char* PowerPicture = " +#0.00 ; -#0.00 ; #0 ";

} // namespace

bool CutEnabledForKind(const std::string& kind)
{
    const std::string k = TrimBlanks(kind);
    // The kind is trimmed first, so "EXAM " still enables Cut; PasteEnabledForKind compares kind
    // untrimmed.
    return k == "EXAM" || k == "PATIENT";
}

bool PasteEnabledForKind(const std::string& kind, bool pasteEnabled)
{
    return kind == "PATIENT" && pasteEnabled;
}

bool EditPatientEnabledFor(const PatientRecord& patient)
{
    return TrimBlanks(patient.PhotoPath) == "MANUAL";
}

std::string CurrentFilePatientLine(const PatientRecord& patient)
{
    return TrimBlanks(patient.FirstName) + " " + TrimBlanks(patient.LastName);
}

std::string CurrentFileEyeLine(bool isLeftEye)
{
    return isLeftEye ? "Left eye" : "Right eye";
}

std::string CurrentFileLensLine(const LensRecord& lens)
{
    return lens.design.Trimmed() + " / " + FormatDate(lens.date_fitted, "dd-mmm-yy");
}

bool CurrentFileLensNumbers(const LensRecord& lens, CurrentFileLines& lines)
{
    const BackSurface& bs = lens.back_surface;
    switch (lens.design_id) {
    case 202:
        lines.BOZR = Format(bs.r(1), LengthPicture);
        lines.TD = Format(bs.d(2), LengthPicture);
        break;
    case 203:
    case 205:
    case 206:
        lines.BOZR = Format(bs.r(1), LengthPicture);
        // The diameter comes from the last zone, d(n): with n 3 that is d(3). The range check
        // keeps the index within zones 1 to 10.
        lines.TD = bs.n >= 1 && bs.n <= 10 ? Format(bs.d(bs.n), LengthPicture) : std::string();
        break;
    case 207:
        // Two radii are joined by a multiplication sign, r(1) first and then r_steep(1).
        lines.BOZR = Format(bs.r(1), LengthPicture) + " \u00d7 " + Format(bs.r_steep(1), LengthPicture);
        lines.TD = Format(bs.d(2), LengthPicture);
        break;
    default: return false;
    }
    // Only the listed codes reach this line, so BVP is set only when the radius and diameter lines
    // were.
    lines.BVP = Format(lens.bvp, PowerPicture);
    return true;
}

CurrentFileLines CurrentFileLinesFor(const std::string& kind, const PatientRecord& patient, const ExamRecord& exam,
                                     const LensRecord& lens, const CurrentFileLines& before)
{
    CurrentFileLines lines;
    const bool examKind = kind == "EXAM" || kind == "LENS";
    // Example: kind "LENS" with exam id 0 gives only the Patient line; patient id 0 leaves every
    // line empty.
    if (patient.id == 0 || (kind != "PATIENT" && !examKind))
        return lines;
    lines.Patient = CurrentFilePatientLine(patient);
    if (!examKind || exam.id == 0)
        return lines;
    lines.Eye = CurrentFileEyeLine(exam.IsLeftEye);
    lines.Exam = FormatDate(exam.date, "dd-mmm-yy");
    if (kind != "LENS" || lens.id == 0)
        return lines;
    lines.Lens = CurrentFileLensLine(lens);
    // A non-rigid lens leaves the three lines empty. A rigid lens of an unlisted code keeps the
    // frame's previous values instead of blanking them.
    if (lens.is_rigid_lens && !CurrentFileLensNumbers(lens, lines)) {
        lines.BOZR = before.BOZR;
        lines.TD = before.TD;
        lines.BVP = before.BVP;
    }
    return lines;
}

std::string VersionLine(const PatientRecord& patient)
{
    // Example: keratometer "140411 " gives "Ver R140411".
    return "Ver R" + TrimBlanks(patient.keratometer);
}
