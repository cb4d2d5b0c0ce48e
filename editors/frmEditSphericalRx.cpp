/*
 * Multi-curve editor: the multi-curve window built with its flag false.
 */
#include "editors/frmEditSphericalRx.h"

frmEditSphericalRx::frmEditSphericalRx(QWidget* parent) : MultiCurveEditorWindow(false, parent)
{
    setObjectName(QStringLiteral("frmEditSphericalRx"));
}
