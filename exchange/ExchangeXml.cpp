/*
 * Writes and reads the exchange document's XML. It holds a patient element built from
 * PatientRecord, exam elements built from Exam rows, and lens elements built from stored lens
 * rows. One lens attribute table, built once, gives each attribute's name, the way to reach its
 * LensRecord member and the rule for reading it back. Writing and reading therefore follow the
 * same list. Values are escaped into single-quoted attributes, and the finished text becomes ANSI
 * bytes, with character references for anything the code page lacks. Reading decodes ANSI, parses
 * with pugixml and refuses the whole document at the first attribute a strict rule cannot read,
 * naming that attribute.
 */
#include "exchange/ExchangeXml.h"

#include "catalogue/AnsiTextFile.h"
#include "common/Date.h"
#include "common/NumberFormat.h"
#include "common/PlainFileName.h"
#include "database/Columns.h"
#include "database/DatabaseFile.h"
#include "database/LensStore.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The reader matches these spellings exactly. Kind::Flag and XmlAttributeBool treat anything but
// "True" as false.
std::string Flag(bool b)
{
    return b ? "True" : "False";
}

// Exam and lens numbers are written through GeneralNumber, while patient numbers use StrNumber.
// SameExamInDocument relies on this same text.
std::string Real(double v)
{
    return GeneralNumber(v);
}

// How a lens attribute is written and read back.
enum class Kind { Text, Flag, FlagStrict, Whole, RealStrict, RealLenient, DateStrict };

// One row of the lens table. member returns the address of the field inside a given LensRecord as
// void*, and kind decides how to cast it. For texts, width selects the FixedText size FixedRaw and
// FixedSet cast to. Strict kinds refuse the lens when the attribute is missing or unreadable. Flag
// reads anything but "True" as false. RealLenient reads it as 0.
struct LensAttr
{
    std::string name;
    Kind kind;
    std::function<void*(LensRecord&)> member;
    int width = 0; // fixed texts: their length
};

// The width comes from N, so the later cast back matches the member's real FixedText size.
template <std::size_t N>
LensAttr TextAttr(const char* name, FixedText<N> LensRecord::*m)
{
    return {name, Kind::Text, [m](LensRecord& l) -> void* { return &(l.*m); }, static_cast<int>(N)};
}

