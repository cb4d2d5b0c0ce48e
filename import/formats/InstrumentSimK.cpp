#include "import/formats/InstrumentSimK.h"

#include "common/CheckedMath.h"
#include "common/NumberFormat.h"
#include "common/ExamFiles.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "import/formats/KeratronFiles.h"
#include "import/formats/TopConFiles.h"
#include "import/formats/ZeissFiles.h"

#include <pugixml.hpp>

#include <cmath>
#include <vector>

namespace {

std::string Trimmed(const std::string& s)
{
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// e = sqrt(1 - p) with the flag set where p is at most 1, else 0 and not valid.
void ERule(double p, double& e, bool& valid)
{
    if (p <= 1) {
        e = std::sqrt(1 - p);
        valid = true;
    } else {
        e = 0;
        valid = false;
    }
}

} // namespace

void FinaliseSimK(const std::string& topographer)
{
    std::string t = Trimmed(topographer);
    const InstrumentSimKRecord& inst = InstrumentSimK;
    FinalSimKRecord& f = FinalSimK;
    if (t == "Manual") {
        f.FlatR0 = CurrentExam.R0Flat;
        f.SteepR0 = CurrentExam.R0Steep;
        f.FlatAxis = CurrentExam.FlatAxis;
    } else {
        f.FlatR0 = inst.FlatR0;
        f.SteepR0 = inst.SteepR0;
        f.FlatAxis = inst.FlatAxis;
    }
    if (t == "Medmont") {
        f.FlatE = inst.FlatE;
        f.SteepE = inst.SteepE;
        f.FlatP = 1 - inst.FlatE * inst.FlatE;
        f.SteepP = 1 - inst.SteepE * inst.SteepE;
        f.FlatEValid = true;
        f.SteepEValid = true;
        return;
    }
    if (t == "Oculus" || t == "Zeiss") {
        f.FlatP = inst.FlatP;
        f.SteepP = inst.SteepP;
    } else {
        if (t != "Keratron" && t != "TopCon" && t != "Manual")
            ShowMessage("Unknown Topographer in FinaliseSimK");
        f.FlatP = CurrentExam.PFlat;
        f.SteepP = CurrentExam.PSteep;
    }
    ERule(f.FlatP, f.FlatE, f.FlatEValid);
    ERule(f.SteepP, f.SteepE, f.SteepEValid);
}

namespace {

std::vector<std::string> SplitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// The stored export: keratometry in dioptres and the flat angle in radians under
// E300PatientTest/Data, the eccentricities among its attribute values. Stops at the first
// element that is missing.
void ReadMedmontSimK(const std::string& path)
{
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str(), pugi::parse_default & ~pugi::parse_doctype))
        return;
    pugi::xml_node test = doc.document_element().child("E300PatientTest");
    pugi::xml_node data = test.child("Data");
    InstrumentSimKRecord& k = InstrumentSimK;
    // Each K becomes a radius as soon as it is read, so a reading that stops at a later
    // element never leaves dioptres in a radius.
    auto radiusOfK = [](double K) {
        double r = K != 0 ? 337.5 / K : 0.0;
        return std::isfinite(r) ? r : 0.0;
    };
    pugi::xml_node steep = data.child("SteepK");
    if (!steep)
        return;
    k.SteepR0 = radiusOfK(Val(steep.text().get()));
    pugi::xml_node flat = data.child("FlatK");
    if (!flat)
        return;
    k.FlatR0 = radiusOfK(Val(flat.text().get()));
    pugi::xml_node angle = data.child("FlatAngle");
    if (!angle)
        return;
    // An angle or eccentricity too large to turn into degrees or a shape factor stops the
    // reading as a missing element does.
    const double axis = Val(angle.text().get()) * 180 / 3.14159;
    if (!std::isfinite(axis))
        return;
    k.FlatAxis = axis;
    auto eccentricity = [&](const char* fieldId, double& e) {
        for (pugi::xml_node value : test.child("AttributeValues").children("AttributeValue"))
            if (std::string(value.child("FieldID").text().get()) == fieldId && value.child("Value")) {
                const double v = Val(value.child("Value").text().get());
                if (!std::isfinite(1 - v * v))
                    return false;
                e = v;
                return true;
            }
        return false;
    };
    if (!eccentricity("{9D2BE74B-8D33-462F-BB23-F3F40D499698}", k.FlatE))
        return;
    eccentricity("{440CC0B9-1A31-4E05-BF5F-DDD49CBDC372}", k.SteepE);
}

