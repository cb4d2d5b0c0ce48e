/*
 * Velora editor: the single-zone window built with the Velora design.
 */
#include "editors/frmEditVelora.h"

frmEditVelora::frmEditVelora(QWidget* parent) : SingleZoneEditorWindow(EditorDesign::Velora, parent)
{
    setObjectName(QStringLiteral("frmEditVelora"));
}
