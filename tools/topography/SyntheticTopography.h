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

// The last line of an Oculus EXPORT.CSV (16 fields; numbers with a decimal comma).
struct OculusExportLine
{
    std::string LastName = "Curie";
    std::string FirstName = "Marie";
    std::string BirthDate = "07.11.1967";
    std::string ExamDate = "11.04.2011";
    std::string ExamTime = "10:22:33";
    std::string Eye = "Right";
};

// Writes an Oculus export folder: EXPORT.CSV (earlier lines, then the exam's line with the
// cornea's p, radii and flat axis) and CORNEA.Ox and CURVAT.Ox of the cornea
// (WriteOculusPair), Ox by the eye.
void WriteOculusExport(const std::string& folder, const KnownCornea& cornea, const OculusExportLine& line = {},
                       const std::vector<std::string>& earlierLines = {});

// The key lines of a Zeiss CSV export.
struct ZeissExport
{
    std::string PatientId = "Z-1001";
    std::string FirstName = "Lise";
    std::string LastName = "Meitner";
    std::string BirthDate = "1958-11-07";
    std::string Gender = "Female";
    std::string Comment = "Zeiss sample";
    std::string ExamId = "1.2.276.0.75.2.1.11.2.4.111104102233.25";
    std::string Site = "OD";
    std::string DateTime = "\"2011-04-11T10:22:33.25\"";
    int Meridians = 64;
    int Rings = 24;          // rings after the apex, file rings 0 .. Rings - 1
    double Spacing = 0.22;   // mm between rings
    double HeightOffset = 0.05; // the instrument's heights are not 0 at the apex
};

// Writes a Zeiss CSV export of the cornea: the key lines, the instrument's keratometry
// (K = 337.5 / r, Shape_Factor 1 - p) and the power table (points without data not valid).
// `invalid` lists (file ring, point) rows written not valid, with distance 0 and height 5E+20.
void WriteZeissExport(const std::string& path, const KnownCornea& cornea, const ZeissExport& e = {},
                      const std::set<std::pair<int, int>>& invalid = {});

// The header items of a TopCon export.
struct TopConExport
{
    std::string LastName = "Franklin";
    std::string FirstName = "Rosalind";
    std::string Date = "2011-04-11";
    char Eye = 'd';
    float Sphere = -1.25f, Cylinder = -0.5f, Axis = 175;
    double Spacing = 0.17; // mm between the 32 rings
};

// Writes a TopCon binary export of the cornea (66,028 bytes): 492, the header with the
// cornea's radii and flat axis, then distances and depths of rings 1 to 32.
void WriteTopConExport(const std::string& path, const KnownCornea& cornea, const TopConExport& e = {});
