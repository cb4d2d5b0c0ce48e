#pragma once

#include "common/LensRecord.h"

#include <memory>

class LensEditorWindow;
class QWidget;

// The editor window of each design code.
enum class LensEditorKind
{
    None,
    Velora,          // 400, 403
    Nimbra,          // 402
    VeloraUltra,     // 401, 404
    VeloraVarifocal, // 410, 411
    SphericalRx,     // 70, 72, 73
    VeloraKera,      // 406, 408
    Orthokeratology, // 220, 221
    VeloraOK,        // 407, 409
};

LensEditorKind LensEditorFor(LensDesignCode code);

// The editor of the code, built but not opened; null for a code without one.
std::unique_ptr<LensEditorWindow> MakeLensEditor(LensDesignCode code, QWidget* parent = nullptr);

// Opens the editor of the code on CurrentLens and shows it modally. False, with nothing
// shown, for a code without an editor.
bool ShowLensEditor(LensDesignCode code, QWidget* parent = nullptr);
