/*
 * Returns the registered tree, or a local do-nothing PatientTreeSync until one is set.
 */
#include "database/PatientTreeSync.h"

namespace
{
PatientTreeSync silent;
PatientTreeSync* registered = nullptr;
} // namespace

PatientTreeSync& TreeSync()
{
    return registered ? *registered : silent;
}

void SetPatientTreeSync(PatientTreeSync* tree)
{
    registered = tree;
}
