/*
 * Reads one topographer's exam files through BinaryFile: a patient file walked item by item in a
 * fixed order, a keratometry record at a fixed offset, and four ring maps that share one layout.
 * Each reader fills a local value, checks Ok() once and rejects any non-finite single. Only then
 * does it move the result into its output, so a failed read leaves the caller's object as it was.
 */
#include "import/formats/KeratronFiles.h"

#include "common/NumberFormat.h"
#include "import/formats/BinaryFile.h"
#include "import/formats/Windows1252.h"

#include <cmath>

namespace {

// The record's start; the reader seeks 37 bytes further, to offset 1,061, for the first single.
constexpr std::size_t PupRecordOffset = 1024;

} // namespace

bool ReadKeratronPatientFile(const std::string& path, KeratronPatientFile& out)
{
    BinaryFile f;
    if (!f.Load(path, 1u << 20))
        return false;
    // Every call takes the next text item, capped at MaxKeratronTextLength, so the calls must
    // follow the file's order; the unassigned calls below step over items the import does not use.
    auto text = [&f] { return Windows1252ToUtf8(f.Text(MaxKeratronTextLength)); };
    KeratronPatientFile p;
    p.FirstName = text();
    p.LastName = text();
    p.BirthDate = text();
    text();
    p.Sex = text();
    f.Skip(4);
    text();
    p.PatientNumber = f.Int32();
    text();
    text();
    p.LeftSphere = f.Float32();
    p.LeftCylinder = f.Float32();
    p.LeftAxis = f.Int16();
    f.Skip(2);
    p.RightSphere = f.Float32();
    p.RightCylinder = f.Float32();
    p.RightAxis = f.Int16();
    f.Skip(2 + 1 + 1);
    text();
    text();
    p.Notes = text();
    // One check after all the reads decides whether any of them failed.
    if (!f.Ok())
        return false;
    for (float v : {p.LeftSphere, p.LeftCylinder, p.RightSphere, p.RightCylinder})
        if (!std::isfinite(v))
            return false;
    out = std::move(p);
    return true;
}

bool ReadKeratronPupRecord(const std::string& path, KeratronPupRecord& out)
{
    BinaryFile f;
    if (!f.Load(path, 1u << 20))
        return false;
    f.Seek(PupRecordOffset + 37);
    KeratronPupRecord r;
    r.FlatK = f.Float32();
    r.FlatMeridian = f.Float32();
    r.SteepK = f.Float32();
    if (!f.Ok() || !std::isfinite(r.FlatK) || !std::isfinite(r.FlatMeridian) || !std::isfinite(r.SteepK))
        return false;
    out = r;
    return true;
}

bool ReadKeratronMapFile(const std::string& path, float& ringCount, std::vector<float>& values)
{
    BinaryFile f;
    // The largest possible map is a 2-byte integer, the 4-byte ring count and 257 rings of 256
    // singles: 6 + 263,168 = 263,174 bytes. Load gets that plus 1,048,576.
    const std::size_t largest = 6 + 4u * KeratronMeridians * (MaxRingCount + 1);
    if (!f.Load(path, largest + (1u << 20)))
        return false;
    f.Int16();
    const float n = f.Float32();
    // The range test is written negated so that a NaN count fails too.
    if (!f.Ok() || !(n >= 0 && n <= MaxRingCount))
        return false;
    // N = 31.5 rounds to 32, giving 33 rings and 33 x 256 = 8,448 values, or 33,792 bytes.
    const auto rings = static_cast<std::size_t>(RoundHalfEven(n)) + 1;
    const std::size_t count = rings * KeratronMeridians;
    // Divides the remaining bytes instead of multiplying the count, and runs before the vector is
    // allocated.
    if (f.Remaining() / 4 < count)
        return false;
    std::vector<float> v(count);
    for (float& x : v) {
        x = f.Float32();
        if (!std::isfinite(x))
            return false;
    }
    ringCount = n;
    values = std::move(v);
    return true;
}

bool ReadKeratronMaps(const std::string& basePath, RingGridData& rings)
{
    RingGridData r;
    r.MeridianCount = KeratronMeridians;
    // Each call overwrites r.RingCount, so the last file's count remains; the chain stops at the
    // first failure, and rings is then untouched.
    if (!ReadKeratronMapFile(basePath + ".ALB", r.RingCount, r.AxialPower) ||
        !ReadKeratronMapFile(basePath + ".TLB", r.RingCount, r.TangentialPower) ||
        !ReadKeratronMapFile(basePath + ".ZLB", r.RingCount, r.Height) ||
        !ReadKeratronMapFile(basePath + ".XLB", r.RingCount, r.Distance))
        return false;
    rings = std::move(r);
    return true;
}

std::string StrOfNumber(int32_t n)
{
    // std::to_string already writes the minus sign, so only the blank has to be added.
    return n >= 0 ? " " + std::to_string(n) : std::to_string(n);
}
