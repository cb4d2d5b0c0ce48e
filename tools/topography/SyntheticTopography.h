// Known corneas and the stored exam files made from them, so tests and benchmarks know
// the true answer. Heights are 0 at the apex and negative outwards (mm).
#pragma once

#include "import/formats/RingGridData.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct KnownCornea
{
    double R0 = 7.8;        // apical radius (mm), flat meridian for a toric cornea
    double P = 1.0;         // shape factor, flat meridian
    double R0Steep = 0;     // 0: same as R0 (no toricity)
    double PSteep = -1;     // below 0: same as P
    double FlatAxis = 0;    // degrees
    double TiltDegrees = 0; // tilt of the axis of a rotationally symmetric cornea
    double TiltToward = 0;  // degrees: the direction the apex axis leans toward
    double MeasuredRadius = 5.5; // mm from the apex: no data beyond it

    double SteepRadius() const { return R0Steep > 0 ? R0Steep : R0; }
    double SteepP() const { return PSteep >= 0 ? PSteep : P; }

    // Height at (x, y) of the instrument plane; false where the surface has no value
    // there or the point lies beyond MeasuredRadius.
    bool HeightAt(double x, double y, double& z) const;
    // Axial and tangential radius (mm) of the untilted surface at (x, y); false as above.
    bool RadiiAt(double x, double y, double& axial, double& tangential) const;
};

// The Patient element of a Medmont export (dates month first, as the instrument writes them).
struct MedmontPatient
{
    std::string Title = "Mrs";
    std::string FirstName = "Ada";
    std::string MiddleName;
    std::string LastName = "Lovelace";
    std::string BirthDate = "12/10/1965";
    std::string Sex = "Female";
    std::string Comments;
    bool HasRefraction = true;
    bool HasRight = true;
    bool HasLeft = true;
    double Vertex = 12;
    double RightSphere = -2.25, RightCylinder = -0.5, RightAxis = 180;
    double LeftSphere = -1.75, LeftCylinder = -0.25, LeftAxis = 10;
};

struct MedmontExportOptions
{
    int Version = 6;                  // 4 names the date and eye elements Date and Eye
    std::string Id = "TEST1";         // the test ID
    std::string PatientId = "P1";
    std::string Eye = "Right";
    std::string Date = "12/25/2013";  // month first
    bool WithPatient = false;         // write the Patient element after the test
    MedmontPatient Patient;
};

// Writes a Medmont export (XML, three tagged 50 x 50 text blocks) of the cornea, with
// -5E+20 heights where there is no data and at the listed (column, row) points, and 0 radii
// where there is no data. The instrument's keratometry in the Data element is taken from
// the cornea (K = 337.5 / r, eccentricity sqrt(1 - p)).
void WriteMedmontExport(const std::string& path, const KnownCornea& cornea, const MedmontExportOptions& options,
                        const std::set<std::pair<int, int>>& missing = {});
void WriteMedmontExport(const std::string& path, const KnownCornea& cornea,
                        const std::set<std::pair<int, int>>& missing = {}, const std::string& id = "TEST1");

// The items of a Keratron patient file that the import reads; texts written as given
// (Windows-1252 bytes).
struct KeratronPatient
{
    std::string FirstName = "Grace";
    std::string LastName = "Hopper";
    std::string BirthDate = "9/12/1956";
    std::string Sex = "F";
    int32_t Number = 1234;
    float LeftSphere = -1.5f, LeftCylinder = -0.75f;
    int16_t LeftAxis = 90;
    float RightSphere = -2.0f, RightCylinder = -0.5f;
    int16_t RightAxis = 180;
    std::string Notes = "Sent by the topographer";
};

// Writes one Keratron exam as the instrument leaves it in its drop folder: the patient
// file folder/~TTTTTT.PAT and the maps folder/E TTTTTT C .XLB, .ZLB, .TLB, .ALB (MakeRings
// of the cornea on 256 meridians) and .PUP (K = 337.5 / r of the cornea, its flat axis).
void WriteKeratronExam(const std::string& folder, const KnownCornea& cornea, const KeratronPatient& patient,
                       char eye = 'R', const std::string& testNumber = "001234", char examLetter = 'A',
                       float ringCount = 24, double spacing = 0.25);
// One Keratron ring map: header, ring count, then the values as given.
void WriteKeratronMapFile(const std::string& path, float ringCount, const std::vector<float>& values);

// Writes the Oculus pair path + ".COR" and path + ".CRV": 100 meridians 3.6 degrees apart,
// `rings` points each at 0.1 mm steps, the .CRV columns radii in mm.
void WriteOculusPair(const std::string& path, const KnownCornea& cornea, int rings = 61);

// Ring arrays of the cornea: `meridians` meridians counter-clockwise from +x, rings 0 to
// round(ringCount) `spacing` mm apart; powers 337.5 / radius, 0 and height 0 where there
// is no data (or `noHeight` when given, as Zeiss marks it).
RingGridData MakeRings(const KnownCornea& cornea, int meridians, float ringCount, double spacing,
                       float noHeight = 0);
