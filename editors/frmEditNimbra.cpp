#include "editors/frmEditNimbra.h"

frmEditNimbra::frmEditNimbra(QWidget* parent) : SingleZoneEditorWindow(SingleZoneDesign::Nimbra, parent)
{
    setObjectName(QStringLiteral("frmEditNimbra"));
}
