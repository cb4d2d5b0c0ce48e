/*
 * Builds, once per table, the lists that map each database column name to its kind, its text width
 * and an accessor that returns the address of the record member. ReadColumnValue and ColumnValue
 * convert between stored QVariant values and those members. They dispatch on the kind and, for
 * text, on the width to cast the untyped address back to a concrete type, so each column's kind
 * and width must match the member's real type. Each list lives in a function-local static built on
 * first use. ExamFromRow and the HVID text helpers sit on top for rows read back.
 */
#include "database/Columns.h"

#include "database/StoredValues.h"

#include "common/NumberFormat.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

namespace
{
// N must be the same width the column declares, because the untyped member address is cast
// straight to FixedText<N>.
template <std::size_t N>
void SetFixed(void* member, const std::string& s)
{
    static_cast<FixedText<N>*>(member)->Set(s);
}

template <std::size_t N>
std::string RawFixed(const void* member)
{
    return static_cast<const FixedText<N>*>(member)->Raw();
}

// Width 0 means the member is a std::string; 1, 10, 25, 50 and 255 are the only fixed lengths
// handled. Any other width writes nothing, so a new fixed width needs a case here and one in
// GetText.
void SetText(int width, void* member, const std::string& s)
{
    switch (width) {
    case 0: *static_cast<std::string*>(member) = s; break;
    case 1: SetFixed<1>(member, s); break;
    case 10: SetFixed<10>(member, s); break;
    case 25: SetFixed<25>(member, s); break;
    case 50: SetFixed<50>(member, s); break;
    case 255: SetFixed<255>(member, s); break;
    default: break;
    }
}

// Mirrors SetText case by case; a width it does not know yields empty text, which ColumnValue then
// binds as an empty string.
std::string GetText(int width, const void* member)
{
    switch (width) {
    case 0: return *static_cast<const std::string*>(member);
    case 1: return RawFixed<1>(member);
    case 10: return RawFixed<10>(member);
    case 25: return RawFixed<25>(member);
    case 50: return RawFixed<50>(member);
    case 255: return RawFixed<255>(member);
    default: return {};
    }
}

template <class R>
Column<R> Col(std::string name, ColumnKind kind, int width, std::function<void*(R&)> member)
{
    return Column<R>{std::move(name), kind, width, std::move(member)};
}

// Ten columns name1..name10 for the elements of a 1-based list of ten.
template <class R>
void AddList(std::vector<Column<R>>& cols, const std::string& name, std::function<List10&(R&)> list)
{
    // Each lambda copies list and its own i, so column r3 keeps pointing at element 3 for every
    // record it is later given; with name "r" the columns come out r1 to r10 in that order, each a
    // variable-width Double.
    for (int i = 1; i <= 10; ++i)
        cols.push_back(Col<R>(name + std::to_string(i), ColumnKind::Double, 0,
                              [list, i](R& r) -> void* { return &list(r)(i); }));
}
} // namespace

// Null and invalid values are refused before any conversion, so a missing or Null column keeps
// whatever the member already held; ExamFromRow relies on this to keep default-constructed values.
bool ReadColumnValue(const QVariant& value, ColumnKind kind, int width, void* member)
{
    if (value.isNull() || !value.isValid())
        return false;
    double d = 0;
    switch (kind) {
    case ColumnKind::Long:
        if (!StoredNumberOf(value, d))
            return false;
        // Rounded before the range check, so the check sees the value that will be stored:
        // 2147483647.4 rounds to 2147483647 and is accepted, while 2147483648.0 is refused.
        d = RoundHalfEven(d);
        if (d < -2147483648.0 || d > 2147483647.0)
            return false;
        *static_cast<int32_t*>(member) = static_cast<int32_t>(d);
        return true;
    case ColumnKind::Double:
        if (!StoredNumberOf(value, d))
            return false;
        *static_cast<double*>(member) = d;
        return true;
    // Any nonzero number reads as true, so both the -1 that ColumnValue writes and a stored 1 give
    // true.
    case ColumnKind::Flag:
        if (!StoredNumberOf(value, d))
            return false;
        *static_cast<bool*>(member) = d != 0;
        return true;
    case ColumnKind::Date:
        return DateFromStored(value, *static_cast<Date*>(member));
    // Every non-null value is accepted as text through toString, so a number stored in a text
    // column reads as its printed form, and this branch always returns true.
    case ColumnKind::Text:
        SetText(width, member, value.toString().toStdString());
        return true;
    }
    // Reached only for a kind value outside the enumerators.
    return false;
}

