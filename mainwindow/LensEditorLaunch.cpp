/*
 * Opens the lens editor for CurrentLens, with the two editor flags set beforehand and cleared
 * again when no editor opened.
 */
#include "mainwindow/LensEditorLaunch.h"

#include "common/CorneaRecord.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "engine/ReferenceLenses.h"
#include "mainwindow/QuickFit.h"
#include "mainwindow/WindowLauncher.h"

bool EditCurrentLens()
{
    // Both flags are set before any editor is asked for, so they are already in place when one
    // opens.
    EditorReturnPending = true;
    SaveLensOnEditorSave = true;
    bool opened = false;
    CorneaRecord cornea;
    if (CorneaOfLastAnalysis(cornea)) {
        const int code = CurrentLens.design_id;
        const bool vesperine = code == 220 || code == 221;
        // A failed reference-lens calculation is only reported; the editor is opened anyway.
        if ((code == 70 || code == 72 || code == 73 || vesperine) &&
            !SetReferenceLenses(CurrentLens, cornea, CurrentLens.cyl_power))
            Ui().MsgBox(vesperine ? "Error calculating Vesperine reference lens" : "Error calculating reference lens",
                        ProgramTitle, MsgButtons::OK, MsgIcon::None);
        SaveLensOnEditorSave = true;
        opened = Windows().EditLens(code);
    }
    // No cornea, or no editor for the code: neither flag stays set.
    if (!opened) {
        EditorReturnPending = false;
        SaveLensOnEditorSave = false;
    }
    return opened;
}