// Attributes are written in table order. ReadLensNode walks the same table, but looks each
// attribute up by name.
std::vector<LensAttr> BuildLensAttrs()
{
    std::vector<LensAttr> a;
    auto add = [&](const std::string& name, Kind kind, std::function<void*(LensRecord&)> member) {
        a.push_back({name, kind, std::move(member), 0});
    };
// M(expr) makes an accessor that returns the address of expr inside the lens l.
#define M(expr) [](LensRecord& l) -> void* { return &(expr); }
    // Adds stem1..stem10 as RealLenient attributes for entries 1 to 10 of a one-based List10. For
    // example, "r" gives r1 to r10.
    auto run = [&](const std::string& stem, List10& (*list)(LensRecord&)) {
        for (int i = 1; i <= 10; ++i)
            add(stem + std::to_string(i), Kind::RealLenient, [list, i](LensRecord& l) -> void* { return &list(l)(i); });
    };
    // strCLType and CLType both carry cl_type. Reading skips strCLType, so only CLType sets it.
    a.push_back(TextAttr("strCLType", &LensRecord::cl_type));
    add("is_rigid_lens", Kind::Flag, M(l.is_rigid_lens));
    add("pair_no", Kind::Whole, M(l.pair_no));
    add("mat_id", Kind::Whole, M(l.mat_id));
    a.push_back(TextAttr("CLType", &LensRecord::cl_type));
    a.push_back(TextAttr("LeftRight", &LensRecord::LeftRight));
    a.push_back(TextAttr("tint", &LensRecord::tint));
    a.push_back(TextAttr("comments", &LensRecord::comments));
    add("is_lens_ok", Kind::Flag, M(l.is_lens_ok));
    add("date_fitted", Kind::DateStrict, M(l.date_fitted));
    a.push_back(TextAttr("design", &LensRecord::design));
    add("design_id", Kind::Whole, M(l.design_id));
    a.push_back(TextAttr("range_name", &LensRecord::range_name));
    a.push_back(TextAttr("supplier", &LensRecord::supplier));
    a.push_back(TextAttr("blend_descript", &LensRecord::blend_descript));
    a.push_back(TextAttr("engrave", &LensRecord::engrave));
    add("edge_rad", Kind::RealStrict, M(l.edge_rad));
    add("general_ok", Kind::Flag, M(l.general_ok));
    add("bvp", Kind::RealStrict, M(l.bvp));
    add("bvp_steep", Kind::RealStrict, M(l.bvp_steep));
    add("read_add1", Kind::RealStrict, M(l.read_add1));
    add("read_add2", Kind::RealStrict, M(l.read_add2));
    add("read_add3", Kind::RealStrict, M(l.read_add3));
    add("read_add4", Kind::RealStrict, M(l.read_add4));
    add("read_add5", Kind::RealStrict, M(l.read_add5));
    add("add_at", Kind::RealStrict, M(l.add_at));
    add("tc", Kind::RealStrict, M(l.tc));
    add("cd", Kind::Flag, M(l.cd));
    add("ptc_ok", Kind::Flag, M(l.ptc_ok));
    add("toric_type", Kind::Whole, M(l.toric_type));
    add("back_design_id", Kind::Whole, M(l.back_surface.back_design_id));
    // Here the width is given by hand. It must equal the member's FixedText size, or FixedRaw and
    // FixedSet cast to the wrong type.
    a.push_back({"back_design", Kind::Text, M(l.back_surface.back_design), 50});
    add("n", Kind::Whole, M(l.back_surface.n));
    run("r", [](LensRecord& l) -> List10& { return l.back_surface.r; });
    run("p", [](LensRecord& l) -> List10& { return l.back_surface.p; });
    run("d", [](LensRecord& l) -> List10& { return l.back_surface.d; });
    run("r_steep", [](LensRecord& l) -> List10& { return l.back_surface.r_steep; });
    add("is_ski_bevel", Kind::Flag, M(l.back_surface.is_ski_bevel));
    add("ski_bevel_width", Kind::RealLenient, M(l.back_surface.ski_bevel_width));
    add("ski_bevel_sag_reduction", Kind::RealLenient, M(l.back_surface.ski_bevel_sag_reduction));
    add("ski_bevel_radius", Kind::RealLenient, M(l.back_surface.ski_bevel_radius));
    add("ski_bevel_x", Kind::RealLenient, M(l.back_surface.ski_bevel_x));
    add("ski_bevel_y", Kind::RealLenient, M(l.back_surface.ski_bevel_y));
    add("prog_ecc", Kind::Flag, M(l.back_surface.prog_ecc));
    add("prog_ecc_central_ecc", Kind::RealLenient, M(l.back_surface.prog_ecc_central_ecc));
    add("prog_ecc_angle_sph", Kind::RealLenient, M(l.back_surface.prog_ecc_angle_sph));
    add("prog_ecc_etd", Kind::RealLenient, M(l.back_surface.prog_ecc_etd));
    add("prog_ecc_nom_td", Kind::RealLenient, M(l.back_surface.prog_ecc_nom_td));
    run("z", [](LensRecord& l) -> List10& { return l.back_surface.z; });
    run("c", [](LensRecord& l) -> List10& { return l.back_surface.c; });
    run("coeff", [](LensRecord& l) -> List10& { return l.back_surface.coeff; });
    add("bs_ok", Kind::Flag, M(l.back_surface.bs_ok));
    add("front_design_id", Kind::Whole, M(l.front_surface.front_design_id));
    a.push_back({"front_design", Kind::Text, M(l.front_surface.front_design), 50});
    add("nf", Kind::Whole, M(l.front_surface.nf));
    run("ra", [](LensRecord& l) -> List10& { return l.front_surface.ra; });
    run("da", [](LensRecord& l) -> List10& { return l.front_surface.da; });
    run("ta", [](LensRecord& l) -> List10& { return l.front_surface.ta; });
    run("pa", [](LensRecord& l) -> List10& { return l.front_surface.pa; });
    run("ca", [](LensRecord& l) -> List10& { return l.front_surface.ca; });
    add("blended_junction", Kind::FlagStrict, M(l.front_surface.blended_junction));
    add("blend_rad", Kind::RealLenient, M(l.front_surface.blend_rad));
    add("blend_out_x", Kind::RealLenient, M(l.front_surface.blend_out_x));
    add("blend_out_y", Kind::RealLenient, M(l.front_surface.blend_out_y));
    add("blend_in_x", Kind::RealLenient, M(l.front_surface.blend_in_x));
    add("blend_in_y", Kind::RealLenient, M(l.front_surface.blend_in_y));
    add("fs_ok", Kind::Flag, M(l.front_surface.fs_ok));
#undef M
    return a;
}