// The inverse of ReadColumnValue, dispatching on the same kind and width, so a column's
// declaration must fit both directions.
QVariant ColumnValue(ColumnKind kind, int width, const void* member)
{
    switch (kind) {
    case ColumnKind::Long:
        return QVariant(static_cast<int>(*static_cast<const int32_t*>(member)));
    case ColumnKind::Double: {
        const double d = *static_cast<const double*>(member);
        // A NaN or infinite double is bound as a typed Null. Reading that Null back returns false,
        // so the member keeps its earlier value rather than becoming non-finite again.
        return std::isfinite(d) ? QVariant(d) : QVariant(QMetaType(QMetaType::Double));
    }
    case ColumnKind::Flag:
        return QVariant(*static_cast<const bool*>(member) ? -1 : 0);
    case ColumnKind::Date:
        return QVariant(DateToStored(*static_cast<const Date*>(member)));
    case ColumnKind::Text:
        return QVariant(QString::fromStdString(GetText(width, member)));
    }
    return {};
}

const std::vector<Column<LensRecord>>& LensColumns()
{
    // Built once, on the first call, by the immediately invoked lambda; later calls return the
    // same vector, so the references handed out stay valid for the whole run.
    static const std::vector<Column<LensRecord>> cols = [] {
        using L = LensRecord;
        using K = ColumnKind;
        std::vector<Column<L>> c;
        auto add = [&c](const char* name, K kind, int width, std::function<void*(L&)> m) {
            c.push_back(Col<L>(name, kind, width, std::move(m)));
        };
// Each entry stores a lambda that returns the address of the named member of whichever record it
// is given, so one list serves every LensRecord.
#define LENS(name, kind, width, expr) add(name, kind, width, [](L& x) -> void* { return &(expr); })
        LENS("id", K::Long, 0, x.id);
        LENS("ExamID", K::Long, 0, x.ExamID);
        LENS("cl_type", K::Text, 10, x.cl_type);
        LENS("is_rigid_lens", K::Flag, 0, x.is_rigid_lens);
        LENS("pair_no", K::Long, 0, x.pair_no);
        LENS("mat_id", K::Long, 0, x.mat_id);
        // Both columns fill x.cl_type and CLType comes later, so a non-null CLType overwrites what
        // cl_type put there, while a Null CLType leaves the cl_type value in place.
        LENS("CLType", K::Text, 10, x.cl_type);
        LENS("LeftRight", K::Text, 1, x.LeftRight);
        LENS("tint", K::Text, 25, x.tint);
        LENS("comments", K::Text, 255, x.comments);
        LENS("is_lens_ok", K::Flag, 0, x.is_lens_ok);
        LENS("date_fitted", K::Date, 0, x.date_fitted);
        LENS("design", K::Text, 50, x.design);
        LENS("design_id", K::Long, 0, x.design_id);
        LENS("range_name", K::Text, 50, x.range_name);
        LENS("supplier", K::Text, 50, x.supplier);
        LENS("blend_descript", K::Text, 50, x.blend_descript);
        LENS("engrave", K::Text, 10, x.engrave);
        LENS("edge_rad", K::Double, 0, x.edge_rad);
        LENS("general_ok", K::Flag, 0, x.general_ok);
        LENS("bvp", K::Double, 0, x.bvp);
        LENS("bvp_steep", K::Double, 0, x.bvp_steep);
        LENS("read_add1", K::Double, 0, x.read_add1);
        LENS("read_add2", K::Double, 0, x.read_add2);
        LENS("read_add3", K::Double, 0, x.read_add3);
        LENS("read_add4", K::Double, 0, x.read_add4);
        LENS("read_add5", K::Double, 0, x.read_add5);
        LENS("add_at", K::Double, 0, x.add_at);
        LENS("tc", K::Double, 0, x.tc);
        LENS("cd", K::Flag, 0, x.cd);
        LENS("ptc_ok", K::Flag, 0, x.ptc_ok);
        LENS("toric_type", K::Long, 0, x.toric_type);
        LENS("include_prism", K::Flag, 0, x.include_prism);
        LENS("cyl_power", K::Double, 0, x.cyl_power);
        LENS("cyl_axis", K::Double, 0, x.cyl_axis);
        LENS("back_design_id", K::Long, 0, x.back_surface.back_design_id);
        LENS("back_design", K::Text, 50, x.back_surface.back_design);
        LENS("n", K::Long, 0, x.back_surface.n);
        // Four lists of ten give the columns r1 to r10, p1 to p10, d1 to d10 and r_steep1 to
        // r_steep10, all inside back_surface.
        AddList<L>(c, "r", [](L& x) -> List10& { return x.back_surface.r; });
        AddList<L>(c, "p", [](L& x) -> List10& { return x.back_surface.p; });
        AddList<L>(c, "d", [](L& x) -> List10& { return x.back_surface.d; });
        AddList<L>(c, "r_steep", [](L& x) -> List10& { return x.back_surface.r_steep; });
        LENS("is_ski_bevel", K::Flag, 0, x.back_surface.is_ski_bevel);
        LENS("ski_bevel_width", K::Double, 0, x.back_surface.ski_bevel_width);
        LENS("ski_bevel_sag_reduction", K::Double, 0, x.back_surface.ski_bevel_sag_reduction);
        LENS("ski_bevel_radius", K::Double, 0, x.back_surface.ski_bevel_radius);
        LENS("ski_bevel_x", K::Double, 0, x.back_surface.ski_bevel_x);
        LENS("ski_bevel_y", K::Double, 0, x.back_surface.ski_bevel_y);
        LENS("prog_ecc", K::Flag, 0, x.back_surface.prog_ecc);
        LENS("prog_ecc_central_ecc", K::Double, 0, x.back_surface.prog_ecc_central_ecc);
        LENS("prog_ecc_angle_sph", K::Double, 0, x.back_surface.prog_ecc_angle_sph);
        LENS("prog_ecc_etd", K::Double, 0, x.back_surface.prog_ecc_etd);
        LENS("prog_ecc_nom_td", K::Double, 0, x.back_surface.prog_ecc_nom_td);
        AddList<L>(c, "z", [](L& x) -> List10& { return x.back_surface.z; });
        AddList<L>(c, "c", [](L& x) -> List10& { return x.back_surface.c; });
        AddList<L>(c, "coeff", [](L& x) -> List10& { return x.back_surface.coeff; });
        LENS("bs_ok", K::Flag, 0, x.back_surface.bs_ok);
        LENS("front_design_id", K::Long, 0, x.front_surface.front_design_id);
        LENS("front_design", K::Text, 50, x.front_surface.front_design);
        LENS("nf", K::Long, 0, x.front_surface.nf);
        // Five front-surface lists of ten follow, ra1 through ca10, fifty columns in all.
        AddList<L>(c, "ra", [](L& x) -> List10& { return x.front_surface.ra; });
        AddList<L>(c, "da", [](L& x) -> List10& { return x.front_surface.da; });
        AddList<L>(c, "ta", [](L& x) -> List10& { return x.front_surface.ta; });
        AddList<L>(c, "pa", [](L& x) -> List10& { return x.front_surface.pa; });
        AddList<L>(c, "ca", [](L& x) -> List10& { return x.front_surface.ca; });
        LENS("blended_junction", K::Flag, 0, x.front_surface.blended_junction);
        LENS("blend_rad", K::Double, 0, x.front_surface.blend_rad);
        LENS("blend_out_x", K::Double, 0, x.front_surface.blend_out_x);
        LENS("blend_out_y", K::Double, 0, x.front_surface.blend_out_y);
        LENS("blend_in_x", K::Double, 0, x.front_surface.blend_in_x);
        LENS("blend_in_y", K::Double, 0, x.front_surface.blend_in_y);
        LENS("fs_ok", K::Flag, 0, x.front_surface.fs_ok);
#undef LENS
        return c;
    }();
    return cols;
}

