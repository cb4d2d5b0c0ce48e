/*
 * Shared fixture for the editor tests. SetUp loads the program state in a fixed order: the
 * defaults folder, the database, the material list, the tables and the blend radii. It then adds a
 * patient with one exam, loads them into the current globals, and sets a prescription, a cornea
 * and the test material. Each lens builder calls one design setter and fails the test through
 * EXPECT if the setter refuses. It then passes the result through Material, so every built lens
 * carries the same material and tint.
 */
#pragma once

#include "DefaultsFolderTest.h"
#include "catalogue/MaterialStore.h"
#include "database/PatientStore.h"
#include "engine/Cornea.h"
#include "engine/CustomLenses.h"
#include "engine/NimbraDesign.h"
#include "engine/Prescriptions.h"
#include "engine/VeloraSetters.h"
#include "engine/VeloraTables.h"

#include <gtest/gtest.h>

#include <string>

// Each test gets a program folder with the shipped databases, one patient with a right-eye
// exam in the open database, the material list, the Velora tables and the Nimbra blend
// radii, a spherical cornea of 7.80 mm and a scripted user.
class EditorTest : public DefaultsFolderTest
{
protected:
    void SetUp() override
    {
        DefaultsFolderTest::SetUp();
        // OpenDBAccess2000 fills this path; nothing here reads it afterwards.
        QString path;
        ASSERT_TRUE(OpenDBAccess2000(path));
        LoadRigidMatList();
        ASSERT_GT(RigidMatList.Count(), 0);
        InitVeloraTableA();
        InitVeloraTableB();
        ASSERT_TRUE(LoadBlendRadii(std::string(CORVIA_SOURCE_DIR) + "/data/BLENDRADII.DAT"));

        Sql("INSERT INTO Patient (strPatientID, sourceid, FirstName, LastName) VALUES ('P1', 'P1', 'Anna', 'Berg')");
        // The largest id is taken as the new patient's, which holds when ids grow with each
        // insert.
        const int patientId = One("SELECT max(id) FROM Patient").toInt();
        Sql("INSERT INTO Exam (PatientID, eye, \"date\", strExamID) VALUES (?, 'R', '2024-05-01 10:00:00', 'E1')",
            {patientId});
        CurrentPatient.id = patientId;
        ASSERT_TRUE(LoadPatient(CurrentPatient));
        // RightExams is indexed from 1 here: with a count of 1, the single exam is element 1.
        ASSERT_EQ(CurrentPatient.RightExamCount, 1);
        CurrentExam = CurrentPatient.RightExams[1];
        // A -3.00 sphere, a 12 mm vertex distance and a 2.00 add, which the setters and the
        // monovision tests read through CurrentPatient and OcularRx.
        SetPrescription(-3.00, 0, 0, 12, 2.00);
        SetCorneaRadii(7.80, 7.80);
        ASSERT_TRUE(DBFindRigidMatByName("Brevan RV", brevan));
        // Cleared so that each test's message checks see only what its own actions raise, and
        // nothing left over from the loading above.
        ui.messages.clear();
    }
    // The right eye's spectacle prescription, with its prescription at the eye.
    static void SetPrescription(double sph, double cyl, double axis, double bvd, double add)
    {
        CurrentPatient.rt_sph_pwr = sph;
        CurrentPatient.rt_cyl_pwr = cyl;
        CurrentPatient.rt_axis = axis;
        CurrentPatient.rt_bvd = bvd;
        CurrentPatient.rt_reading_add = add;
        // The eye-plane values are worked out from the same inputs, so the spectacle and ocular
        // prescriptions agree whenever a test changes one.
        GetOcularRx(sph, cyl, axis, bvd, OcularRx.Right.Sph, OcularRx.Right.Cyl, OcularRx.Right.Axis);
    }
    static void SetCorneaRadii(double flat, double steep)
    {
        FinalSimK.FlatR0 = flat;
        FinalSimK.SteepR0 = steep;
        // Both meridians get p 0.8 and a flat axis of 180, so a test that changes only the radii
        // still has a horizontal flat meridian.
        FinalSimK.FlatP = 0.8;
        FinalSimK.SteepP = 0.8;
        FinalSimK.FlatAxis = 180;
    }

    // Lenses of each design, made by the design's own setter, in Brevan RV "Blue".
    LensRecord Material(LensRecord lens) const
    {
        // Works on a copy taken by value and returns it, so the setter's lens is dressed without
        // being changed in place.
        lens.rigid_material = brevan;
        lens.mat_id = brevan.mat_id;
        lens.tint = "Blue";
        return lens;
    }
    LensRecord Velora(double bc, double td, double bvp) const
    {
        LensRecord lens;
        // td only picks the boolean handed to the setter: 9.30 passes true and 9.80 passes false.
        EXPECT_TRUE(SetVelora(lens, td < 9.5, bc, bvp));
        return Material(lens);
    }
    LensRecord VeloraToric(double bc, double steep, double bvp, double steepBvp) const
    {
        LensRecord lens;
        EXPECT_TRUE(SetVeloraToric(lens, false, bc, steep, bvp, steepBvp));
        return Material(lens);
    }
    LensRecord Nimbra(double bc, double td, double bvp) const
    {
        LensRecord lens;
        EXPECT_TRUE(SetSpecificNimbra(lens, bc, td, bvp));
        return Material(lens);
    }
    LensRecord Ultra(double bc, double td, double bvp, bool varifocal, double add) const
    {
        LensRecord lens;
        EXPECT_TRUE(SetVeloraUltra(lens, td < 9.5, bc, bvp, varifocal, add));
        return Material(lens);
    }
    LensRecord CustomSpherical() const
    {
        LensRecord lens;
        CorneaRecord cornea;
        SetCornea(cornea);
        // The -3.00 power matches the sphere that SetUp puts in the prescription.
        EXPECT_TRUE(FitCustomSpherical(lens, cornea, -3.00));
        return Material(lens);
    }
    LensRecord UltraToric(double bc, double steep, double bvp, bool varifocal) const
    {
        LensRecord lens;
        CorneaRecord cornea;
        SpecRx rx;
        // Passes a default-built cornea and spectacle record, with a reading add of 0.
        EXPECT_TRUE(SetVeloraUltraToric(lens, false, bc, steep, bvp, cornea, rx, varifocal, 0));
        return Material(lens);
    }

    // Filled by the name lookup in SetUp; Material copies it and its mat_id onto every built lens.
    RigidMat brevan;
};
