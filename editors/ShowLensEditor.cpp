/*
 * Turns a lens design code into the matching editor window and shows it. LensEditorFor is the only
 * place that groups codes into kinds. MakeLensEditor switches on the kind, so a new code that
 * belongs to an existing kind needs only a new case in LensEditorFor. ShowLensEditor holds the
 * window in a unique_ptr, so the window is destroyed when the function returns, after the modal
 * loop ends.
 */
#include "editors/ShowLensEditor.h"

#include "editors/frmEditNimbra.h"
#include "editors/frmEditOrthokeratology.h"
#include "editors/frmEditSphericalRx.h"
#include "editors/frmEditVelora.h"
#include "editors/frmEditVeloraKera.h"
#include "editors/frmEditVeloraOK.h"
#include "editors/frmEditVeloraUltra.h"
#include "editors/frmEditVeloraVarifocal.h"

LensEditorKind LensEditorFor(LensDesignCode code)
{
    switch (code) {
    case 400:
    case 403:
        return LensEditorKind::Velora;
    case 402:
        return LensEditorKind::Nimbra;
    case 401:
    case 404:
        return LensEditorKind::VeloraUltra;
    case 410:
    case 411:
        return LensEditorKind::VeloraVarifocal;
    case 70:
    case 72:
    case 73:
        return LensEditorKind::SphericalRx;
    case 406:
    case 408:
        return LensEditorKind::VeloraKera;
    case 220:
    case 221:
        return LensEditorKind::Orthokeratology;
    case 407:
    case 409:
        return LensEditorKind::VeloraOK;
    default:
        return LensEditorKind::None;
    }
}

std::unique_ptr<LensEditorWindow> MakeLensEditor(LensDesignCode code, QWidget* parent)
{
    // Codes are first reduced to a kind, so every code of one kind gets the same window class; for
    // example, 400 and 403 both build frmEditVelora.
    switch (LensEditorFor(code)) {
    case LensEditorKind::Velora:
        return std::make_unique<frmEditVelora>(parent);
    case LensEditorKind::Nimbra:
        return std::make_unique<frmEditNimbra>(parent);
    case LensEditorKind::VeloraUltra:
        return std::make_unique<frmEditVeloraUltra>(parent);
    case LensEditorKind::VeloraVarifocal:
        return std::make_unique<frmEditVeloraVarifocal>(parent);
    case LensEditorKind::SphericalRx:
        return std::make_unique<frmEditSphericalRx>(parent);
    case LensEditorKind::VeloraKera:
        return std::make_unique<frmEditVeloraKera>(parent);
    case LensEditorKind::Orthokeratology:
        return std::make_unique<frmEditOrthokeratology>(parent);
    case LensEditorKind::VeloraOK:
        return std::make_unique<frmEditVeloraOK>(parent);
    case LensEditorKind::None:
        break;
    }
    // Reached for LensEditorKind::None and for any kind value without a case above, so callers
    // must test for null.
    return nullptr;
}

bool ShowLensEditor(LensDesignCode code, QWidget* parent)
{
    std::unique_ptr<LensEditorWindow> editor = MakeLensEditor(code, parent);
    if (!editor)
        return false;
    // Open has to come before exec, because exec blocks until the window closes.
    editor->Open();
    editor->exec();
    return true;
}