const std::vector<PatientColumn>& PatientColumns()
{
    // Every patient column is registered with width 0, so all patient texts are treated as
    // variable-length std::string members; the rule travels beside each column for the code that
    // loads a patient.
    static const std::vector<PatientColumn> cols = [] {
        using P = PatientRecord;
        using K = ColumnKind;
        using R = PatientLoadRule;
        std::vector<PatientColumn> c;
        auto add = [&c](const char* name, K kind, R rule, std::function<void*(P&)> m) {
            c.push_back(PatientColumn{Col<P>(name, kind, 0, std::move(m)), rule});
        };
#define PAT(name, kind, rule, expr) add(name, kind, rule, [](P& x) -> void* { return &(expr); })
        PAT("OriginalDate", K::Date, R::AsStored, x.OriginalDate);
        PAT("UserID", K::Long, R::AsStored, x.UserID);
        PAT("PhotoPath", K::Text, R::AsStored, x.PhotoPath);
        PAT("IsMale", K::Flag, R::AsStored, x.IsMale);
        // Only the title, the name parts, the telephone, the address lines and the postcode carry
        // Trimmed; every other text column is AsStored.
        PAT("title", K::Text, R::Trimmed, x.title);
        PAT("FirstName", K::Text, R::Trimmed, x.FirstName);
        PAT("MiddleName", K::Text, R::Trimmed, x.MiddleName);
        PAT("LastName", K::Text, R::Trimmed, x.LastName);
        PAT("PxRef", K::Text, R::AsStored, x.PxRef);
        PAT("DOB", K::Date, R::AsStored, x.DOB);
        PAT("AccountNo", K::Text, R::AsStored, x.AccountNo);
        PAT("Practice", K::Text, R::AsStored, x.Practice);
        PAT("TelNum", K::Text, R::Trimmed, x.TelNum);
        PAT("Addr1", K::Text, R::Trimmed, x.Addr1);
        PAT("Addr2", K::Text, R::Trimmed, x.Addr2);
        PAT("Addr3", K::Text, R::Trimmed, x.Addr3);
        PAT("PostCode", K::Text, R::Trimmed, x.PostCode);
        PAT("rt_sph_pwr", K::Double, R::AsStored, x.rt_sph_pwr);
        PAT("rt_cyl_pwr", K::Double, R::AsStored, x.rt_cyl_pwr);
        PAT("rt_axis", K::Double, R::AsStored, x.rt_axis);
        PAT("rt_bvd", K::Double, R::AsStored, x.rt_bvd);
        // rt_hvid alone uses the Hvid rule; the left HVID comes from the text column at the end of
        // the list.
        PAT("rt_hvid", K::Double, R::Hvid, x.rt_hvid);
        PAT("rt_reading_add", K::Double, R::AsStored, x.rt_reading_add);
        PAT("rt_va", K::Text, R::AsStored, x.rt_va);
        PAT("rt_va_notes", K::Text, R::AsStored, x.rt_va_notes);
        PAT("lt_sph_pwr", K::Double, R::AsStored, x.lt_sph_pwr);
        PAT("lt_cyl_pwr", K::Double, R::AsStored, x.lt_cyl_pwr);
        PAT("lt_axis", K::Double, R::AsStored, x.lt_axis);
        PAT("lt_bvd", K::Double, R::AsStored, x.lt_bvd);
        PAT("lt_reading_add", K::Double, R::AsStored, x.lt_reading_add);
        PAT("lt_va", K::Text, R::AsStored, x.lt_va);
        PAT("keratometer", K::Text, R::AsStored, x.keratometer);
        PAT("rt_flat_k", K::Double, R::AsStored, x.rt_flat_k);
        PAT("rt_flat_along", K::Double, R::AsStored, x.rt_flat_along);
        PAT("rt_steep_k", K::Double, R::AsStored, x.rt_steep_k);
        PAT("rt_p_value", K::Double, R::AsStored, x.rt_p_value);
        PAT("lt_flat_k", K::Double, R::AsStored, x.lt_flat_k);
        PAT("lt_flat_along", K::Double, R::AsStored, x.lt_flat_along);
        PAT("lt_steep_k", K::Double, R::AsStored, x.lt_steep_k);
        PAT("lt_p_value", K::Double, R::AsStored, x.lt_p_value);
        PAT("rt_lens1_flag", K::Flag, R::AsStored, x.rt_lens1_flag);
        PAT("rt_lens2_flag", K::Flag, R::AsStored, x.rt_lens2_flag);
        PAT("lt_lens1_flag", K::Flag, R::AsStored, x.lt_lens1_flag);
        PAT("lt_lens2_flag", K::Flag, R::AsStored, x.lt_lens2_flag);
        PAT("Notes", K::Text, R::AsStored, x.Notes);
        PAT("strPatientID", K::Text, R::AsStored, x.strPatientID);
        // The left HVID has no column of its own.
        PAT("lt_va_notes", K::Double, R::HvidFromText, x.lt_hvid);
#undef PAT
        return c;
    }();
    return cols;
}