const std::vector<LensAttr>& LensAttrs()
{
    // Built on the first call. Since C++11, initialising a function-local static is thread-safe.
    static const std::vector<LensAttr> attrs = BuildLensAttrs();
    return attrs;
}

std::string FixedRaw(const void* member, int width)
{
    // Only widths 1, 10, 25 and 50 have their own cases. Any other width, including 255, is
    // treated as FixedText<255>.
    switch (width) {
    case 1: return static_cast<const FixedText<1>*>(member)->Raw();
    case 10: return static_cast<const FixedText<10>*>(member)->Raw();
    case 25: return static_cast<const FixedText<25>*>(member)->Raw();
    case 50: return static_cast<const FixedText<50>*>(member)->Raw();
    default: return static_cast<const FixedText<255>*>(member)->Raw();
    }
}

void FixedSet(void* member, int width, const std::string& text)
{
    switch (width) {
    case 1: static_cast<FixedText<1>*>(member)->Set(text); break;
    case 10: static_cast<FixedText<10>*>(member)->Set(text); break;
    case 25: static_cast<FixedText<25>*>(member)->Set(text); break;
    case 50: static_cast<FixedText<50>*>(member)->Set(text); break;
    default: static_cast<FixedText<255>*>(member)->Set(text); break;
    }
}

std::string AttrText(const LensAttr& a, const LensRecord& lens)
{
    // The const_cast is needed only because the accessor takes a non-const lens; AttrText only
    // reads through it.
    const void* m = a.member(const_cast<LensRecord&>(lens));
    switch (a.kind) {
    case Kind::Text: return FixedRaw(m, a.width);
    case Kind::Flag:
    case Kind::FlagStrict: return Flag(*static_cast<const bool*>(m));
    case Kind::Whole: return std::to_string(*static_cast<const int32_t*>(m));
    case Kind::DateStrict: return DateText(*static_cast<const Date*>(m));
    case Kind::RealStrict:
    case Kind::RealLenient: return Real(*static_cast<const double*>(m));
    }
    return {};
}

// False for a null node or a missing attribute, and text is then left as it was. Callers use this
// to tell "absent" apart from "empty".
bool Attr(const pugi::xml_node& node, const char* name, std::string& text)
{
    if (!node)
        return false;
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return false;
    text = a.value();
    return true;
}

// Rounds half to even: "2.5" gives 2 and "3.5" gives 4. A value outside int32_t is refused, not
// wrapped.
bool ReadWhole(const std::string& text, int32_t& out)
{
    double v = 0;
    if (!ReadExchangeReal(text, v))
        return false;
    v = RoundHalfEven(v);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Accepts exactly "True" or "False", or any number: "1" and "-2" give true, "0" gives false, and
// "yes" is refused.
bool ReadFlagStrict(const std::string& text, bool& out)
{
    if (text == "True" || text == "False") {
        out = text == "True";
        return true;
    }
    double v = 0;
    if (!ReadExchangeReal(text, v))
        return false;
    out = v != 0;
    return true;
}

// The error is just the attribute name. ReadExchangeDocument builds the sentence around it.
bool Fail(std::string& error, const std::string& name)
{
    error = name;
    return false;
}

} // namespace

