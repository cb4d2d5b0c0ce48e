#pragma once

#include <QSqlRecord>

#include <cstdint>

// How the database operations keep the main window's patient tree in step. The tree
// registers its implementation; until then (and in tests) nothing is drawn.
class PatientTreeSync
{
public:
    virtual ~PatientTreeSync() = default;

    // A new patient's branch from its Patient row (FindOrAddPatient: select, no sort).
    virtual void AddPatientNode(const QSqlRecord& /*patientRow*/, bool /*select*/, bool /*sortRoot*/) {}
    // Replaces the patient's branch after a save (DBSave with refresh node set).
    virtual void RefreshPatientNode(const QSqlRecord& /*patientRow*/) {}
    // Takes a patient's branch away (a new patient whose first save failed, or whose
    // import was rolled back).
    virtual void RemovePatientNode(int32_t /*patientId*/) {}
    // A copied lens: a node under "EXAM-<patient>-<ExamID>" keyed
    // "LENS-<patient>-<ExamID>-<id>", text LensNodeText of the row, image "Lens"; not selected.
    virtual void AddCopiedLensNode(int32_t /*patientId*/, const QSqlRecord& /*lensRow*/) {}
};

// The registered tree; a silent one when none is set.
PatientTreeSync& TreeSync();
void SetPatientTreeSync(PatientTreeSync* tree);