const std::vector<Column<ExamRecord>>& ExamColumns()
{
    // Exam columns are all variable-width; this add helper takes no width at all.
    static const std::vector<Column<ExamRecord>> cols = [] {
        using E = ExamRecord;
        using K = ColumnKind;
        std::vector<Column<E>> c;
        auto add = [&c](const char* name, K kind, std::function<void*(E&)> m) {
            c.push_back(Col<E>(name, kind, 0, std::move(m)));
        };
#define EXAM(name, kind, expr) add(name, kind, [](E& x) -> void* { return &(expr); })
        EXAM("PatientID", K::Long, x.PatientID);
        EXAM("date", K::Date, x.date);
        EXAM("strExamID", K::Text, x.strExamID);
        EXAM("Topographer", K::Text, x.Topographer);
        EXAM("FileName", K::Text, x.FileName);
        EXAM("R0Flat", K::Double, x.R0Flat);
        EXAM("R0Steep", K::Double, x.R0Steep);
        EXAM("PFlat", K::Double, x.PFlat);
        EXAM("PSteep", K::Double, x.PSteep);
        EXAM("FlatAxis", K::Double, x.FlatAxis);
        EXAM("Classify", K::Long, x.Classify);
        EXAM("Classify2", K::Long, x.Classify2);
        EXAM("X1", K::Double, x.X1);
        EXAM("X2", K::Double, x.X2);
        EXAM("Spare1", K::Text, x.Spare1);
        EXAM("Spare2", K::Text, x.Spare2);
#undef EXAM
        return c;
    }();
    return cols;
}

