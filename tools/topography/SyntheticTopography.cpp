/*
 * Builds the exam files of a known cornea in the layouts of several topographers, so readers of
 * those files can be checked against exact values. KnownCornea gives height and radii at any
 * point, MakeRings samples them on rings and meridians, and each writer lays out the samples plus
 * keratometry as K = 337.5 / r. Writers open their outputs through OpenOut, which throws
 * std::runtime_error when a file cannot be created, so callers see failures as exceptions rather
 * than return values.
 */
#include "SyntheticTopography.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Blends flat value a and steep value b by direction as 1 / (cos²/a + sin²/b), with the angle
// measured from the flat axis. Example: a = 7.8, b = 7.5 gives 7.8 on the flat axis, 7.5 on the
// steep one and 2 / (1/7.8 + 1/7.5) ≈ 7.647 at 45 degrees.
double Interpolate(double a, double b, double xf, double yf)
{
    if (a == b)
        return a;
    return (xf * xf + yf * yf) / (xf * xf / a + yf * yf / b);
}

// Radius and p along the direction of (x, y).
void MeridianShape(const KnownCornea& c, double x, double y, double& r, double& p)
{
    // Rotates (x, y) so that xf runs along the flat axis and yf along the steep one.
    double a = c.FlatAxis * Pi / 180;
    double xf = std::cos(a) * x + std::sin(a) * y;
    double yf = std::cos(a) * y - std::sin(a) * x;
    // At the apex there is no direction and Interpolate would divide 0 by 0, so the flat values
    // are used there.
    if (xf == 0 && yf == 0) {
        r = c.R0;
        p = c.P;
        return;
    }
    r = Interpolate(c.R0, c.SteepRadius(), xf, yf);
    p = Interpolate(c.P, c.SteepP(), xf, yf);
}

// Nine significant digits in %G form, so values such as -5E+20 are written in exponent form.
std::string Number(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9G", v);
    return buf;
}

std::ofstream OpenOut(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return out;
}

} // namespace

// Points beyond the cornea's own MeasuredRadius have no height, whatever the shape.
bool KnownCornea::HeightAt(double x, double y, double& z) const
{
    if (x * x + y * y > MeasuredRadius * MeasuredRadius)
        return false;
    if (TiltDegrees == 0) {
        double r = 0, p = 0;
        MeridianShape(*this, x, y, r, p);
        double d2 = x * x + y * y;
        double root = 1 - p * d2 / (r * r);
        // For p > 0 the conic ends at d = r/√p, so points beyond it have no height.
        if (root < 0)
            return false;
        // Conic sag in the form that stays finite for any p: for r = 7.8, p = 1, d = 3, root = 1 -
        // 9/60.84 ≈ 0.852 and z = -(9/7.8)/(1 + 0.923) ≈ -0.600, matching the sphere's 7.8 -
        // √51.84.
        z = -(d2 / r) / (1 + std::sqrt(root));
        return true;
    }
    // Tilted spheroid, apex at the origin: in its own frame u^2 + v^2 + p w^2 + 2 r w = 0
    // with w <= 0 the height below the apex. Own frame = rotation of the instrument frame
    // about the horizontal axis across the lean direction.
    double t = TiltDegrees * Pi / 180, g = TiltToward * Pi / 180;
    double cg = std::cos(g), sg = std::sin(g), ct = std::cos(t), st = std::sin(t);
    // Instrument point (x, y, z): along-lean coordinate a = x cg + y sg, across b.
    // Own frame: u = a ct - z st, v = b, w = a st + z ct (axis leans toward +a).
    double a = x * cg + y * sg, b = -x * sg + y * cg;
    // The tilted branch uses the flat-meridian R0 and P only; R0Steep, PSteep and FlatAxis do not
    // shape it.
    double r = R0, p = P;
    // (a ct - z st)^2 + b^2 + p (a st + z ct)^2 + 2 r (a st + z ct) = 0, quadratic in z.
    double A = st * st + p * ct * ct;
    double B = -2 * a * ct * st + 2 * p * a * st * ct + 2 * r * ct;
    double C = a * a * ct * ct + b * b + p * a * a * st * st + 2 * r * a * st;
    double disc = B * B - 4 * A * C;
    if (disc < 0)
        return false;
    // The cap facing up is the root nearer 0 from below: the larger one.
    double z1 = (-B + std::sqrt(disc)) / (2 * A);
    double z2 = (-B - std::sqrt(disc)) / (2 * A);
    // The upward-facing cap passes through the apex at z = 0 and lies below it, so it is the
    // larger root; the other root lies on the far side of the surface.
    z = std::max(z1, z2);
    return std::isfinite(z);
}

