/*
 * Reads the fixed-layout binary export. Load accepts a file only when its first integer and its
 * size match. ReadTopConHeader then seeks to fixed offsets for the names, date, eye and
 * keratometry. ReadTopConMaps reads the two maps in sequence from offset 492 into ring arrays
 * whose ring 0 stays as the apex. Both check Ok() and finiteness before writing their output.
 */
#include "import/formats/TopConFiles.h"

#include "common/FixedText.h"
#include "common/UiServices.h"
#include "import/formats/BinaryFile.h"
#include "import/formats/Windows1252.h"

#include <cmath>

namespace {

// Rings stored per map, each of Points values; ring 0 of the arrays is added on top of these.
constexpr int Rings = 32;
constexpr int Points = 256;

// The file whole, when it is a TopCon export.
TopConRead Load(const std::string& path, BinaryFile& f)
{
    if (!f.Load(path))
        return TopConRead::Missing;
    // The size test places every fixed offset read below inside the file.
    if (f.Int16() != 492 || f.Size() < TopConFileSize)
        return TopConRead::NotTopCon;
    return TopConRead::Ok;
}

std::string TextAt(BinaryFile& f, std::size_t offset, std::size_t length)
{
    f.Seek(offset);
    // Fields are fixed-width byte runs, decoded first and then trimmed of blanks.
    return TrimBlanks(Windows1252ToUtf8(f.Bytes(length)));
}

float SingleAt(BinaryFile& f, std::size_t offset)
{
    f.Seek(offset);
    return f.Float32();
}

} // namespace

TopConRead ReadTopConHeader(const std::string& path, TopConHeader& out)
{
    BinaryFile f;
    const TopConRead state = Load(path, f);
    if (state != TopConRead::Ok)
        return state;
    TopConHeader h;
    h.LastName = TextAt(f, 32, 30);
    h.FirstName = TextAt(f, 62, 30);
    h.DateText = TextAt(f, 92, 10);
    f.Seek(102);
    const std::string eye = f.Bytes(1);
    // An empty read yields a blank; a failed read is then reported through Ok().
    h.Eye = eye.empty() ? ' ' : eye[0];
    h.SteepRadius = SingleAt(f, 358);
    h.FlatRadius = SingleAt(f, 366);
    h.FlatMeridian = SingleAt(f, 370);
    h.Sphere = SingleAt(f, 396);
    h.Cylinder = SingleAt(f, 400);
    h.Axis = SingleAt(f, 412);
    if (!f.Ok())
        return TopConRead::NotTopCon;
    for (float v : {h.SteepRadius, h.FlatRadius, h.FlatMeridian, h.Sphere, h.Cylinder, h.Axis})
        if (!std::isfinite(v))
            return TopConRead::NotTopCon;
    out = std::move(h);
    return TopConRead::Ok;
}

bool ReadTopConMaps(const std::string& path, RingGridData& out)
{
    BinaryFile f;
    if (Load(path, f) != TopConRead::Ok) {
        ShowMessage(NotTopConMessage, ProgramTitle, MsgIcon::None);
        return false;
    }
    RingGridData r;
    r.RingCount = Rings;
    r.MeridianCount = Points;
    // 256 x 33 = 8,448 values per array.
    const std::size_t size = static_cast<std::size_t>(Points) * (Rings + 1);
    r.AxialPower.assign(size, 0);
    r.TangentialPower.assign(size, 0);
    r.Height.assign(size, 0);
    r.Distance.assign(size, 0);
    f.Seek(492);
    // Distance is filled before Height, matching the file order, and starting at index Points
    // leaves ring 0 at 0. Each map takes 8,192 singles, and 492 + 2 x 32,768 = 66,028 =
    // TopConFileSize.
    for (std::vector<float>* map : {&r.Distance, &r.Height})
        for (std::size_t k = Points; k < size; ++k) {
            const float v = f.Float32();
            if (!std::isfinite(v)) {
                ShowMessage(NotTopConMessage, ProgramTitle, MsgIcon::None);
                return false;
            }
            (*map)[k] = map == &r.Height ? -v : v;
        }
    if (!f.Ok())
        return false;
    out = std::move(r);
    return true;
}
