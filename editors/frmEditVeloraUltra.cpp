#include "editors/frmEditVeloraUltra.h"

frmEditVeloraUltra::frmEditVeloraUltra(QWidget* parent) : SingleZoneEditorWindow(SingleZoneDesign::VeloraUltra, parent)
{
    setObjectName(QStringLiteral("frmEditVeloraUltra"));
}
