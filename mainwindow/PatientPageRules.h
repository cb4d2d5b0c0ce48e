#pragma once

#include "common/Date.h"
#include "common/OcularRx.h"
#include "common/PatientRecord.h"

#include <string>

// What the patient page shows and stores, apart from its widgets.

// One eye's spectacle fields: D, degrees, mm.
struct EyeRxFields
{
    double Sph = 0;
    double Cyl = 0;
    double Axis = 180;
    double BVD = 10;
    double ReadingAdd = 0;
    double HVID = 11.8;
};

// The page's editable fields.
struct PatientPageFields
{
    std::string FirstName; // first and middle name as shown
    std::string LastName;
    Date DOB;
    EyeRxFields Right;
    EyeRxFields Left;
    std::string Notes;
};

// The fields filled from a patient: the first-name box holds the trimmed first name, a
// blank and the trimmed middle name (so it ends in a blank when there is no middle name).
PatientPageFields PageFieldsFromPatient(const PatientRecord& patient);

// Stores the fields into the patient: the whole first-name text becomes the first name and
// the middle name is emptied. Nothing else of the record changes.
void StorePageFields(const PatientPageFields& fields, PatientRecord& patient);

// The eye's spectacle prescription at the eye (vertex distance 0, minus-cylinder form).
OcularEyeRx OcularRxOfFields(const EyeRxFields& eye);

// The Update button's rule: any change of a field enables it, except while the page is
// being filled by code; filling and saving disable it.
class UpdateButtonRule
{
public:
    bool Enabled() const { return m_enabled; }
    bool Filling() const { return m_filling; }
    void SetFilling(bool on) { m_filling = on; }
    // A field of the page changed (typed, stepped or written by code).
    void FieldChanged()
    {
        if (!m_filling)
            m_enabled = true;
    }
    void Disable() { m_enabled = false; }

private:
    bool m_enabled = false;
    bool m_filling = false;
};

inline constexpr const char* ChangedDetailsQuestion =
    "Patient details / notes have been changed. Do you want to keep the new values?";
inline constexpr const char* ChangedDetailsTitle = "Patient Details Changed";

// What to do with changes on the page before it is left: nothing was changed, save them,
// drop them, or stay where the user is.
enum class ChangedDetailsChoice { Unchanged, Keep, Drop, Stay };

// Asks the "Patient Details Changed" question (question icon) when "&Update" is on. With
// `canStay` the box has a Cancel button, which answers Stay.
ChangedDetailsChoice AskAboutChangedDetails(const UpdateButtonRule& update, bool canStay);
