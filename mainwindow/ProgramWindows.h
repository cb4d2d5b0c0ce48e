/*
 * Declares the launcher that opens real windows, overriding each WindowLauncher entry listed here.
 */
#pragma once

#include "mainwindow/WindowLauncher.h"

// The program's own launcher: each entry opens the window its subsystem builds.
class ProgramWindows : public WindowLauncher
{
public:
    // Both numbers are outputs, written after the new-patient dialog closes.
    void NewPatient(int32_t& leftExamNo, int32_t& rightExamNo) override;

    void EditPatient() override;

    void FitSoftLens() override;

    void AddRigidMaterial() override;

    void EditRigidMaterials() override;

    void AddSoftMaterial() override;

    void EditSoftMaterials() override;

    void LinkToTopographer() override;

    void EccentricitySettings() override;

    void SoftToricMislocation() override;

    void AxialEdgeLift() override;

    void Calculators() override;

    void User() override;

    void About() override;

    // Returns the lens editor's own result for the design code.
    bool EditLens(int designCode) override;

    void FitNewLens() override;

    void PrintSelect() override;
    void PrintOrder() override;

    void EmailSelectData() override;

    void Investigate() override;

    // Fills name and returns true only as OpticianToAdd decides from the optician-name box.
    bool OpticianName(std::string& name) override;

    bool OpenOpticianZip(const std::string& opticianId) override;
};
