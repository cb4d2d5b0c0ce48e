#pragma once

#include "common/LensRecord.h"
#include "engine/FreeformLens.h"
#include "fitting/FittingTexts.h"

#include <string>

// The fitting assistant's decisions, apart from its window: what it shows, the first lens
// of each design family, and the Suggest, Edit, Save and Close states. Works on the working
// state (CurrentPatient, CurrentExam, CurrentLens, FinalSimK, ReferenceLensSet); messages go
// through Ui().

// The design list: index 0 is "----- Select -----".
inline constexpr int FitDesignCount = 8;
const char* FitDesignText(int index);

// The map kind of the assistant's map for the main window's map choice (0 tangential,
// 1 axial, 2 power, 3 height): 3, 0, 1, 2; -1 for any other value.
int MapKindOfMapType(int mapType);

// The three headline texts of a lens; a zone count outside 1..10 shows no diameter.
struct LensHeadline
{
    std::string BOZR, TD, BVP;
};
LensHeadline MakeLensHeadline(const LensRecord& lens);

// The toric variant rule: |flat r0 - steep r0| at least the threshold, within 1e-9 mm.
bool IsToricCornea(double flatR0, double steepR0, double threshold);

// A cornea whose flat and steep apical radii (mm) differ by less than 0.35 mm (within
// 1e-9 mm), under a
// prescription cylinder of 1.999 D or more (either sign): a front toric lens may be needed.
bool IsFrontToricCandidate(double flatR0, double steepR0, double cylinder);

class FitNewLensLogic
{
public:
    // What Suggest did: fitted a lens, stopped with a message, or stopped because the
    // prescription allows no orthokeratology lens (the window shows its note).
    enum class SuggestResult { Fitted, Stopped, OrthokPowerError };

    // Load: the exam eye's prescription from CurrentPatient (the ocular one worked out
    // afresh into OcularRx), the texts, and Save and Edit disabled.
    void Load();

    // The design list's click: empties CurrentLens and disables Save and Edit; nothing
    // while busy.
    void DesignChosen();

    // Suggest for the list index: CurrentLens replaced and Save and Edit enabled on a fit;
    // on a stop nothing changes. The busy pointer is off again on return.
    SuggestResult Suggest(int index);

    // Save: notes into the patient, the lens stored under CurrentExam and the patient saved.
    // False, Save left enabled, when a store failed.
    bool Save(const std::string& notes);

    // Edit: opens the lens code's editor through the window launcher (modal); on its return
    // Save and Edit are enabled. Without an editor nothing changes and false is returned.
    bool Edit();

    // Close: asks when Save is enabled; true when the window may close (ReferenceLensSet's
    // set flag then cleared). Yes closes only after a save that worked.
    bool Close(const std::string& notes);

    // The quadrant panel (over a lens the editor left): Apply works out CurrentLens's back and
    // front from the zones on a copy; OK does the same and, when it worked, gives the
    // commands back; Cancel restores the lens Edit started from.
    bool ApplyPanel(int n, const QuadrantZone* zones);
    bool PanelOK(int n, const QuadrantZone* zones);
    void PanelCancel();

    bool SaveEnabled() const { return m_saveEnabled; }
    bool EditEnabled() const { return m_editEnabled; }
    bool CommandsEnabled() const { return m_commandsEnabled; }
    bool Busy() const { return blnBusy; }

    // The exam eye's prescription as loaded, and the texts the window shows.
    const EyePrescription& Prescription() const { return m_v; }
    double dblOcSphEquiv() const { return m_v.dblOcSph + m_v.dblOcCyl / 2; }
    PrescriptionTexts LoadTexts() const;

private:
    void CommandsBack();
    bool FitFamily(int index, LensRecord& lens, const struct CorneaRecord& cornea);

    EyePrescription m_v;
    LensRecord LensUndoCopy;
    bool m_saveEnabled = false;
    bool m_editEnabled = false;
    bool m_commandsEnabled = true;
    bool blnBusy = false;
};