// Because XmlAttribute quotes with single quotes, an apostrophe must be escaped: "a'b" becomes
// "a&apos;b". '%' becomes "&#37;".
std::string XmlEscape(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '%': out += "&#37;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string XmlAttribute(const std::string& name, const std::string& value)
{
    // Every attribute ends with a space, so an open tag ends in " >", for example "<exam ...
    // dblFlatAxis='0' >".
    return name + "='" + XmlEscape(value) + "' ";
}

std::string PatientXmlOpenTag(const PatientRecord& p)
{
    // Every attribute is written here. ReadPatientNode reads them by name, so their order does not
    // matter to it.
    std::string s = "<patient ";
    auto text = [&](const char* n, const std::string& v) { s += XmlAttribute(n, v); };
    auto real = [&](const char* n, double v) { s += XmlAttribute(n, StrNumber(v)); };
    text("strPatientID", p.strPatientID);
    text("blnIsMale", Flag(p.IsMale));
    text("strTitle", p.title);
    text("strFirstName", p.FirstName);
    text("strMiddleName", p.MiddleName);
    text("strLastName", p.LastName);
    text("strPxRef", p.PxRef);
    text("dtmDOB", DateText(p.DOB));
    text("strAccountNo", p.AccountNo);
    text("strPractice", p.Practice);
    text("strTelNum", p.TelNum);
    text("strAddr1", p.Addr1);
    text("strAddr2", p.Addr2);
    text("strAddr3", p.Addr3);
    text("strPostCode", p.PostCode);
    real("dblRtSphPwr", p.rt_sph_pwr);
    real("dblRtCylPwr", p.rt_cyl_pwr);
    real("dblRtAxis", p.rt_axis);
    real("dblRtBVD", p.rt_bvd);
    real("dblRtHVID", p.rt_hvid);
    real("dblRtReadingAdd", p.rt_reading_add);
    text("strRtVA", p.rt_va);
    text("strRtVANotes", p.rt_va_notes);
    real("dblLtSphPwr", p.lt_sph_pwr);
    real("dblLtCylPwr", p.lt_cyl_pwr);
    real("dblLtAxis", p.lt_axis);
    real("dblLtBVD", p.lt_bvd);
    real("dblLtHVID", p.lt_hvid);
    real("dblLtReadingAdd", p.lt_reading_add);
    text("strLtVA", p.lt_va);
    text("strLtVANotes", p.lt_va_notes);
    text("strNotes", p.Notes);
    text("strKeratometer", p.keratometer);
    return s + ">";
}

std::string PatientXmlCloseTag()
{
    return "</patient>";
}

std::string ExamXmlOpenTag(int32_t examId)
{
    QSqlQuery q(DBConnection());
    // "date" is quoted in the query so the column name is not taken as a keyword.
    q.prepare(QStringLiteral("SELECT Topographer, FileName, \"date\", eye, R0Flat, R0Steep, PFlat, PSteep, FlatAxis "
                             "FROM Exam WHERE id = ?"));
    q.addBindValue(examId);
    // Returns an empty string when the exam row is missing or the query fails.
    if (!q.exec() || !q.next())
        return {};
    Date date;
    // ReadColumnValue converts the stored column into a Date or a double. The 0 for date and
    // numbers is what it starts from.
    ReadColumnValue(q.value(2), ColumnKind::Date, 0, &date);
    auto real = [&](int i) {
        double v = 0;
        ReadColumnValue(q.value(i), ColumnKind::Double, 0, &v);
        return Real(v);
    };
    return "<exam " + XmlAttribute("strTopographer", q.value(0).toString().toStdString()) +
           XmlAttribute("strFileName", q.value(1).toString().toStdString()) + XmlAttribute("dtmDate", DateText(date)) +
           XmlAttribute("eye", q.value(3).toString().toStdString()) + XmlAttribute("dblR0Flat", real(4)) +
           XmlAttribute("dblR0Steep", real(5)) + XmlAttribute("dblPFlat", real(6)) +
           XmlAttribute("dblPSteep", real(7)) + XmlAttribute("dblFlatAxis", real(8)) + ">";
}

std::string ExamXmlCloseTag()
{
    return "</exam>";
}

std::string LensXmlElementOf(const LensRecord& lens)
{
    // Every table attribute is always written, unused list entries and empty texts included.
    std::string s = "<lens ";
    for (const LensAttr& a : LensAttrs())
        s += XmlAttribute(a.name, AttrText(a, lens));
    return s + "></lens>";
}

std::string LensXmlElement(int32_t lensId)
{
    QSqlQuery q(DBConnection());
    // Writes the lens only if its row is joined to an existing exam; otherwise the result is
    // empty.
    q.prepare(QStringLiteral("SELECT e.id FROM Lens l JOIN Exam e ON e.id = l.ExamID WHERE l.id = ?"));
    q.addBindValue(lensId);
    if (!q.exec() || !q.next())
        return {};
    // The laboratory gets the row as stored, never a stand-in material's tint.
    LensRecord lens;
    if (!ReadLensRow(lensId, lens))
        return {};
    return LensXmlElementOf(lens);
}

std::string ExchangeDocumentBytes(const std::string& utf8Text)
{
    std::string out;
    const QString text = QString::fromStdString(utf8Text);
    for (char32_t cp : text.toUcs4()) {
        // Control characters other than tab, newline and carriage return become spaces.
        if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') {
            out += ' ';
            continue;
        }
        const QString one = QString::fromUcs4(&cp, 1);
        const QByteArray b = EncodeAnsi(one);
        // EncodeAnsi gives "?" for a character outside the code page. Such a character becomes a
        // decimal reference instead, for example code point 945 becomes "&#945;". A real "?"
        // passes through unchanged.
        if (cp != U'?' && b == "?")
            out += "&#" + std::to_string(static_cast<uint32_t>(cp)) + ";";
        else
            out += b.toStdString();
    }
    // The document always ends with CR LF.
    return out + "\r\n";
}

