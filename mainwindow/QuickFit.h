#pragma once

#include "common/CorneaRecord.h"

#include <array>
#include <string>

// The seven quick fits of the exam page: one procedure over a table of design families.
// Each click builds the cornea from FinalSimK, gives a new lens its family's default
// material and tint, runs the family's first fit with the current patient's prescription
// at the eye, stores the lens under CurrentExam and saves the patient. The window's part
// (tree, lens page, "Current File" frame) goes through QuickFitHost.

enum class QuickFitFamily
{
    Velora,
    VeloraUltra,
    VeloraVarifocal,
    Nimbra,
    VeloraOK,
    VeloraKera,
    CustomSpherical,
};

inline constexpr std::array<QuickFitFamily, 7> QuickFitFamilies = {
    QuickFitFamily::Velora,   QuickFitFamily::VeloraUltra, QuickFitFamily::VeloraVarifocal, QuickFitFamily::Nimbra,
    QuickFitFamily::VeloraOK, QuickFitFamily::VeloraKera,  QuickFitFamily::CustomSpherical};

class QuickFitHost
{
public:
    virtual ~QuickFitHost() = default;
    // The stored lens (CurrentLens, with its id) is shown: the tree rebuilt and the lens
    // selected, the lens page, the "Current File" frame and ShownLens.
    virtual void ShowFittedLens(bool leftEye) = 0;
};

// The cornea of the last analysis (SetCornea). Refused with "Error setting cornea. Call
// Technical Support!" while that analysis failed (FinalSimK is then cleared and
// CurrentExam is an earlier exam) or a sim-K radius is 0.
bool CorneaOfLastAnalysis(CorneaRecord& cornea);

// One click. True when a lens was stored and shown. Stops with a message, storing
// nothing and leaving CurrentLens as it was, when the cornea cannot be set (no successful
// analysis, a sim-K radius of 0), the default material is missing, the first fit fails,
// or storing the lens or the patient fails.
bool RunQuickFit(QuickFitFamily family, QuickFitHost& host);
