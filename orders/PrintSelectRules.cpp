/*
 * Drives the order dialog's three actions (Print, Print To PDF and Email) from per-eye lists built
 * out of a patient's exams and lenses. Build fills one Eye per side with its exams, the lenses
 * that load, and the rows shown; Choose and Clear set which offered lens of an eye goes on the
 * order. Each action checks the choices, prepares its output, copies the chosen exam and lens with
 * keratometry texts into OrderSelection and paints the page. The two printing actions then append
 * the order to the log. KeepWorkingState restores CurrentExam, FinalSimK and InstrumentSimK when
 * an action returns.
 */
#include "orders/PrintSelectRules.h"

#include "common/NumberFormat.h"
#include "common/Preferences.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/LensStore.h"
#include "engine/SagDispatch.h"
#include "import/formats/InstrumentSimK.h"
#include "orders/DesignBlocks.h"
#include "orders/OrderLog.h"
#include "orders/OrderPage.h"
#include "orders/OrderPrinter.h"
#include "orders/OrderRecords.h"
#include "orders/PdfOutput.h"

#include <QString>

namespace {

std::string Upper(const std::string& s)
{
    return QString::fromStdString(s).toUpper().toStdString();
}

std::string TrimmedText(const std::string& s)
{
    return QString::fromStdString(s).trimmed().toStdString();
}

// The working state an order changes on its way, put back when the order is done, so an
// editor's later Save stores the shown lens under its own exam.
class KeepWorkingState
{
public:
    // Copies are taken on construction and written back by the destructor on every return path,
    // including a failure after the hand-over. Copying is deleted so that one object restores the
    // state exactly once.
    KeepWorkingState() : m_exam(CurrentExam), m_final(FinalSimK), m_instrument(InstrumentSimK) {}
    ~KeepWorkingState()
    {
        CurrentExam = m_exam;
        FinalSimK = m_final;
        InstrumentSimK = m_instrument;
    }
    KeepWorkingState(const KeepWorkingState&) = delete;
    KeepWorkingState& operator=(const KeepWorkingState&) = delete;

private:
    ExamRecord m_exam;
    FinalSimKRecord m_final;
    InstrumentSimKRecord m_instrument;
};

void BuildEye(PrintSelectRules::Eye& eye, const OneBasedList<ExamRecord>& exams, bool right)
{
    // Resetting drops earlier rows and any earlier choice before the lists are rebuilt.
    eye = {};
    // Counts exams from 1 and is stored in examOf for each lens, so exams[examOf[i] - 1] gives the
    // exam a lens belongs to; lenses of the second exam get 2.
    int position = 0;
    for (const ExamRecord& exam : exams) {
        ++position;
        eye.exams.push_back(exam);
        PrintSelectRules::Row examRow;
        examRow.type = exam.Topographer + " Exam";
        examRow.date = FormatDate(exam.date, right ? "dd/mmm/yyyy hh:mm" : "dd/mmm/yyyy");
        eye.rows.push_back(examRow);
        for (const LensRef& ref : exam.LensRefs) {
            LensRecord lens;
            // A lens that fails to load gets no row and no offer number, so offer numbers count
            // only the lenses that loaded.
            if (!LoadLens(ref.LensID, lens))
                continue;
            eye.lenses.push_back(lens);
            eye.examOf.push_back(position);
            PrintSelectRules::Row row;
            row.isLens = true;
            row.type = lens.design.Trimmed();
            row.details = PrintSelectRules::LensDetails(lens);
            row.date = FormatDate(lens.date_fitted, "dd/m/yy hh:mm:ss");
            // 1-based index into lenses. This is the number Choose accepts and chosen stores.
            row.offered = static_cast<int>(eye.lenses.size());
            eye.rows.push_back(row);
        }
    }
}

bool ZonesPrintable(const LensRecord& lens)
{
    return lens.back_surface.n >= 1 && lens.back_surface.n <= 10;
}

} // namespace

std::string PrintSelectRules::LensDetails(const LensRecord& lens)
{
    double total = 0;
    double half = 0;
    // Soft lenses are listed by their own diameter, not the 10 mm stand-in of the sag rules.
    if (IsSoftOrderCode(lens.design_id))
        total = lens.is_lens_ok ? lens.back_surface.d(1) : 0;
    else if (HalfTotalDiameter(lens, half))
        total = 2 * half;
    const BackSurface& b = lens.back_surface;
    std::string s = Format(b.r(1), "##0.00");
    if (b.r_steep(1) > 0)
        s += " \u00D7 " + Format(b.r_steep(1), "##0.00");
    // Listed as back radius (flat × steep when toric), then total diameter, then back vertex
    // power, separated by " / ".
    return s + " / " + Format(total, "##0.00") + " / " + Format(lens.bvp, " +#0.00; -#0.00; #0");
}

