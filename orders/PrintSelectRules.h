#pragma once

#include "common/ExamRecord.h"
#include "common/LensRecord.h"
#include "common/PatientRecord.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// What the order dialog decides: the lens lists of both eyes built from a patient, the
// choice of at most one lens per eye, the solutions rows, and the Print and Print To PDF
// sequences that fill OrderSelection, print and log. The window only shows and wires it.
class PrintSelectRules
{
public:
    struct Row
    {
        bool isLens = false;
        std::string type;       // exam: topographer + " Exam"; lens: its design
        std::string details;    // lens: "7.80 × 7.55 / 9.60 /  -3.25"
        std::string date;
        int offered = 0;        // lens rows: 1-based index of its offered lens
    };
    struct Eye
    {
        std::vector<ExamRecord> exams;  // the patient's exam list of the eye, in order
        std::vector<Row> rows;
        std::vector<LensRecord> lenses; // offered lenses, 1-based through Offered()
        std::vector<int> examOf;        // per offered lens: 1-based position of its exam
        int chosen = 0;                 // offered lens chosen, 0 = none
        // The eye's engraving box text while the box is shown; none while it is hidden,
        // and the ordered lens then carries "N/A".
        std::optional<std::string> engraving;
    };

    static constexpr const char* NoProduct = "Select ...";

    // Lists both eyes from the patient; a lens that cannot be loaded gets no row.
    void Build(const PatientRecord& patient);

    Eye& EyeOf(bool right) { return right ? m_right : m_left; }
    const Eye& EyeOf(bool right) const { return right ? m_right : m_left; }

    void Choose(bool right, int offered);
    void Clear(bool right);
    // Print, Print To PDF and the solutions frame are enabled while some eye has a lens.
    bool CommandsEnabled() const { return m_right.chosen > 0 || m_left.chosen > 0; }

    // Solutions rows, 0-based: the product picked (NoProduct when none) and the quantity.
    bool solutionsTicked = false;
    std::array<std::string, 3> products{NoProduct, NoProduct, NoProduct};
    std::array<int, 3> quantities{};

    // The patient's notes, as the order's notes are made from them.
    std::string notes;

    // "AB12_JOHN_SMITH.PDF": account, "_", first name upper case, "_" last name upper case.
    std::string DefaultPdfName() const;

    // The order PDF's name for e-mail: practice name, "_", last name, ".PDF".
    std::string EmailPdfName() const;

    // How a command ended: stopped by a check before any output (the window stays as it
    // was), failed or cancelled on the way (nothing logged), or printed and logged.
    enum class Outcome { Stopped, Failed, Done };
    Outcome Print();
    Outcome PrintToPdf();
    // The order PDF for the e-mail window, in the "pdf" folder: the keratometry is the
    // instrument's own, the solutions are not read and nothing is logged. AttachmentPath
    // names the PDF when it was made and is empty otherwise.
    Outcome Email();

    // The details text of a lens row.
    static std::string LensDetails(const LensRecord& lens);

private:
    enum class KeratometryStyle { Print, Pdf, Email };
    bool SolutionsCheck();
    bool ChosenLensesPrintable() const;
    void CollectAndHandOver(KeratometryStyle style);

    Eye m_right;
    Eye m_left;
    std::string m_firstName;
    std::string m_lastName;
};