bool ReadExchangeReal(const std::string& text, double& out)
{
    // Only spaces and tabs are trimmed. A blank or empty text is refused.
    std::size_t b = text.find_first_not_of(" \t");
    std::size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos)
        return false;
    std::string t = text.substr(b, e - b + 1);
    // Commas become points only when the text has no point: "1,5" reads as 1.5, while "1,250.5"
    // keeps its comma and is refused.
    if (t.find('.') == std::string::npos)
        for (char& c : t)
            if (c == ',')
                c = '.';
    // std::from_chars does not accept a leading '+', so one is dropped first.
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    double v = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // Trailing text, infinity and NaN are all refused, and out is then left unchanged.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

std::string XmlAttributeText(const pugi::xml_node& node, const char* name)
{
    std::string t;
    Attr(node, name, t);
    return t;
}

double XmlAttributeNumber(const pugi::xml_node& node, const char* name)
{
    double v = 0;
    // Gives 0 for a missing or unreadable attribute, so a caller cannot tell that case from a real
    // 0.
    return ReadExchangeReal(XmlAttributeText(node, name), v) ? v : 0.0;
}

bool XmlAttributeBool(const pugi::xml_node& node, const char* name)
{
    return XmlAttributeText(node, name) == "True";
}

// Text fields default to empty when absent. DOB and the twelve powers and measures are required,
// and a failure names the attribute. Fields set before a failure stay set in p.
bool ReadPatientNode(PatientRecord& p, const pugi::xml_node& node, std::string& error)
{
    auto real = [&](const char* n, double& m) {
        std::string t;
        return Attr(node, n, t) && ReadExchangeReal(t, m);
    };
    p.IsMale = XmlAttributeBool(node, "blnIsMale");
    p.title = XmlAttributeText(node, "strTitle");
    p.FirstName = XmlAttributeText(node, "strFirstName");
    p.MiddleName = XmlAttributeText(node, "strMiddleName");
    const Date today = Date::Now();
    // The last name gets a space and today's year, month and day joined by hyphens, with no
    // leading zeros, so the imported patient is marked with the day of import.
    p.LastName = XmlAttributeText(node, "strLastName") + " " + std::to_string(today.year) + "-" +
                 std::to_string(today.month) + "-" + std::to_string(today.day);
    p.PxRef = XmlAttributeText(node, "strPxRef");
    if (!ParseDateText(XmlAttributeText(node, "dtmDOB"), p.DOB))
        return Fail(error, "dtmDOB");
    p.AccountNo = XmlAttributeText(node, "strAccountNo");
    p.Practice = XmlAttributeText(node, "strPractice");
    p.TelNum = XmlAttributeText(node, "strTelNum");
    p.Addr1 = XmlAttributeText(node, "strAddr1");
    p.Addr2 = XmlAttributeText(node, "strAddr2");
    p.Addr3 = XmlAttributeText(node, "strAddr3");
    p.PostCode = XmlAttributeText(node, "strPostCode");
    const std::pair<const char*, double*> reals[] = {
        {"dblRtSphPwr", &p.rt_sph_pwr}, {"dblRtCylPwr", &p.rt_cyl_pwr}, {"dblRtAxis", &p.rt_axis},
        {"dblRtBVD", &p.rt_bvd},        {"dblRtHVID", &p.rt_hvid},       {"dblRtReadingAdd", &p.rt_reading_add},
        {"dblLtSphPwr", &p.lt_sph_pwr}, {"dblLtCylPwr", &p.lt_cyl_pwr}, {"dblLtAxis", &p.lt_axis},
        {"dblLtBVD", &p.lt_bvd},        {"dblLtHVID", &p.lt_hvid},       {"dblLtReadingAdd", &p.lt_reading_add}};
    // The six right-eye values are read first, then the right VA texts, then the six left-eye
    // values.
    for (int i = 0; i < 6; ++i)
        if (!real(reals[i].first, *reals[i].second))
            return Fail(error, reals[i].first);
    p.rt_va = XmlAttributeText(node, "strRtVA");
    p.rt_va_notes = XmlAttributeText(node, "strRtVANotes");
    for (int i = 6; i < 12; ++i)
        if (!real(reals[i].first, *reals[i].second))
            return Fail(error, reals[i].first);
    p.lt_va = XmlAttributeText(node, "strLtVA");
    p.lt_va_notes = XmlAttributeText(node, "strLtVANotes");
    p.Notes = XmlAttributeText(node, "strNotes");
    return true;
}