// Radii come from the untilted conic of MeridianShape even when the cornea is tilted; HeightAt
// only decides where there is data.
bool KnownCornea::RadiiAt(double x, double y, double& axial, double& tangential) const
{
    double z = 0;
    if (!HeightAt(x, y, z))
        return false;
    double r = 0, p = 0;
    MeridianShape(*this, x, y, r, p);
    double d2 = x * x + y * y;
    // Axial radius of a conic, √(r² + d²(1 - p)); for a sphere (p = 1) it is r everywhere.
    // Example: r = 7.8, p = 0.8, d = 3 gives √62.64 ≈ 7.914.
    axial = std::sqrt(r * r + d2 * (1 - p));
    // Tangential radius is axial³ / r²; continuing the example, 495.76 / 60.84 ≈ 8.149 mm, steeper
    // outwards than the axial value.
    tangential = axial * axial * axial / (r * r);
    return true;
}

// Convenience form: every option keeps its default except the test ID, so no Patient element is
// written.
void WriteMedmontExport(const std::string& path, const KnownCornea& cornea,
                        const std::set<std::pair<int, int>>& missing, const std::string& id)
{
    MedmontExportOptions options;
    options.Id = id;
    WriteMedmontExport(path, cornea, options, missing);
}

void WriteMedmontExport(const std::string& path, const KnownCornea& cornea, const MedmontExportOptions& o,
                        const std::set<std::pair<int, int>>& missing)
{
    std::ofstream out = OpenOut(path);
    // All lines end in CR LF, written through a binary stream so nothing is translated.
    const char* crlf = "\r\n";
    // Only version 4 changes the output: it names the date and eye elements Date and Eye instead
    // of EntryDate and EyeType.
    const bool v4 = o.Version == 4;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>" << crlf;
    out << "<MedmontStudioExport>" << crlf;
    out << "  <E300PatientTest version=\"" << o.Version << "\">" << crlf;
    out << "    <ID>" << o.Id << "</ID>" << crlf;
    out << "    <PatientID>" << o.PatientId << "</PatientID>" << crlf;
    out << (v4 ? "    <Date>" : "    <EntryDate>") << o.Date << (v4 ? "</Date>" : "</EntryDate>") << crlf;
    out << (v4 ? "    <Eye>" : "    <EyeType>") << o.Eye << (v4 ? "</Eye>" : "</EyeType>") << crlf;
    out << "    <Data>" << crlf;
    out << "      <SteepK>" << Number(337.5 / cornea.SteepRadius()) << "</SteepK>" << crlf;
    out << "      <FlatK>" << Number(337.5 / cornea.R0) << "</FlatK>" << crlf;
    out << "      <FlatAngle>" << Number(cornea.FlatAxis * 3.14159 / 180) << "</FlatAngle>" << crlf;
    out << "    </Data>" << crlf;
    out << "    <AttributeValues>" << crlf;
    // Writes eccentricity √(1 - p), with oblate shapes (p > 1) clamped to 0.
    auto attribute = [&](const char* field, double p) {
        out << "      <AttributeValue><FieldID>" << field << "</FieldID><Value>"
            << Number(std::sqrt(std::max(0.0, 1 - p))) << "</Value></AttributeValue>" << crlf;
    };
    attribute("{9D2BE74B-8D33-462F-BB23-F3F40D499698}", cornea.P);
    attribute("{440CC0B9-1A31-4E05-BF5F-DDD49CBDC372}", cornea.SteepP());
    out << "    </AttributeValues>" << crlf;
    // Blocks in order height, tangential radius, axial radius; the two curvature blocks hold radii
    // in mm, not powers.
    for (int block = 0; block < 3; ++block) {
        const char* tag = block == 0 ? "CornealHeight" : block == 1 ? "TangentialCurvature" : "AxialCurvature";
        out << "    <" << tag << ">" << crlf << "      <Data>" << crlf;
        for (int i = 0; i < 50; ++i) {
            std::string line;
            for (int j = 0; j < 50; ++j) {
                // Row i sets y and column j sets x, both running from -6 to 6 mm in 12/49 mm
                // steps, so (0, 0) is a grid corner rather than the apex.
                double x = j * 12.0 / 49 - 6, y = i * 12.0 / 49 - 6;
                double z = 0, axial = 0, tangential = 0;
                double v = 0;
                bool have = cornea.RadiiAt(x, y, axial, tangential) && cornea.HeightAt(x, y, z);
                // The missing set is looked up as (column, row) and only blanks heights; radii at
                // those points are still written.
                if (block == 0)
                    v = have && !missing.count({j, i}) ? z : -5E+20;
                else
                    v = have ? (block == 1 ? tangential : axial) : 0;
                if (j)
                    line += ' ';
                line += Number(v);
            }
            out << line << crlf;
        }
        out << "      </Data>" << crlf << "    </" << tag << ">" << crlf;
    }
    out << "  </E300PatientTest>" << crlf;
    // The Patient element follows the test element and reuses the test's PatientId as its ID.
    if (o.WithPatient) {
        const MedmontPatient& p = o.Patient;
        out << "  <Patient>" << crlf << "    <ID>" << o.PatientId << "</ID>" << crlf;
        out << "    <Title>" << p.Title << "</Title><FirstName>" << p.FirstName << "</FirstName><MiddleName>"
            << p.MiddleName << "</MiddleName><LastName>" << p.LastName << "</LastName>" << crlf;
        out << "    <BirthDate>" << p.BirthDate << "</BirthDate><Sex>" << p.Sex << "</Sex><Comments>" << p.Comments
            << "</Comments>" << crlf;
        if (p.HasRefraction) {
            out << "    <Refraction><Vertex>" << Number(p.Vertex) << "</Vertex>" << crlf;
            auto eye = [&](const char* tag, double sph, double cyl, double axis) {
                out << "      <" << tag << "><Sphere>" << Number(sph) << "</Sphere><Cylinder>" << Number(cyl)
                    << "</Cylinder><Axis>" << Number(axis) << "</Axis></" << tag << ">" << crlf;
            };
            if (p.HasRight)
                eye("Right", p.RightSphere, p.RightCylinder, p.RightAxis);
            if (p.HasLeft)
                eye("Left", p.LeftSphere, p.LeftCylinder, p.LeftAxis);
            out << "    </Refraction>" << crlf;
        }
        out << "  </Patient>" << crlf;
    }
    out << "</MedmontStudioExport>" << crlf;
}

