/*
 * Velora Ultra editor: the single-zone window built with the Velora Ultra design.
 */
#include "editors/frmEditVeloraUltra.h"

frmEditVeloraUltra::frmEditVeloraUltra(QWidget* parent) : SingleZoneEditorWindow(EditorDesign::VeloraUltra, parent)
{
    setObjectName(QStringLiteral("frmEditVeloraUltra"));
}