bool ReadExamNode(ExamRecord& exam, const pugi::xml_node& node, std::string& error)
{
    exam.Topographer = XmlAttributeText(node, "strTopographer");
    exam.FileName = XmlAttributeText(node, "strFileName");
    if (!ParseDateText(XmlAttributeText(node, "dtmDate"), exam.date))
        return Fail(error, "dtmDate");
    // Only "R" means the right eye. Anything else, including a missing attribute, counts as left.
    exam.IsLeftEye = XmlAttributeText(node, "eye") != "R";
    const std::pair<const char*, double*> reals[] = {{"dblR0Flat", &exam.R0Flat},
                                                     {"dblR0Steep", &exam.R0Steep},
                                                     {"dblPFlat", &exam.PFlat},
                                                     {"dblPSteep", &exam.PSteep},
                                                     {"dblFlatAxis", &exam.FlatAxis}};
    for (const auto& [name, member] : reals)
        if (!ReadExchangeReal(XmlAttributeText(node, name), *member))
            return Fail(error, name);
    return true;
}

// Compares the values as they are written to the document, so two numbers that print the same
// count as equal. File names are not compared.
bool SameExamInDocument(const ExamRecord& a, const ExamRecord& b)
{
    const auto reals = [](const ExamRecord& e) {
        return std::vector<std::string>{Real(e.R0Flat), Real(e.R0Steep), Real(e.PFlat), Real(e.PSteep),
                                        Real(e.FlatAxis)};
    };
    return a.Topographer == b.Topographer && DateText(a.date) == DateText(b.date) && a.IsLeftEye == b.IsLeftEye &&
           reals(a) == reals(b);
}