// The exam's Spare2 text: "p flat steep axis", or a whole export line with ";".
void ReadOculusSimK(const std::string& spare2)
{
    InstrumentSimKRecord& k = InstrumentSimK;
    if (spare2.find(';') != std::string::npos) {
        std::string text;
        for (char ch : spare2)
            if (ch != ',')
                text += ch;
        // Fields are taken in this order up to the first one missing.
        std::vector<std::string> f = SplitOn(text, ';');
        if (f.size() < 10)
            return;
        k.FlatR0 = Val(f[9]) / 100;
        if (f.size() < 11)
            return;
        k.SteepR0 = Val(f[10]) / 100;
        k.FlatP = k.SteepP = Val(f[8]) / 100;
        if (f.size() < 16)
            return;
        k.FlatAxis = Val(f[15]) / 10;
        return;
    }
    std::vector<std::string> parts = SplitOn(spare2, ' ');
    if (parts.size() < 4)
        return;
    k.FlatR0 = Val(parts[1]);
    k.SteepR0 = Val(parts[2]);
    k.FlatP = k.SteepP = Val(parts[0]);
    k.FlatAxis = Val(parts[3]);
}

// The stored .PUP file: flat and steep K in dioptres and the flat meridian in degrees.
void ReadKeratronSimK(const std::string& basePath)
{
    KeratronPupRecord pup;
    if (!ReadKeratronPupRecord(basePath + ".PUP", pup))
        return;
    InstrumentSimKRecord& k = InstrumentSimK;
    k.FlatR0 = pup.FlatK > 0 ? 337.5 / pup.FlatK : 0.0;
    k.SteepR0 = pup.SteepK > 0 ? 337.5 / pup.SteepK : 0.0;
    k.FlatAxis = pup.FlatMeridian;
}

// The stored export's key lines: K in dioptres, the flat axis and the shape factor. A K of
// 0, or one too small to give a finite radius, stops the reading there.
void ReadZeissSimK(const std::string& path)
{
    std::vector<std::string> v;
    if (!ReadCsvKeys({"K_Steep_Power", "K_Flat_Power", "K_Flat_Axis", "Shape_Factor"}, v, path))
        return;
    InstrumentSimKRecord& k = InstrumentSimK;
    auto radius = [](const std::string& text, double& r) {
        const double K = Val(text);
        if (K == 0 || !std::isfinite(337.5 / K))
            return false;
        r = 337.5 / K;
        return true;
    };
    if (!radius(v[0], k.SteepR0) || !radius(v[1], k.FlatR0))
        return;
    const double axis = Val(v[2]), p = 1 - Val(v[3]);
    if (!std::isfinite(axis) || !std::isfinite(p))
        return;
    k.FlatAxis = axis;
    k.FlatP = k.SteepP = p;
}

// The stored copy's header: radii and flat meridian.
void ReadTopConSimK(const std::string& path)
{
    TopConHeader h;
    if (ReadTopConHeader(path, h) != TopConRead::Ok)
        return;
    InstrumentSimKRecord& k = InstrumentSimK;
    k.FlatR0 = h.FlatRadius;
    k.SteepR0 = h.SteepRadius;
    k.FlatAxis = h.FlatMeridian;
}

} // namespace

void ReadInstrumentSimK(const ExamRecord& exam)
{
    InstrumentSimK = InstrumentSimKRecord{};
    const std::string& t = exam.Topographer;
    if (t == "Oculus") {
        ReadOculusSimK(exam.Spare2);
        return;
    }
    // The others read a stored file whose name came from outside.
    const std::string path = ExamFilePath(exam.Spare1, exam.FileName);
    if (path.empty())
        return;
    if (t == "Medmont")
        ReadMedmontSimK(path);
    else if (t == "Keratron")
        ReadKeratronSimK(path);
    else if (t == "Zeiss")
        ReadZeissSimK(path);
    else if (t == "TopCon")
        ReadTopConSimK(path + ".TCN");
}