void PrintSelectRules::Build(const PatientRecord& patient)
{
    m_firstName = patient.FirstName;
    m_lastName = patient.LastName;
    notes = patient.Notes;
    BuildEye(m_right, patient.RightExams, true);
    BuildEye(m_left, patient.LeftExams, false);
}

void PrintSelectRules::Choose(bool right, int offered)
{
    Eye& eye = EyeOf(right);
    // An offer number outside 1 to the lens count is ignored and the earlier choice stands; with 3
    // lenses, 4 changes nothing.
    if (offered >= 1 && offered <= static_cast<int>(eye.lenses.size()))
        eye.chosen = offered;
}

void PrintSelectRules::Clear(bool right)
{
    // 0 means no lens of this eye goes on the order.
    EyeOf(right).chosen = 0;
}

std::string PrintSelectRules::DefaultPdfName() const
{
    // Account 123 with first name Jo and last name Ray gives "123_JO_RAY.PDF". Without a first
    // name the result is "123__RAY.PDF".
    std::string name = TrimmedText(UserDetails.AccountNumber) + "_";
    if (!TrimmedText(m_firstName).empty())
        name += Upper(TrimmedText(m_firstName));
    if (!TrimmedText(m_lastName).empty())
        name += "_" + Upper(TrimmedText(m_lastName));
    return name + ".PDF";
}

std::string PrintSelectRules::EmailPdfName() const
{
    // The names are kept as typed (not upper-cased), and the practice name is used in place of the
    // account number.
    return TrimmedText(UserDetails.PracticeName) + "_" + TrimmedText(m_lastName) + ".PDF";
}

