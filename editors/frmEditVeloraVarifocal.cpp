/*
 * Velora Varifocal editor: the single-zone window built with the varifocal design.
 */
#include "editors/frmEditVeloraVarifocal.h"

frmEditVeloraVarifocal::frmEditVeloraVarifocal(QWidget* parent) : SingleZoneEditorWindow(EditorDesign::VeloraVarifocal, parent)
{
    setObjectName(QStringLiteral("frmEditVeloraVarifocal"));
}
