/*
 * Converts a patient record to and from the patient page's editable fields, and gives one eye's
 * spectacle fields as a prescription at the eye. PageFieldsFromPatient fills the page and
 * StorePageFields saves it back. AskAboutChangedDetails reads only the Update rule's enabled flag.
 */
#include "mainwindow/PatientPageRules.h"

#include "common/FixedText.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "engine/Prescriptions.h"

PatientPageFields PageFieldsFromPatient(const PatientRecord& patient)
{
    PatientPageFields f;
    // Round trip: first name "Ann" with middle name "Marie" shows as "Ann Marie", and
    // StorePageFields stores it back as first name "Ann Marie" with an empty middle name.
    f.FirstName = TrimBlanks(patient.FirstName) + " " + TrimBlanks(patient.MiddleName);
    f.LastName = patient.LastName;
    f.DOB = patient.DOB;
    f.Right = {patient.rt_sph_pwr, patient.rt_cyl_pwr,     patient.rt_axis,
               patient.rt_bvd,     patient.rt_reading_add, patient.rt_hvid};
    f.Left = {patient.lt_sph_pwr, patient.lt_cyl_pwr,     patient.lt_axis,
              patient.lt_bvd,     patient.lt_reading_add, patient.lt_hvid};
    f.Notes = patient.Notes;
    return f;
}

void StorePageFields(const PatientPageFields& f, PatientRecord& patient)
{
    patient.FirstName = f.FirstName;
    patient.MiddleName.clear();
    patient.LastName = f.LastName;
    patient.DOB = f.DOB;
    patient.rt_sph_pwr = f.Right.Sph;
    patient.rt_cyl_pwr = f.Right.Cyl;
    patient.rt_axis = f.Right.Axis;
    patient.rt_bvd = f.Right.BVD;
    patient.rt_reading_add = f.Right.ReadingAdd;
    patient.rt_hvid = f.Right.HVID;
    patient.lt_sph_pwr = f.Left.Sph;
    patient.lt_cyl_pwr = f.Left.Cyl;
    patient.lt_axis = f.Left.Axis;
    patient.lt_bvd = f.Left.BVD;
    patient.lt_reading_add = f.Left.ReadingAdd;
    patient.lt_hvid = f.Left.HVID;
    patient.Notes = f.Notes;
}

OcularEyeRx OcularRxOfFields(const EyeRxFields& eye)
{
    OcularEyeRx out;
    // Only sphere, cylinder, axis and vertex distance feed the result; the reading add and HVID
    // play no part.
    GetOcularRx(eye.Sph, eye.Cyl, eye.Axis, eye.BVD, out.Sph, out.Cyl, out.Axis);
    return out;
}

ChangedDetailsChoice AskAboutChangedDetails(const UpdateButtonRule& update, bool canStay)
{
    if (!update.Enabled())
        return ChangedDetailsChoice::Unchanged;
    switch (Ui().MsgBox(ChangedDetailsQuestion, ChangedDetailsTitle, canStay ? MsgButtons::YesNoCancel : MsgButtons::YesNo,
                        MsgIcon::Question)) {
    case MsgAnswer::Yes: return ChangedDetailsChoice::Keep;
    case MsgAnswer::No: return ChangedDetailsChoice::Drop;
    // Cancel, or a box closed another way, keeps the user on the page when Stay is offered and
    // otherwise counts as Drop.
    default: return canStay ? ChangedDetailsChoice::Stay : ChangedDetailsChoice::Drop;
    }
}
