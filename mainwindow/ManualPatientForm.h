#pragma once

#include "mainwindow/ManualEntryRules.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class Spinex1;

// What the new-patient and edit-patient windows share: the names, the notes, the two eye
// boxes and each eye's keratometry and prescription fields, wired to the entry rules. The
// fields that are never shown (birth date, HVID, e, p, shape factor) live in Fields().
class ManualPatientForm : public QDialog
{
    Q_OBJECT

public:
    // One eye's spin boxes: the ten entry fields, then the three of the prescription at the eye.
    struct EyeWidgets
    {
        Spinex1* RFlat = nullptr;
        Spinex1* FlatD = nullptr;
        Spinex1* AxisSimK = nullptr;
        Spinex1* RSteep = nullptr;
        Spinex1* SteepD = nullptr;
        Spinex1* Sph = nullptr;
        Spinex1* Cyl = nullptr;
        Spinex1* Axis = nullptr;
        Spinex1* BVD = nullptr;
        Spinex1* ReadingAdd = nullptr;
        Spinex1* OcularSph = nullptr;
        Spinex1* OcularCyl = nullptr;
        Spinex1* OcularAxis = nullptr;

        // The entry fields an eye box enables and disables.
        std::array<Spinex1*, 10> EntryFields() const
        {
            return {RFlat, FlatD, AxisSimK, RSteep, SteepD, Sph, Cyl, Axis, BVD, ReadingAdd};
        }
    };

    // The texts and settings in which the two windows differ.
    struct Design
    {
        QString caption;
        QString firstNameLabel;
        QString lastNameLabel;
        QString keratometryHeading;
        QString prescriptionHeading;
        QString rightBox;
        QString leftBox;
        QString saveButton;
        double vertexDistanceStep;
        int widthTwips;
        int heightTwips;
        int buttonsTopTwips;
    };

    QLineEdit* txtPxFirstName = nullptr;
    QLineEdit* txtPxLastName = nullptr;
    QCheckBox* chkIncludeRt = nullptr;
    QCheckBox* chkIncludeLt = nullptr;
    EyeWidgets Rt;
    EyeWidgets Lt;
    QTextEdit* rtbComments = nullptr;
    QPushButton* cmdCalcOcularRx = nullptr;
    QPushButton* cmdSavePxDetails = nullptr;
    QPushButton* cmdExitProgram = nullptr;

    // The window's state: filling flag and manual exam numbers.
    ManualPatientEntry& Entry() { return m_entry; }
    // The fields as they stand, the hidden ones included.
    ManualPatientFields ReadFields() const;
    const EyeWidgets& Eye(bool left) const { return left ? Lt : Rt; }
    // True once a save of this opening has passed.
    bool Saved() const { return m_saved; }
    void UpdateRLFromManual(int32_t& leftExamNo, int32_t& rightExamNo) const
    {
        m_entry.UpdateRLFromManual(leftExamNo, rightExamNo);
    }
    // What the main window takes once the window has closed: the numbers of this opening's
    // save, or nothing (the numbers stay as they were) when it closed without one.
    void HandBackExamNumbers(int32_t& leftExamNo, int32_t& rightExamNo) const
    {
        if (m_saved)
            UpdateRLFromManual(leftExamNo, rightExamNo);
    }
    // Esc and the window's close request: the window's own "Close" rule.
    void reject() override { CloseClicked(); }

protected:
    ManualPatientForm(const Design& design, QWidget* parent);

    // Writes every field (hidden ones into Fields()); the caller sets the filling flag.
    void ShowFields(const ManualPatientFields& fields);
    void SetEyeEnabled(bool left, bool on);
    // The prescription at the eye of the requested eyes, from their spectacle fields.
    void ShowOcularRx(bool right, bool left);
    // Acts on a save's outcome: focus on a flat radius, or the window closed.
    void FinishSave(SaveOutcome outcome);

    // Closes the window with nothing saved.
    void Unload() { QDialog::reject(); }

    virtual void Save() = 0;
    // "Close", and every other way out but a save.
    virtual void CloseClicked() = 0;

private:
    void Build(const Design& design);
    void WireEye(bool left);
    void KeepWhenPassedThrough(Spinex1* field);

    ManualPatientEntry m_entry;
    ManualPatientFields m_fields; // keeps the hidden fields
    bool m_saved = false;
};
