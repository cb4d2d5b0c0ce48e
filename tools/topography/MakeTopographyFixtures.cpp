// Writes exams of a known cornea:
//   make_topography_fixtures medmont PATH [R0 P]            a stored Medmont export
//   make_topography_fixtures oculus BASEPATH [R0 P]         an Oculus pair
//   make_topography_fixtures medmont-export PATH ID PATIENTID FIRST LAST R0 P [R0STEEP AXIS]
//                                                           a Medmont export with its patient
//   make_topography_fixtures keratron-drop FOLDER [R0 P R0STEEP AXIS]
//                                                           one exam as the Keratron leaves it
//   make_topography_fixtures oculus-export FOLDER [R0 P R0STEEP AXIS]
//   make_topography_fixtures zeiss-export PATH [R0 P R0STEEP AXIS]
//   make_topography_fixtures topcon-export PATH [R0 P R0STEEP AXIS]
#include "SyntheticTopography.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// R0 P [R0STEEP AXIS] from argv[first] on, where given.
KnownCornea CorneaFrom(int argc, char** argv, int first)
{
    KnownCornea c;
    if (argc > first + 1) {
        c.R0 = std::atof(argv[first]);
        c.P = std::atof(argv[first + 1]);
    }
    if (argc > first + 3) {
        c.R0Steep = std::atof(argv[first + 2]);
        c.FlatAxis = std::atof(argv[first + 3]);
    }
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s medmont|oculus|medmont-export|keratron-drop|oculus-export|zeiss-export|topcon-export PATH ...\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    try {
        if (kind == "medmont") {
            WriteMedmontExport(argv[2], CorneaFrom(argc, argv, 3));
        } else if (kind == "oculus") {
            WriteOculusPair(argv[2], CorneaFrom(argc, argv, 3));
        } else if (kind == "medmont-export" && argc >= 9) {
            MedmontExportOptions o;
            o.Id = argv[3];
            o.PatientId = argv[4];
            o.WithPatient = true;
            o.Patient.FirstName = argv[5];
            o.Patient.LastName = argv[6];
            WriteMedmontExport(argv[2], CorneaFrom(argc, argv, 7), o);
        } else if (kind == "keratron-drop") {
            WriteKeratronExam(argv[2], CorneaFrom(argc, argv, 3), KeratronPatient{});
        } else if (kind == "oculus-export") {
            WriteOculusExport(argv[2], CorneaFrom(argc, argv, 3));
        } else if (kind == "zeiss-export") {
            WriteZeissExport(argv[2], CorneaFrom(argc, argv, 3));
        } else if (kind == "topcon-export") {
            WriteTopConExport(argv[2], CorneaFrom(argc, argv, 3));
        } else {
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
