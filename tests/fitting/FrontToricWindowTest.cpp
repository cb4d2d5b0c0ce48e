/*
 * Opens both front-toric alert windows. It checks that each takes its cylinder from the current
 * patient's spectacle Rx for the current eye rather than from the stored OcularRx, and that
 * closing applies the chosen option to FrontToric.
 */
#include "WindowTestSupport.h"
#include "common/FrontToric.h"
#include "common/WorkingState.h"
#include "fitting/frmFrontToricAlertCC.h"
#include "fitting/frmFrontToricAlertTVA.h"

#include <QPushButton>

TEST(FrontToricWindows, CylinderComesFromThePatientShown)
{
    ResetWorkingState();
    OcularRx.Right.Cyl = -3; // stale: another patient's
    CurrentPatient.rt_sph_pwr = -1;
    // Cylinder -1.75 at zero vertex distance stays under the 2.00 limit, while the stale -3 in
    // OcularRx would have crossed it.
    CurrentPatient.rt_cyl_pwr = -1.75;
    CurrentPatient.rt_bvd = 0;
    {
        frmFrontToricAlertCC w;
        EXPECT_FALSE(FrontToric.Required);
        w.ChooseOption(1);
        Child<QPushButton>(&w, "cmdClose")->click();
        EXPECT_FALSE(FrontToric.Accepted);
    }
    CurrentExam.IsLeftEye = true;
    CurrentPatient.lt_sph_pwr = 1;
    // Left +1 / +2 is transposed to +3 / -2, whose cylinder meets the limit.
    CurrentPatient.lt_cyl_pwr = 2;
    CurrentPatient.lt_bvd = 0;
    frmFrontToricAlertTVA w;
    EXPECT_TRUE(FrontToric.Required);
    EXPECT_EQ(w.windowTitle().toStdString(), "Quorrel > Front Surface Toric Alert > Arcadyne Aspheric");
    Child<QPushButton>(&w, "cmdClose")->click();
    // Closing without a chosen option leaves the alert accepted.
    EXPECT_TRUE(FrontToric.Accepted);
    SaveShot(&w, "frmFrontToricAlertTVA.png");
    ResetWorkingState();
}
