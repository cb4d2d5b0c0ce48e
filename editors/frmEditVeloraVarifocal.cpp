#include "editors/frmEditVeloraVarifocal.h"

frmEditVeloraVarifocal::frmEditVeloraVarifocal(QWidget* parent) : SingleZoneEditorWindow(SingleZoneDesign::VeloraVarifocal, parent)
{
    setObjectName(QStringLiteral("frmEditVeloraVarifocal"));
}
