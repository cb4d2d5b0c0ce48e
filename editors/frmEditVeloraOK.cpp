/*
 * Velora OK editor: the ortho-k window with the Velora OK variant.
 */
#include "editors/frmEditVeloraOK.h"

frmEditVeloraOK::frmEditVeloraOK(QWidget* parent) : OrthoKEditorWindow(true, parent)
{
    setObjectName(QStringLiteral("frmEditVeloraOK"));
}
