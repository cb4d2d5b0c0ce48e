#pragma once

// "Edit Lens ...", apart from the window: sets EditorReturnPending and
// SaveLensOnEditorSave, builds the cornea of the last
// analysis, the reference lenses of the designs that show them (70, 72, 73, 220, 221; a
// failure is reported and the editor opens all the same), then opens CurrentLens's editor
// through the window launcher. When no editor opens (no editor for the code, or no cornea:
// "Error setting cornea. Call Technical Support!") both flags are cleared again, so a
// later editor cannot store into the database by mistake. True when an editor opened.
bool EditCurrentLens();