// id is read on its own because ExamColumns leaves it out. Every result is ignored, and a name the
// row lacks gives an invalid QVariant, so a missing or Null column leaves the default member
// value.
ExamRecord ExamFromRow(const QSqlRecord& row)
{
    ExamRecord e;
    ReadColumnValue(row.value("id"), ColumnKind::Long, 0, &e.id);
    for (const auto& c : ExamColumns())
        ReadColumnValue(row.value(QString::fromStdString(c.name)), c.kind, c.width, c.In(e));
    return e;
}

const std::vector<Column<RigidMat>>& RigidMatColumns()
{
    static const std::vector<Column<RigidMat>> cols = [] {
        using M = RigidMat;
        using K = ColumnKind;
        std::vector<Column<M>> c;
        // This helper takes std::string rather than const char*, so that the tint names built at
        // run time below can be added.
        auto add = [&c](std::string name, K kind, int width, std::function<void*(M&)> m) {
            c.push_back(Col<M>(std::move(name), kind, width, std::move(m)));
        };
#define MAT(name, kind, width, expr) add(name, kind, width, [](M& x) -> void* { return &(expr); })
        MAT("mat_id", K::Long, 0, x.mat_id);
        MAT("mat_name", K::Text, 50, x.mat_name);
        MAT("supplier", K::Text, 50, x.supplier);
        MAT("ref_index", K::Double, 0, x.ref_index);
        MAT("dk_cgs", K::Double, 0, x.dk_cgs);
        MAT("dk_fatt", K::Double, 0, x.dk_fatt);
        MAT("specific_gravity", K::Double, 0, x.specific_gravity);
        MAT("water_absorb", K::Double, 0, x.water_absorb);
        MAT("hardness", K::Text, 50, x.hardness);
        MAT("bsi_class", K::Text, 50, x.bsi_class);
        MAT("iso_class", K::Text, 50, x.iso_class);
        MAT("lot_num", K::Text, 25, x.lot_num);
        MAT("lot_start_date", K::Date, 0, x.lot_start_date);
        MAT("min_tks", K::Double, 0, x.min_tks);
        MAT("num_tints", K::Long, 0, x.num_tints);
        // Ten 25-character columns, tint1 to tint10, bound to Tint(1) through Tint(10), with i
        // captured by value.
        for (int i = 1; i <= 10; ++i)
            add("tint" + std::to_string(i), K::Text, 25, [i](M& x) -> void* { return &x.Tint(i); });
        MAT("comments", K::Text, 255, x.comments);
#undef MAT
        return c;
    }();
    return cols;
}

