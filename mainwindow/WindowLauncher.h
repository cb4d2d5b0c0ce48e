#pragma once

#include <cstdint>
#include <string>

// The windows the main window opens, each built with its own subsystem. The program
// registers the launcher that knows them; until then every launch does nothing.
class WindowLauncher
{
public:
    virtual ~WindowLauncher() = default;

    // frmNewPxManualData, modal; afterwards its UpdateRLFromManual sets the two exam numbers.
    virtual void NewPatient(int32_t& /*leftExamNo*/, int32_t& /*rightExamNo*/) {}
    // frmEditPxManualData, modal.
    virtual void EditPatient() {}
    // frmFitSoftLens, modeless.
    virtual void FitSoftLens() {}
    // The Tools and Help menus, the "Current File" picture and the label "Mendra Z140411".
    virtual void AddRigidMaterial() {}      // frmAddRGP, modal
    virtual void EditRigidMaterials() {}    // frmEditRGP, modal
    virtual void AddSoftMaterial() {}       // frmAddSoftMat, modeless
    virtual void EditSoftMaterials() {}     // frmEditSoftMat, modal
    virtual void LinkToTopographer() {}     // frmLinkToTopographer, modal
    virtual void EccentricitySettings() {}  // frmSettings2, modeless
    virtual void SoftToricMislocation() {}  // frmSoftToricS5_A, modal
    virtual void AxialEdgeLift() {}         // frmAEL1, modal
    virtual void Calculators() {}           // frmCalculators, modal
    virtual void User() {}                  // frmUser, modal
    virtual void About() {}                 // frmAboutCorvia_A, modal
    // "Edit Lens ...": the design editor of a lens code, modal. False when no editor opened.
    virtual bool EditLens(int /*designCode*/) { return false; }
    // "Rigid Lens ...": frmFitNewLens, the fitting assistant.
    virtual void FitNewLens() {}
    // "Print Order for Lenses / Solutions ...": frmPrintSelect, modal.
    virtual void PrintSelect() {}
    // The hidden "&Print This Lens" button: the order page of the last order of the run on
    // the default printer (PrintOrder).
    virtual void PrintOrder() {}
    // "Make Attachment ...": frmEmailSelectData, modal.
    virtual void EmailSelectData() {}
    // The hidden "Rad Cornea Sag" button: frmInvestigate.
    virtual void Investigate() {}
    // The hidden Optician menu's "Add New Optician...": frmOpticianName, modal. True after
    // "OK", with the name to add in `name`.
    virtual bool OpticianName(std::string& /*name*/) { return false; }
    // The hidden "Open Optician ZIP File...": reads a package the user chooses into the
    // optician. True when a patient was read.
    virtual bool OpenOpticianZip(const std::string& /*opticianId*/) { return false; }
};

WindowLauncher& Windows();
void SetWindowLauncher(WindowLauncher* launcher);