bool ReadLensNode(LensRecord& lens, const pugi::xml_node& node, std::string& error)
{
    for (const LensAttr& a : LensAttrs()) {
        // cl_type is read from CLType, which comes later in the table.
        if (a.name == "strCLType")
            continue;
        void* m = a.member(lens);
        std::string t;
        const bool present = Attr(node, a.name.c_str(), t);
        switch (a.kind) {
        // A missing text clears the field. FixedSet fits the text to the member's width.
        case Kind::Text: FixedSet(m, a.width, present ? t : std::string()); break;
        case Kind::Flag: *static_cast<bool*>(m) = t == "True"; break;
        case Kind::FlagStrict:
            if (!present || !ReadFlagStrict(t, *static_cast<bool*>(m)))
                return Fail(error, a.name);
            break;
        case Kind::Whole:
            if (!present || !ReadWhole(t, *static_cast<int32_t*>(m)))
                return Fail(error, a.name);
            break;
        case Kind::RealStrict:
            if (!present || !ReadExchangeReal(t, *static_cast<double*>(m)))
                return Fail(error, a.name);
            break;
        case Kind::RealLenient: {
            double v = 0;
            *static_cast<double*>(m) = present && ReadExchangeReal(t, v) ? v : 0.0;
            break;
        }
        case Kind::DateStrict:
            if (!present || !ParseDateText(t, *static_cast<Date*>(m)))
                return Fail(error, a.name);
            break;
        }
    }
    // n and nf count entries of ten-entry lists, so only 0 to 10 is accepted.
    if (lens.back_surface.n < 0 || lens.back_surface.n > 10)
        return Fail(error, "n");
    if (lens.front_surface.nf < 0 || lens.front_surface.nf > 10)
        return Fail(error, "nf");
    return true;
}

bool ReadExchangeDocument(pugi::xml_document& doc, const QByteArray& bytes, std::vector<ExchangeExam>& exams,
                          std::string* why)
{
    std::string reason;
    auto refuse = [&](const std::string& text) {
        if (why)
            *why = text;
        return false;
    };
    // A document holding only whitespace counts as empty.
    if (bytes.trimmed().isEmpty())
        return refuse("its document is empty");
    if (static_cast<std::size_t>(bytes.size()) > MaxExchangeDocumentSize)
        return refuse("its document is larger than " + std::to_string(MaxExchangeDocumentSize >> 20) + " MB");
    // The bytes are decoded as ANSI and handed to pugixml as UTF-8, which reverses
    // ExchangeDocumentBytes.
    const QByteArray utf8 = DecodeAnsi(bytes).toUtf8();
    const pugi::xml_parse_result parsed =
        doc.load_buffer(utf8.constData(), static_cast<std::size_t>(utf8.size()), pugi::parse_default,
                        pugi::encoding_utf8);
    if (!parsed)
        return refuse(std::string("its document is not readable XML (") + parsed.description() + ")");
    // Only the first top-level "patient" element is read.
    const pugi::xml_node node = doc.child("patient");
    if (!node)
        return refuse("its document holds no patient");
    PatientRecord patient;
    if (!ReadPatientNode(patient, node, reason))
        return refuse("the patient's " + reason + " cannot be read");
    // Every child of the patient is read as an exam, and every child of an exam as a lens,
    // whatever its element name. Exams read before a refusal stay in exams.
    for (pugi::xml_node e = node.first_child(); e; e = e.next_sibling()) {
        ExchangeExam x;
        if (!ReadExamNode(x.exam, e, reason))
            return refuse("an exam's " + reason + " cannot be read");
        // The exam file name is later used to name files, so anything but a plain name is refused.
        if (!x.exam.FileName.empty() && !IsPlainFileName(x.exam.FileName))
            return refuse("the exam file name \"" + x.exam.FileName + "\" cannot name a file");
        for (pugi::xml_node l = e.first_child(); l; l = l.next_sibling()) {
            LensRecord lens;
            if (!ReadLensNode(lens, l, reason))
                return refuse("a lens's " + reason + " cannot be read");
            x.lenses.push_back(lens);
        }
        exams.push_back(std::move(x));
    }
    return true;
}
