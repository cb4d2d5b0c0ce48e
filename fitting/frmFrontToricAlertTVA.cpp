/*
 * Front surface toric alert for the aspheric design: passes the shared alert window a heading, two
 * message lines pointing to the CC design, and the yes and no choice texts.
 */
#include "fitting/frmFrontToricAlertTVA.h"

frmFrontToricAlertTVA::frmFrontToricAlertTVA(QWidget* parent)
    : FrontToricAlertWindow({"Quorrel > Front Surface Toric Alert > Arcadyne Aspheric",
                             "A front surface toric is indicated. Please select CC",
                             "design to design a FS Toric lens.", "Yes - Return to Select Design for a CC",
                             "No - continue with a Arcadyne Aspheric"},
                            parent)
{
    setObjectName(QStringLiteral("frmFrontToricAlertTVA"));
}
