/*
 * Overnight orthokeratology editor: the ortho-k window without the Velora OK variant.
 */
#include "editors/frmEditOrthokeratology.h"

frmEditOrthokeratology::frmEditOrthokeratology(QWidget* parent) : OrthoKEditorWindow(false, parent)
{
    setObjectName(QStringLiteral("frmEditOrthokeratology"));
}
