/*
 * Keratoconus editor: the multi-curve window built with its flag true.
 */
#include "editors/frmEditVeloraKera.h"

frmEditVeloraKera::frmEditVeloraKera(QWidget* parent) : MultiCurveEditorWindow(true, parent)
{
    setObjectName(QStringLiteral("frmEditVeloraKera"));
}
