/*
 * Nimbra editor: the single-zone window built with the Nimbra design.
 */
#include "editors/frmEditNimbra.h"

frmEditNimbra::frmEditNimbra(QWidget* parent) : SingleZoneEditorWindow(EditorDesign::Nimbra, parent)
{
    setObjectName(QStringLiteral("frmEditNimbra"));
}
