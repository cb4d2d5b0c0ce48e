/*
 * Turns a selection in the patient tree into loaded working records. ShowNodeItem parses the
 * selected node's key and reloads the patient by id into a copy of CurrentPatient, which is
 * swapped in only on success. For exam and lens nodes it then fills CurrentExam, and for lens
 * nodes CurrentLens. A lens node's exam also goes through a replaceable analyser held in a
 * function-local static.
 */
#include "database/TreeNodeClick.h"

#include "common/MainWindowLink.h"
#include "common/WorkingState.h"
#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "database/PatientTree.h"
#include "database/PatientTreeKey.h"
#include "topography/Analyser.h"

namespace
{
std::function<void(ExamRecord&)>& ExamAnalyser()
{
    static std::function<void(ExamRecord&)> analyser = AnalyseExam;
    return analyser;
}

bool LoadCurrentPatient(int32_t patientId)
{
    // The copy keeps CurrentPatient's other fields for LoadPatient, and swapping it in only after
    // success leaves the current patient intact when loading fails.
    PatientRecord patient = CurrentPatient;
    patient.id = patientId;
    if (!LoadPatient(patient))
        return false;
    CurrentPatient = std::move(patient);
    return true;
}
} // namespace

void SetNodeExamAnalyser(std::function<void(ExamRecord&)> analyser)
{
    // An empty std::function throws bad_function_call when called, so an empty argument puts
    // AnalyseExam back instead.
    ExamAnalyser() = analyser ? std::move(analyser) : std::function<void(ExamRecord&)>(AnalyseExam);
}

bool ShowNodeItem(PatientTree& tree, std::string& kind)
{
    const QTreeWidgetItem* node = tree.SelectedNode();
    if (!node || node->text(0).isEmpty())
        return true;
    TreeKeyParts key;
    if (!ParsePatientTreeKey(PatientTree::NodeKey(node).toStdString(), key))
        return false;
    // A dashless key, such as the bare root, names no record. Eye and optician keys do parse, but
    // they match none of the kinds below.
    if (!key.hasDash)
        return true;

    if (key.kind == "PATIENT") {
        if (!LoadCurrentPatient(key.patientId))
            return false;
        kind = "PATIENT";
        CurrentExam = ExamRecord{};
        CurrentLens = LensRecord{};
        MainWindow().ShowPatientFresh();
    } else if (key.kind == "EXAM") {
        if (!LoadCurrentPatient(key.patientId))
            return false;
        CurrentExam = GetExamByID(CurrentPatient, key.examId);
        kind = "EXAM";
        CurrentLens = LensRecord{};
        MainWindow().ShowExam(CurrentExam.IsLeftEye, ExamListPosition, "", "");
    } else if (key.kind == "LENS") {
        if (!LoadCurrentPatient(key.patientId))
            return false;
        CurrentExam = GetExamByID(CurrentPatient, key.examId);
        // Loaded whole into a cleared record: nothing of the lens shown before survives.
        LensRecord lens{};
        if (!LoadLens(key.lensId, lens))
            return false;
        CurrentPatient.WorkLens = lens;
        CurrentLens = lens;
        ExamAnalyser()(CurrentExam);
        kind = "LENS";
    }
    return true;
}