const std::vector<Column<SoftMat>>& SoftMatColumns()
{
    static const std::vector<Column<SoftMat>> cols = [] {
        using M = SoftMat;
        using K = ColumnKind;
        std::vector<Column<M>> c;
        // Same build as the rigid list, but with no run-time names, so const char* names are
        // enough.
        auto add = [&c](const char* name, K kind, int width, std::function<void*(M&)> m) {
            c.push_back(Col<M>(name, kind, width, std::move(m)));
        };
#define MAT(name, kind, width, expr) add(name, kind, width, [](M& x) -> void* { return &(expr); })
        MAT("mat_id", K::Long, 0, x.mat_id);
        MAT("mat_name", K::Text, 50, x.mat_name);
        MAT("supplier", K::Text, 50, x.supplier);
        MAT("water_content", K::Double, 0, x.water_content);
        MAT("wet_ref_index", K::Double, 0, x.wet_ref_index);
        MAT("dry_ref_index", K::Double, 0, x.dry_ref_index);
        MAT("linear_exp", K::Double, 0, x.linear_exp);
        MAT("radial_exp", K::Double, 0, x.radial_exp);
        MAT("dk", K::Double, 0, x.dk);
        MAT("light_trans", K::Double, 0, x.light_trans);
        MAT("tensile_strength", K::Double, 0, x.tensile_strength);
        MAT("elongation", K::Text, 50, x.elongation);
        MAT("uv_block", K::Flag, 0, x.uv_block);
        MAT("bsi_class", K::Text, 50, x.bsi_class);
        MAT("iso_class", K::Text, 50, x.iso_class);
        MAT("lot_num", K::Text, 25, x.lot_num);
        MAT("lot_start_date", K::Date, 0, x.lot_start_date);
        MAT("min_tks", K::Double, 0, x.min_tks);
        MAT("comments", K::Text, 255, x.comments);
#undef MAT
        return c;
    }();
    return cols;
}

// With 'g' and 15 significant digits, 11.2 becomes "11.2" and a whole 12 becomes "12"; NaN or
// infinity gives empty text.
std::string HvidToText(double hvid)
{
    // QString::number ignores every locale setting; printf-style formatting would not.
    return std::isfinite(hvid) ? QString::number(hvid, 'g', 15).toStdString() : std::string();
}

bool HvidFromText(const std::string& text, double& hvid)
{
    QString t = QString::fromStdString(text).trimmed();
    // A comma becomes the decimal point only when there is no dot and exactly one comma: "11,2"
    // reads as 11.2, while "1,234.5" and "1,2,3" are passed on unchanged.
    if (!t.contains('.') && t.count(',') == 1)
        t.replace(',', '.'); // written by an older save under a decimal-comma locale
    return StoredNumberOf(QVariant(t), hvid);
}