namespace {

// Copies the value's bytes in host byte order with no padding or conversion.
template <class T>
void Put(std::ofstream& out, T value)
{
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// A 16-bit length followed by the bytes as given, with no terminator.
void PutText(std::ofstream& out, const std::string& text)
{
    Put(out, static_cast<int16_t>(text.size()));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

// Layout: a 16-bit 0, the ring count as a float, then one float per value in the order given.
void WriteKeratronMapFile(const std::string& path, float ringCount, const std::vector<float>& values)
{
    std::ofstream out = OpenOut(path);
    Put(out, int16_t{0});
    Put(out, ringCount);
    for (float v : values)
        Put(out, v);
}

void WriteKeratronExam(const std::string& folder, const KnownCornea& cornea, const KeratronPatient& p, char eye,
                       const std::string& testNumber, char examLetter, float ringCount, double spacing)
{
    {
        // Fields follow in fixed order, with empty texts and zero numbers filling items the
        // generator does not set.
        std::ofstream pat = OpenOut(folder + "/~" + testNumber + ".PAT");
        PutText(pat, p.FirstName);
        PutText(pat, p.LastName);
        PutText(pat, p.BirthDate);
        PutText(pat, "");
        PutText(pat, p.Sex);
        Put(pat, int32_t{0});
        PutText(pat, "");
        Put(pat, p.Number);
        PutText(pat, "");
        PutText(pat, "");
        Put(pat, p.LeftSphere);
        Put(pat, p.LeftCylinder);
        Put(pat, p.LeftAxis);
        Put(pat, int16_t{0});
        Put(pat, p.RightSphere);
        Put(pat, p.RightCylinder);
        Put(pat, p.RightAxis);
        Put(pat, int16_t{0});
        pat.put('x');
        pat.put('y');
        PutText(pat, "");
        PutText(pat, "");
        PutText(pat, p.Notes);
        for (int i = 0; i < 5; ++i)
            PutText(pat, "");
    }
    // Map files share the name eye + test number + exam letter, for example R001234A with the
    // defaults.
    const std::string base = folder + "/" + eye + testNumber + examLetter;
    // With ringCount 24, MakeRings makes rings 0 to 24, so each map file holds 25 × 256 = 6400
    // floats.
    const RingGridData rings = MakeRings(cornea, 256, ringCount, spacing);
    WriteKeratronMapFile(base + ".XLB", ringCount, rings.Distance);
    WriteKeratronMapFile(base + ".ZLB", ringCount, rings.Height);
    WriteKeratronMapFile(base + ".TLB", ringCount, rings.TangentialPower);
    WriteKeratronMapFile(base + ".ALB", ringCount, rings.AxialPower);
    std::ofstream pup = OpenOut(base + ".PUP");
    // 265 floats plus the one zero byte after this loop make 1061 bytes, placing flat K at offset
    // 1061 as the comment below states.
    for (int i = 0; i < 256 + 9; ++i)
        Put(pup, float{0});
    // Record bytes 37..48 (file offset 1061): flat K, flat meridian, steep K.
    pup.put(0);
    Put(pup, static_cast<float>(337.5 / cornea.R0));
    Put(pup, static_cast<float>(cornea.FlatAxis));
    Put(pup, static_cast<float>(337.5 / cornea.SteepRadius()));
    for (int i = 0; i < 17; ++i)
        pup.put(0);
}

// Both outputs are opened before any point is computed, so a failure on either throws before
// anything is written.
void WriteOculusPair(const std::string& path, const KnownCornea& cornea, int rings)
{
    std::ofstream cor = OpenOut(path + ".COR");
    std::ofstream crv = OpenOut(path + ".CRV");
    for (int ring = 0; ring < rings; ++ring)
        for (int m = 0; m < 100; ++m) {
            double d = 0.1 * ring;
            double a = m * Pi / 50;
            double x = d * std::cos(a), y = d * std::sin(a);
            double z = 0, axial = 0, tangential = 0;
            // Points without height or radii are skipped, so outer rings can have fewer than 100
            // lines.
            if (!cornea.HeightAt(x, y, z) || !cornea.RadiiAt(x, y, axial, tangential))
                continue;
            // Columns from 1: meridian 5-6, distance 11-15, sag in the last 15 characters;
            // the .CRV axial radius in 25-30 and the tangential radius in the last 6.
            char line[128];
            // The sag is written as -z, positive below the apex.
            std::snprintf(line, sizeof line, "    %2d    %5.2f  %15.9f", m, d, -z);
            cor << line << "\r\n";
            std::snprintf(line, sizeof line, "    %2d    %5.2f         %6.3f    %6.3f", m, d, axial, tangential);
            crv << line << "\r\n";
        }
}

RingGridData MakeRings(const KnownCornea& cornea, int meridians, float ringCount, double spacing, float noHeight)
{
    RingGridData rings;
    rings.RingCount = ringCount;
    rings.MeridianCount = meridians;
    // Rings run 0 to round(ringCount) inclusive, so ringCount 24 gives 25 rings and ring 0 repeats
    // the apex on every meridian.
    const int last = static_cast<int>(std::nearbyint(ringCount));
    const std::size_t size = static_cast<std::size_t>(meridians) * static_cast<std::size_t>(last + 1);
    rings.AxialPower.assign(size, 0);
    rings.TangentialPower.assign(size, 0);
    rings.Height.assign(size, 0);
    rings.Distance.assign(size, 0);
    for (int j = 0; j <= last; ++j)
        for (int i = 0; i < meridians; ++i) {
            // Ring-major layout: all meridians of ring j are contiguous, entry i + meridians × j.
            const std::size_t k = static_cast<std::size_t>(i) + static_cast<std::size_t>(meridians) * static_cast<std::size_t>(j);
            const double d = spacing * j, a = 2 * Pi * i / meridians;
            const double x = d * std::cos(a), y = d * std::sin(a);
            // Distance is filled even where the surface has no data; only height and powers mark
            // the gap.
            rings.Distance[k] = static_cast<float>(d);
            double z = 0, axial = 0, tangential = 0;
            if (cornea.HeightAt(x, y, z) && cornea.RadiiAt(x, y, axial, tangential)) {
                rings.Height[k] = static_cast<float>(z);
                rings.AxialPower[k] = static_cast<float>(337.5 / axial);
                rings.TangentialPower[k] = static_cast<float>(337.5 / tangential);
            } else {
                rings.Height[k] = noHeight;
            }
        }
    return rings;
}

namespace {

// A number with a decimal comma, as the Oculus software writes it.
std::string CommaNumber(double v, int decimals)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string t = buf;
    for (char& c : t)
        if (c == '.')
            c = ',';
    return t;
}

} // namespace

void WriteOculusExport(const std::string& folder, const KnownCornea& cornea, const OculusExportLine& l,
                       const std::vector<std::string>& earlierLines)
{
    // Any eye other than "Left" gives the .OD names.
    const std::string eye = l.Eye == "Left" ? ".OS" : ".OD";
    // The pair is written under a temporary name and then renamed to the CORNEA and CURVAT names
    // for the eye.
    WriteOculusPair(folder + "/pair", cornea);
    std::rename((folder + "/pair.COR").c_str(), (folder + "/CORNEA" + eye).c_str());
    std::rename((folder + "/pair.CRV").c_str(), (folder + "/CURVAT" + eye).c_str());
    std::ofstream out = OpenOut(folder + "/EXPORT.CSV");
    for (const std::string& e : earlierLines)
        out << e << "\r\n";
    // Fields are separated by semicolons; the empty fields keep p, the radii and the flat axis in
    // their fixed columns.
    out << l.LastName << ";" << l.FirstName << ";;" << l.BirthDate << ";" << l.ExamDate << ";" << l.ExamTime << ";"
        << l.Eye << ";;" << CommaNumber(cornea.P, 2) << ";" << CommaNumber(cornea.R0, 2) << ";"
        << CommaNumber(cornea.SteepRadius(), 2) << ";;;;;" << CommaNumber(cornea.FlatAxis, 1) << "\r\n";
}

void WriteZeissExport(const std::string& path, const KnownCornea& cornea, const ZeissExport& e,
                      const std::set<std::pair<int, int>>& invalid)
{
    std::ofstream out = OpenOut(path);
    const char* crlf = "\r\n";
    out << "Patient_Last_Name, " << e.LastName << crlf << "Patient_First_Name, " << e.FirstName << crlf
        << "Patient_ID, " << e.PatientId << crlf << "Patient_BirthDate, " << e.BirthDate << crlf
        << "Patient_Gender, " << e.Gender << crlf << "Patient_Comment, " << e.Comment << crlf << "Exam_ID, "
        << e.ExamId << crlf << "Exam_Site, " << e.Site << crlf << "Exam_Date_Time, " << e.DateTime << crlf;
    out << "K_Steep_Power, " << Number(337.5 / cornea.SteepRadius()) << crlf << "K_Flat_Power, "
        << Number(337.5 / cornea.R0) << crlf << "K_Flat_Axis, " << Number(cornea.FlatAxis) << crlf
        << "Shape_Factor, " << Number(1 - cornea.P) << crlf;
    out << "Power_Rings_Count, " << e.Rings << crlf << "Power_Points_Per_Ring, " << e.Meridians << crlf;
    out << "Table_Name, Power Table" << crlf << "Row_Count, " << e.Rings * e.Meridians << crlf
        << "Ring,Point,Distance,Height,Power,Valid,Extrapolated" << crlf;
    // No-data heights are set to 5E+20 so the validity test below can find them.
    const RingGridData rings = MakeRings(cornea, e.Meridians, static_cast<float>(e.Rings), e.Spacing, 5E+20f);
    for (int ring = 0; ring < e.Rings; ++ring)
        for (int m = 0; m < e.Meridians; ++m) {
            // File ring 0 is MakeRings ring 1, so the apex ring is not written; MakeRings makes
            // rings up to e.Rings, so ring + 1 stays in range.
            const std::size_t k = static_cast<std::size_t>(m) + static_cast<std::size_t>(e.Meridians) * (ring + 1);
            // Any height under 1E+6 is real data, because real heights here are a few millimetres.
            const bool valid = rings.Height[k] < 1E+6f && !invalid.count({ring, m});
            out << ring << "," << m << ",";
            if (valid)
                out << Number(rings.Distance[k]) << "," << Number(rings.Height[k] + e.HeightOffset) << ","
                    << Number(rings.AxialPower[k]) << ",True,False" << crlf;
            else
                out << "0,5E+20,0,False,False" << crlf;
        }
}

void WriteTopConExport(const std::string& path, const KnownCornea& cornea, const TopConExport& e)
{
    // The buffer has the file's full fixed size; each field is written in place over zeros, and
    // unset bytes stay zero.
    std::string bytes(66028, '\0');
    auto put = [&bytes](std::size_t at, const void* v, std::size_t n) { bytes.replace(at, n, static_cast<const char*>(v), n); };
    // Text fields are cut or padded with spaces to their exact width.
    auto text = [&](std::size_t at, const std::string& t, std::size_t width) {
        std::string field = t.substr(0, width);
        field.resize(width, ' ');
        put(at, field.data(), width);
    };
    auto single = [&](std::size_t at, double v) {
        const float f = static_cast<float>(v);
        put(at, &f, 4);
    };
    // The first value is the offset of the distance block.
    const int16_t first = 492;
    put(0, &first, 2);
    text(32, e.LastName, 30);
    text(62, e.FirstName, 30);
    text(92, e.Date, 10);
    bytes[102] = e.Eye;
    single(358, cornea.SteepRadius());
    single(366, cornea.R0);
    single(370, cornea.FlatAxis);
    single(396, e.Sphere);
    single(400, e.Cylinder);
    single(412, e.Axis);
    // MakeRings gives rings 0 to 32 on 256 meridians; the loop skips ring 0, leaving 32 × 256 =
    // 8192 floats (32768 bytes) per block, so distances fill 492 to 33260 and depths 33260 to
    // 66028, the buffer's end.
    const RingGridData rings = MakeRings(cornea, 256, 32, e.Spacing);
    for (std::size_t k = 256; k < rings.Distance.size(); ++k) {
        single(492 + 4 * (k - 256), rings.Distance[k]);
        // Depths are written as -height, positive below the apex.
        single(33260 + 4 * (k - 256), -rings.Height[k]);
    }
    std::ofstream out = OpenOut(path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
