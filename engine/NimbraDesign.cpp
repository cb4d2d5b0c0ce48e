/*
 * Keeps the blend-radius table loaded from a file and the shared Nimbra profile, and builds Nimbra
 * lenses with them. Until LoadBlendRadii succeeds, or after it fails, each setter shows
 * tableProblem and fails. A setter writes the back surface, builds CurrentNimbraSag from it, works
 * out thickness and front surface against that profile, then stamps the lens. NimbraSagAtChord
 * keeps its own cached profile.
 */
#include "engine/NimbraDesign.h"

#include "common/CheckedMath.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "engine/CentreThickness.h"
#include "engine/LensGeometry.h"
#include "engine/LensStamp.h"
#include "engine/SagPrimitives.h"
#include "engine/StepRounding.h"

#include <cmath>
#include <fstream>
#include <sstream>

std::array<double, BlendRadiusCount> BlendRadiusTable{};
NimbraSmoothSagClass CurrentNimbraSag;

namespace {

const char* const LoadTitle = "Load Blend Radii (LoadBlendRadii)";

bool tableLoaded = false;
std::string tableProblem = "The Nimbra blend radii (BLENDRADII.DAT) have not been loaded.";

bool Fail(const std::string& path, const std::string& why)
{
    // A failed load blocks the setters even after an earlier success; BlendRadiusTable keeps its
    // old values but tableLoaded is false.
    tableLoaded = false;
    tableProblem = "Unable to read the Nimbra blend radii from " + path + ": " + why +
                   " Nimbra lenses cannot be calculated until the laboratory's BLENDRADII.DAT is in place.";
    ShowMessage(tableProblem, LoadTitle, MsgIcon::Exclamation);
    return false;
}

// A whole token must be a plain number (C locale); blanks around it are allowed.
bool ParseNumber(const std::string& token, double& value)
{
    std::size_t a = token.find_first_not_of(" \t");
    std::size_t b = token.find_last_not_of(" \t");
    if (a == std::string::npos)
        return false;
    std::string t = token.substr(a, b - a + 1);
    std::istringstream in(t);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // The whole trimmed token must be consumed and finite, so trailing text such as in 7.5x fails.
    if (in.fail() || !in.eof() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// The parameters a profile is built from, in SetParams order.
struct ProfileKey
{
    double v[7];
    bool operator==(const ProfileKey&) const = default;
};

ProfileKey KeyOf(const BackSurface& bs)
{
    return {{bs.r(1), bs.coeff(1), bs.coeff(2), bs.coeff(3), bs.d(1), bs.r(2), bs.coeff(4)}};
}

// Table row by base radius; raises ArithError outside 0..44.
double BlendRadiusFor(double r1)
{
    // e.g. r1 7.80 gives (7.80 − 6.6)/0.05 = 24, row 24; 7.82 rounds from 24.4 to the same row.
    const int k = CheckedRoundToInt((r1 - 6.6) / 0.05);
    return BlendRadiusTable[static_cast<std::size_t>(CheckedIndex(k, 0, BlendRadiusCount - 1))];
}

struct NimbraVariant
{
    const char* failure;
    const char* engrave;
};

// Shared by both setters once the base radius, diameters and power are known.
bool SetNimbra(LensRecord& lens, double r1, double d1, double TD, double bvp, const NimbraVariant& variant)
{
    // Checked before the lens is touched, so an unloaded table leaves it as it was.
    if (!tableLoaded) {
        ShowMessage(tableProblem, "Nimbra", MsgIcon::Exclamation);
        return false;
    }
    BackSurface& bs = lens.back_surface;
    FrontSurface& fs = lens.front_surface;
    try {
        bs.n = 2;
        bs.r(1) = r1;
        bs.r(2) = 11.25;
        bs.d(1) = d1;
        bs.d(2) = TD;
        bs.coeff(1) = 14;
        bs.coeff(2) = 30;
        bs.coeff(3) = 0.6;
        bs.coeff(4) = BlendRadiusFor(r1);
        // The profile reads back the values just written to bs, so they must come first;
        // CalcNimbraFrontSurface below evaluates this same CurrentNimbraSag.
        SetNimbraSagFromLens(bs);
        lens.bvp = bvp;
        GetCentreThickness(bvp, lens.tc, fs.da(1));
        lens.ptc_ok = true;
        fs.nf = 2;
        fs.da(2) = bs.d(bs.n);
        fs.ta(2) = 0.12;
        fs.pa(1) = 1;
        fs.pa(2) = 1;
        lens.comments = "Nimbra";
        lens.cl_type = "Rigid";
        lens.is_rigid_lens = true;
        if (!CalcNimbraFrontSurface(lens, CurrentNimbraSag)) {
            ShowMessage(variant.failure);
            return false;
        }
        const Date now = Date::Now();
        StampRigidLens(lens, {.code = 402,
                              .name = "Nimbra",
                              .supplier = "Lab",
                              .engrave = variant.engrave,
                              .blendDescript = DesignTimeText(now),
                              .dateFitted = now});
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

} // namespace

bool LoadBlendRadii(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail(path, "the file is missing or cannot be opened.");
    // Parsed into a local table; the global one changes only when all 45 numbers are good.
    std::array<double, BlendRadiusCount> table{};
    int count = 0;
    std::string token;
    auto take = [&](const std::string& t) {
        // Blank tokens, such as the empty one between \r and \n or after a trailing comma, and
        // tokens beyond the 45th are skipped, not rejected; zero and negatives fail.
        if (count >= BlendRadiusCount || t.find_first_not_of(" \t") == std::string::npos)
            return true;
        double v = 0;
        if (!ParseNumber(t, v) || !(v > 0))
            return false;
        table[static_cast<std::size_t>(count++)] = v;
        return true;
    };
    char ch;
    while (count < BlendRadiusCount && in.get(ch)) {
        if (ch == ',' || ch == '\r' || ch == '\n') {
            if (!take(token))
                return Fail(path, "\"" + token + "\" is not a positive number.");
            token.clear();
        } else if (token.size() < 64) {
            token += ch;
        } else {
            return Fail(path, "the file does not hold a list of numbers.");
        }
    }
    if (!take(token))
        return Fail(path, "\"" + token + "\" is not a positive number.");
    if (count < BlendRadiusCount)
        return Fail(path, "it holds " + std::to_string(count) + " of the 45 numbers needed.");
    BlendRadiusTable = table;
    tableLoaded = true;
    return true;
}

bool BlendRadiiLoaded()
{
    return tableLoaded;
}

void SetNimbraSagFromLens(const BackSurface& bs)
{
    CurrentNimbraSag.SetParams(bs.r(1), bs.coeff(1), bs.coeff(2), bs.coeff(3), bs.d(1), bs.r(2), bs.coeff(4));
}

double NimbraSagAtChord(const BackSurface& bs, double c)
{
    // The lens's own profile, rebuilt only when a different lens is asked about.
    static NimbraSmoothSagClass profile;
    // Separate from CurrentNimbraSag; an exact comparison of all seven values decides a rebuild.
    static ProfileKey key{};
    const ProfileKey wanted = KeyOf(bs);
    if (!profile.IsSet() || !(wanted == key)) {
        NimbraSmoothSagClass fresh;
        fresh.SetParams(wanted.v[0], wanted.v[1], wanted.v[2], wanted.v[3], wanted.v[4], wanted.v[5], wanted.v[6]);
        // Built aside and moved in, so a throwing SetParams keeps the previous profile and key.
        profile = std::move(fresh);
        key = wanted;
    }
    return Checked(profile.SagAt(c / 2));
}

bool CalcNimbraFrontSurface(LensRecord& lens, const MeridianSagClass& profile)
{
    BackSurface& bs = lens.back_surface;
    FrontSurface& fs = lens.front_surface;
    try {
        for (int i = 1; i <= 3; ++i) {
            fs.ra(i) = 0;
            fs.ca(i) = 0;
        }
        fs.ra(1) = FrontOpticZoneRadius(lens, bs.r(1), lens.bvp);
        fs.ta(1) = 0;
        const double yo = fs.da(1) / 2;
        // ta(1) is back sag plus centre thickness minus front optic sag at the optic semi-diameter
        // yo.
        fs.ta(1) = Checked(profile.SagAt(yo) + lens.tc - ConicSag(fs.ra(1), fs.pa(1), yo));
        if (fs.nf == 2) {
            const double ye = bs.d(bs.n) / 2;
            // H is the front depth the peripheral zone must add between yo and the edge ye so that
            // the thickness there is ta(2).
            const double H = profile.SagAt(ye) + lens.tc - fs.ta(2) - ConicSag(fs.ra(1), fs.pa(1), yo);
            fs.ra(2) = SphereThroughJunctions(yo, ye, H);
        }
        fs.fs_ok = true;
        lens.is_lens_ok = true;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool FitNimbra(LensRecord& lens, const CorneaRecord& cornea, double F)
{
    try {
        // e.g. R0Flat 7.80 and F −3.00 give r1 7.70 (table row 22) and bvp −3.50.
        const double r1 = RoundToStep005(cornea.R0Flat) - 0.1;
        const double bvp = RoundToStep025(F) - 0.5;
        return SetNimbra(lens, r1, 9.0, 9.6, bvp, {"Error calculating Nimbra front surface", "Dot Rt"});
    } catch (const ArithError&) {
        return false;
    }
}

bool SetSpecificNimbra(LensRecord& lens, double BOZR, double TD, double F)
{
    return SetNimbra(lens, BOZR, TD - 0.6, TD, F, {"Error calculating Nimbra front surface: In SetSpecificNimbra", "None"});
}
