/*
 * Front surface toric alert for the CC design: hands the shared alert window its heading, two
 * message lines and the yes and no choice texts.
 */
#include "fitting/frmFrontToricAlertCC.h"

frmFrontToricAlertCC::frmFrontToricAlertCC(QWidget* parent)
    : FrontToricAlertWindow({"Quorrel > Front Surface Toric Alert Kilbarra CC",
                             "A front surface toric will be supplied based on the", "keratometry and spectacle Rx.",
                             "Yes - supply a front surface toric", "No - continue with a spherical lens"},
                            parent)
{
    setObjectName(QStringLiteral("frmFrontToricAlertCC"));
}
