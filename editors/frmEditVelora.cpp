#include "editors/frmEditVelora.h"

frmEditVelora::frmEditVelora(QWidget* parent) : SingleZoneEditorWindow(SingleZoneDesign::Velora, parent)
{
    setObjectName(QStringLiteral("frmEditVelora"));
}