bool PrintSelectRules::SolutionsCheck()
{
    OrderSelectionRecord& s = OrderSelection;
    // With no solutions ticked the user must confirm. Yes clears SolutionsChosen so the page shows
    // no box; No stops the action.
    if (!solutionsTicked) {
        if (Ui().MsgBox("IMPORTANT MESSAGE: You have not added any solutions to this order. Are you sure?",
                        "Print order", MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
            return false;
        s.SolutionsChosen = false;
        return true;
    }
    // Solutions ticked with every quantity at 0 or below stops the action.
    if (quantities[0] <= 0 && quantities[1] <= 0 && quantities[2] <= 0) {
        ShowMessage("Please select a valid quantity for selected solutions");
        return false;
    }
    for (int k = 0; k < 3; ++k)
        if (quantities[k] > 0 && TrimmedText(products[k]) == NoProduct) {
            ShowMessage("Please select the product of solution " + std::to_string(k + 1) +
                        ", or set its quantity to 0");
            return false;
        }
    // Every slot is rewritten, so a slot whose quantity is now 0 loses the product and quantity of
    // an earlier order. Here quantities counts from 0 while the slots count from 1.
    for (int k = 1; k <= 3; ++k) {
        s.SolutionChoice(k).clear();
        s.SolutionQuantity(k) = 0;
        if (quantities[k - 1] > 0) {
            s.SolutionChoice(k) = TrimmedText(products[k - 1]);
            s.SolutionQuantity(k) = quantities[k - 1];
        }
    }
    s.SolutionsChosen = true;
    return true;
}

bool PrintSelectRules::ChosenLensesPrintable() const
{
    for (bool right : {true, false}) {
        const Eye& eye = EyeOf(right);
        if (eye.chosen == 0)
            continue;
        // chosen is 1-based, hence the -1.
        const LensRecord& lens = eye.lenses[eye.chosen - 1];
        if (!ZonesPrintable(lens)) {
            ShowMessage(std::string("The ") + (right ? "right" : "left") + " lens has " +
                            std::to_string(lens.back_surface.n) +
                            " back zones; an order can only hold lenses of 1 to 10 zones. Nothing was printed.",
                        "Print order", MsgIcon::Exclamation);
            return false;
        }
    }
    return true;
}

void PrintSelectRules::CollectAndHandOver(KeratometryStyle style)
{
    OrderSelectionRecord& s = OrderSelection;
    for (bool right : {true, false}) {
        const Eye& eye = EyeOf(right);
        (right ? s.RightChosen : s.LeftChosen) = eye.chosen > 0;
        if (eye.chosen == 0)
            continue;
        LensRecord lens = eye.lenses[eye.chosen - 1];
        ExamRecord exam = eye.exams[eye.examOf[eye.chosen - 1] - 1];
        // E-mail prints the instrument's flat radius with its axis and the steep radius, and runs
        // FinaliseSimK only for the right eye.
        if (style == KeratometryStyle::Email) {
            ReadInstrumentSimK(exam);
            if (right)
                FinaliseSimK(exam.Topographer);
            // A typed-keratometry exam has no instrument: its own typed values go on the order.
            const bool typed = TrimmedText(exam.Topographer) == "Manual";
            // Typed exams supply their own flat, axis and steep values in place of the
            // instrument's.
            const double flat = typed ? exam.R0Flat : InstrumentSimK.FlatR0;
            const double axis = typed ? exam.FlatAxis : InstrumentSimK.FlatAxis;
            exam.Spare1 = Format(flat, "##0.00") + " along " + Format(axis, "##0 ");
            exam.Spare2 = Format(typed ? exam.R0Steep : InstrumentSimK.SteepR0, "##0.00");
        } else {
            // A typed-keratometry exam takes its values from the current exam.
            CurrentExam = exam;
            ReadInstrumentSimK(exam);
            FinaliseSimK(exam.Topographer);
            exam.Spare1 = Format(FinalSimK.FlatR0, "##0.00");
            // Only the PDF adds the flat axis; the printed page shows the flat radius alone.
            if (style == KeratometryStyle::Pdf)
                exam.Spare1 += " along " + Format(FinalSimK.FlatAxis, "##0 ");
            exam.Spare2 = Format(FinalSimK.SteepR0, "##0.00");
        }
        // A lens with no engraving set on this eye goes out as "N/A".
        lens.engrave = eye.engraving ? TrimmedText(*eye.engraving) : "N/A";
        (right ? s.RightExam : s.LeftExam) = exam;
        (right ? s.RightLens : s.LeftLens) = lens;
    }
    // Empty notes get a fixed text; the e-mail wording differs from the one used by the printing
    // actions.
    const char* none = style == KeratometryStyle::Email ? "NO CLINICAL NOTES ADDED" : "NO NOTES ADDED";
    s.OrderNotes = notes.empty() ? none : TrimmedText(notes);
}

PrintSelectRules::Outcome PrintSelectRules::Print()
{
    // Both checks run before the printer lookup, so a refused order asks the platform nothing.
    if (!SolutionsCheck() || !ChosenLensesPrintable())
        return Outcome::Stopped;
    const std::optional<QPrinterInfo> printer = OrderPrinter();
    if (!printer)
        return Outcome::Failed;
    // The busy pointer and the saved state live until return and cover the hand-over, the printing
    // and the log append.
    BusyPointer busy;
    KeepWorkingState keep;
    CollectAndHandOver(KeratometryStyle::Print);
    // PrintOrderOn has already told the user, and nothing is logged.
    if (!PrintOrderOn(*printer))
        return Outcome::Failed;
    // FillOrderRecord leaves Emailed as it was, so it is set here before the line is appended.
    OrderRecord.Emailed = false;
    return AppendOrderSummary() ? Outcome::Done : Outcome::Failed;
}

PrintSelectRules::Outcome PrintSelectRules::PrintToPdf()
{
    if (!SolutionsCheck() || !ChosenLensesPrintable())
        return Outcome::Stopped;
    // A cancelled file chooser counts as Failed, not Stopped.
    if (!PreparePdfSaveAs(DefaultPdfName()))
        return Outcome::Failed;
    BusyPointer busy;
    KeepWorkingState keep;
    CollectAndHandOver(KeratometryStyle::Pdf);
    // FinishPdfJob runs only after a successful paint, because the || stops at the first failure.
    if (!PrintOrderToPdf() || !FinishPdfJob())
        return Outcome::Failed;
    OrderRecord.Emailed = false;
    return AppendOrderSummary() ? Outcome::Done : Outcome::Failed;
}

PrintSelectRules::Outcome PrintSelectRules::Email()
{
    // The e-mail window opens whatever happens here; it must never be handed an older file.
    AttachmentPath.clear();
    // E-mail checks only the zone counts: solutions are not asked about, and the order is never
    // appended to the log.
    if (!ChosenLensesPrintable())
        return Outcome::Stopped;
    if (!PreparePdfForEmail(EmailPdfName()))
        return Outcome::Failed;
    BusyPointer busy;
    KeepWorkingState keep;
    CollectAndHandOver(KeratometryStyle::Email);
    if (!PrintOrderToPdf() || !FinishPdfJob()) {
        // PreparePdfForEmail set the path before painting, so it is cleared again so that the
        // window gets no incomplete file.
        AttachmentPath.clear();
        return Outcome::Failed;
    }
    return Outcome::Done;
}
