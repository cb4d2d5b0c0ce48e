/*
 * Reads and writes the rigid and soft material tables over the Qt SQL connection named
 * DBConnection, and fills the shared material lists. Each public DB function runs its body through
 * Trapped, so any thrown StoreError or other std::exception becomes a message box and the
 * function's failure result, -1 or false. Statements pass through Run with every value bound, and
 * writes go through Written, which commits only when the body returns normally. Rows become
 * records through RowReader, which throws for a missing column or an empty or unreadable value, so
 * one bad row fails the whole read.
 */
#include "catalogue/MaterialStore.h"

#include "common/NumberFormat.h"
#include "database/StoredValues.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/ScopedTransaction.h"
#include "database/WriteGuard.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
// A failure inside a catalogue procedure; its text is what the user is shown.
class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

std::string Text(const QString& s)
{
    return s.toStdString();
}

QSqlDatabase Connection()
{
    // Passing false means a closed connection is not opened here; it is reported as a failure
    // instead.
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("DBConnection"), false);
    if (!db.isValid() || !db.isOpen())
        throw StoreError("No database is open.");
    return db;
}

std::string Describe(const QSqlError& e)
{
    return Text(InWords(e));
}

// A write behind the guard every write of the database file passes (the lock waited for, the
// file checked for damage), all of it or nothing.
template <class Body>
auto Written(Body body)
{
    // An exception thrown by the body leaves this function before Commit is called.
    ScopedTransaction transaction;
    if (!transaction.Begun())
        throw StoreError(Describe(transaction.Error()));
    auto result = body();
    if (!transaction.Commit())
        throw StoreError(Describe(transaction.Error()));
    return result;
}

// Runs one statement with its values bound in order.
QSqlQuery Run(const QString& sql, const std::vector<QVariant>& values)
{
    QSqlQuery q(Connection());
    // Forward-only, since every caller reads its rows in one pass with next().
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw StoreError(Describe(q.lastError()));
    // Values are bound by position, so their order must match the question marks in sql.
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw StoreError(Describe(q.lastError()));
    return q;
}

// Reads the columns of one row by name; an empty or unreadable value is a failure.
class RowReader
{
public:
    explicit RowReader(QSqlRecord row)
        : m_row(std::move(row))
    {
    }

    int32_t Long(const char* column) const
    {
        double d = 0;
        if (!StoredNumberOf(Value(column), d))
            throw Unreadable(column);
        // Rounded first and range-checked afterwards, so the cast to int32_t is reached only with
        // a value that fits.
        d = RoundHalfEven(d);
        if (d < -2147483648.0 || d > 2147483647.0)
            throw Unreadable(column);
        return static_cast<int32_t>(d);
    }
    double Double(const char* column) const
    {
        double d = 0;
        if (!StoredNumberOf(Value(column), d))
            throw Unreadable(column);
        return d;
    }
    // Any non-zero number reads as true; the soft writer stores -1 for true and 0 for false.
    bool Flag(const char* column) const { return Double(column) != 0; }
    Date DateOf(const char* column) const
    {
        Date d;
        if (!DateFromStored(Value(column), d))
            throw Unreadable(column);
        return d;
    }
    std::string String(const char* column) const { return Text(Value(column).toString()); }
    // A text column that may be empty (Null), read as blank.
    std::string StringOrBlank(const char* column) const
    {
        // Goes through Raw, not Value, so a Null reads as blank while a missing column still
        // fails.
        const QVariant v = Raw(column);
        return v.isNull() ? std::string() : Text(v.toString());
    }

private:
    QVariant Raw(const char* column) const
    {
        const int i = m_row.indexOf(QString::fromLatin1(column));
        if (i < 0)
            throw StoreError(std::string("The column ") + column + " is missing from the material table.");
        return m_row.value(i);
    }
    QVariant Value(const char* column) const
    {
        QVariant v = Raw(column);
        // Null and invalid values both fail here, so String, Double and the other readers never
        // return a default for an empty column.
        if (v.isNull() || !v.isValid())
            throw StoreError(std::string("The column ") + column + " of a material holds no value.");
        return v;
    }
    static StoreError Unreadable(const char* column)
    {
        return StoreError(std::string("The column ") + column + " of a material holds a value that cannot be read.");
    }

    QSqlRecord m_row;
};

RigidMat ReadRigidMat(const RowReader& r)
{
    RigidMat m;
    m.mat_id = r.Long("mat_id");
    m.mat_name = r.String("mat_name");
    m.supplier = r.String("supplier");
    m.ref_index = r.Double("ref_index");
    m.dk_cgs = r.Double("dk_cgs");
    m.dk_fatt = r.Double("dk_fatt");
    m.specific_gravity = r.Double("specific_gravity");
    m.water_absorb = r.Double("water_absorb");
    m.hardness = r.String("hardness");
    m.bsi_class = r.String("bsi_class");
    m.iso_class = r.String("iso_class");
    m.lot_num = r.StringOrBlank("lot_num"); // never written by the catalogue, so often empty
    m.lot_start_date = r.DateOf("lot_start_date");
    m.min_tks = r.Double("min_tks");
    m.num_tints = r.Long("num_tints");
    // All ten tint columns are read whatever num_tints says, and each one must hold a value.
    for (int k = 1; k <= 10; ++k)
        m.Tint(k) = r.String(("tint" + std::to_string(k)).c_str());
    m.comments = r.String("comments");
    return m;
}

SoftMat ReadSoftMat(const RowReader& r)
{
    SoftMat m;
    m.mat_id = r.Long("mat_id");
    m.mat_name = r.String("mat_name");
    m.supplier = r.String("supplier");
    m.water_content = r.Double("water_content");
    m.wet_ref_index = r.Double("wet_ref_index");
    m.dry_ref_index = r.Double("dry_ref_index");
    m.linear_exp = r.Double("linear_exp");
    m.radial_exp = r.Double("radial_exp");
    m.dk = r.Double("dk");
    m.light_trans = r.Double("light_trans");
    m.tensile_strength = r.Double("tensile_strength");
    m.elongation = r.String("elongation");
    m.uv_block = r.Flag("uv_block");
    m.bsi_class = r.String("bsi_class");
    m.iso_class = r.String("iso_class");
    // Unlike the rigid read, lot_num must hold a value here; a Null fails the whole read.
    m.lot_num = r.String("lot_num");
    m.lot_start_date = r.DateOf("lot_start_date");
    m.min_tks = r.Double("min_tks");
    m.comments = r.String("comments");
    return m;
}

RigidMatSimple ReadRigidMatSimple(const RowReader& r)
{
    RigidMatSimple e;
    e.mat_id = r.Long("mat_id");
    e.mat_name = r.String("mat_name");
    e.dk_cgs = r.Double("dk_cgs");
    e.dk_fatt = r.Double("dk_fatt");
    e.ref_index = r.Double("ref_index");
    e.num_tints = r.Long("num_tints");
    // A count outside 0 to 10 fails the read before any tint is looked up, since the loop below
    // picks tint columns by that count.
    if (e.num_tints < 0 || e.num_tints > 10)
        throw StoreError("The material '" + e.mat_name.Trimmed() + "' has " + std::to_string(e.num_tints)
                         + " tints; a material has 0 to 10.");
    // Only the first num_tints tints are read, trimmed; the other slots keep their default.
    for (int k = 1; k <= e.num_tints; ++k)
        e.tint(k) = TrimBlanks(r.String(("tint" + std::to_string(k)).c_str()));
    return e;
}

SoftMatSimple ReadSoftMatSimple(const RowReader& r)
{
    SoftMatSimple e;
    e.mat_id = r.Long("mat_id");
    e.mat_name = r.String("mat_name");
    e.wet_ref_index = r.Double("wet_ref_index");
    e.dk = r.Double("dk");
    return e;
}

// One column to write and its bound value.
using ColumnValues = std::vector<std::pair<QString, QVariant>>;

QVariant Number(const char* column, double value)
{
    // NaN and the infinities are refused with the column named, before any statement is built.
    if (!std::isfinite(value))
        throw StoreError(std::string("The value of ") + column + " is not a number.");
    return QVariant(value);
}

template <std::size_t N>
QVariant Fixed(const FixedText<N>& text)
{
    // Writes the Raw text, not the Trimmed form that the soft add uses for its comments.
    return QVariant(QString::fromStdString(text.Raw()));
}

// The columns the rigid add and update write; lot_num is left alone.
ColumnValues RigidColumns(const RigidMat& m)
{
    ColumnValues c = {
        {"mat_name", Fixed(m.mat_name)},
        {"supplier", Fixed(m.supplier)},
        {"water_absorb", Number("water_absorb", m.water_absorb)},
        {"ref_index", Number("ref_index", m.ref_index)},
        {"specific_gravity", Number("specific_gravity", m.specific_gravity)},
        {"hardness", Fixed(m.hardness)},
        {"min_tks", Number("min_tks", m.min_tks)},
        {"dk_cgs", Number("dk_cgs", m.dk_cgs)},
        {"dk_fatt", Number("dk_fatt", m.dk_fatt)},
        {"num_tints", QVariant(static_cast<int>(m.num_tints))},
        {"bsi_class", Fixed(m.bsi_class)},
        {"iso_class", Fixed(m.iso_class)},
        {"lot_start_date", QVariant(DateToStored(m.lot_start_date))},
        {"comments", Fixed(m.comments)},
    };
    // All ten tint columns are written whatever num_tints is; ReadRigidMatForm has already blanked
    // the slots past the count.
    for (int k = 1; k <= 10; ++k)
        c.emplace_back(QString("tint%1").arg(k), Fixed(m.Tint(k)));
    return c;
}

// The columns the soft add and update write; only the add trims the comments.
ColumnValues SoftColumns(const SoftMat& m, bool trimComments)
{
    return {
        {"mat_name", Fixed(m.mat_name)},
        {"supplier", Fixed(m.supplier)},
        {"water_content", Number("water_content", m.water_content)},
        {"wet_ref_index", Number("wet_ref_index", m.wet_ref_index)},
        {"dry_ref_index", Number("dry_ref_index", m.dry_ref_index)},
        {"linear_exp", Number("linear_exp", m.linear_exp)},
        {"radial_exp", Number("radial_exp", m.radial_exp)},
        {"dk", Number("dk", m.dk)},
        {"light_trans", Number("light_trans", m.light_trans)},
        {"tensile_strength", Number("tensile_strength", m.tensile_strength)},
        {"elongation", Fixed(m.elongation)},
        {"uv_block", QVariant(m.uv_block ? -1 : 0)},
        {"bsi_class", Fixed(m.bsi_class)},
        {"iso_class", Fixed(m.iso_class)},
        {"lot_num", Fixed(m.lot_num)},
        {"lot_start_date", QVariant(DateToStored(m.lot_start_date))},
        {"min_tks", Number("min_tks", m.min_tks)},
        {"comments", trimComments ? QVariant(QString::fromStdString(m.comments.Trimmed())) : Fixed(m.comments)},
    };
}

// Column names come from the lists above, never from outside; every value is bound.
int32_t Insert(const QString& table, const ColumnValues& columns)
{
    QStringList names;
    QStringList marks;
    std::vector<QVariant> values;
    // With the columns mat_name and supplier on Rigid_mat, the statement becomes INSERT INTO
    // Rigid_mat (mat_name, supplier) VALUES (?, ?).
    for (const auto& [name, value] : columns) {
        names << name;
        marks << "?";
        values.push_back(value);
    }
    bool ok = false;
    const qlonglong id = Written([&] {
        QSqlQuery q = Run("INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                          values);
        // The new id is read inside the transaction, from the same query that inserted the row.
        return q.lastInsertId().toLongLong(&ok);
    });
    // The id, checked after the commit, must be positive and fit in int32_t; a non-numeric id or
    // one past 2147483647 fails the add.
    if (!ok || id < 1 || id > 2147483647)
        throw StoreError("The database gave the new material no usable mat_id.");
    return static_cast<int32_t>(id);
}

bool Update(const QString& table, const ColumnValues& columns, int32_t matId)
{
    QStringList sets;
    std::vector<QVariant> values;
    for (const auto& [name, value] : columns) {
        sets << name + " = ?";
        values.push_back(value);
    }
    // matId goes last because it binds to the WHERE mark, which follows all the SET marks.
    values.emplace_back(static_cast<int>(matId));
    return Written([&] {
        // When no row has that id, the result is false without an exception, so Trapped shows no
        // message for it.
        return Run("UPDATE " + table + " SET " + sets.join(", ") + " WHERE mat_id = ?", values).numRowsAffected() > 0;
    });
}

// True when a row's mat_name without its blanks equals the name without its blanks, exactly.
bool NameTaken(const QString& table, const std::string& name)
{
    // trim with a blank strips both ends of the stored name, and BINARY makes letter case count: a
    // stored "Abc  " matches the name Abc but not ABC.
    QSqlQuery q = Run("SELECT mat_id FROM " + table + " WHERE trim(mat_name, ' ') = ? COLLATE BINARY LIMIT 1",
                      {QVariant(QString::fromStdString(TrimBlanks(name)))});
    return q.next();
}

// Adds after the duplicate-name question; -1 when declined.
int32_t AddMaterial(const QString& table, const std::string& name, const ColumnValues& columns,
                    const char* title)
{
    // The question is asked only when a match exists; No returns -1 with nothing written, while
    // Yes, or no match at all, goes on to the insert.
    if (NameTaken(table, name)
        && Ui().MsgBox("The same material is already in the database. Are you sure that you want to add it?",
                       title, MsgButtons::YesNo, MsgIcon::Question)
               != MsgAnswer::Yes)
        return -1;
    return Insert(table, columns);
}

bool DeleteById(const QString& table, int32_t matId)
{
    return Written([&] {
        // False when no row had that id.
        return Run("DELETE FROM " + table + " WHERE mat_id = ?", {QVariant(static_cast<int>(matId))})
                   .numRowsAffected() > 0;
    });
}

void Fail(const std::exception& e, const char* procedure, const char* title, bool nameInText)
{
    std::string text = e.what();
    // With nameInText the procedure's name is appended, as in "No database is open.
    // (DBAddRigidMat)".
    if (nameInText)
        text += std::string(" (") + procedure + ")";
    ShowMessage(text, title, MsgIcon::Information);
}

// Runs a procedure's body; any failure becomes its message and its failure result.
template <class Result, class Body>
Result Trapped(Result failure, const char* procedure, const char* title, bool nameInText, Body body)
{
    // Only std::exception is caught; StoreError is one, so every failure the store throws lands
    // here with its text.
    try {
        return body();
    } catch (const std::exception& e) {
        Fail(e, procedure, title, nameInText);
        return failure;
    }
}

// Reads every row of `table` into `list`, one entry a row by `readRow`. On any failure the
// procedure's message is shown and the list is left empty.
template <class List, class ReadRow>
bool FindAllSimple(const char* table, const char* procedure, const char* title, List& list, ReadRow readRow)
{
    const bool ok = Trapped(false, procedure, title, false, [&] {
        // Rows go into a local list that replaces `list` only after the whole read succeeds, so a
        // failure part way through never leaves half a list.
        List read;
        QSqlQuery q = Run(QString("SELECT * FROM ") + table, {});
        while (q.next())
            read.Add(readRow(RowReader(q.record())));
        // next() also returns false on a failed fetch, so the error is checked after the loop to
        // tell such a failure from the end of the rows.
        if (q.lastError().isValid())
            throw StoreError(Describe(q.lastError()));
        list = std::move(read);
        return true;
    });
    if (!ok)
        list.Clear();
    return ok;
}
} // namespace

int32_t DBAddRigidMat(const RigidMat& material)
{
    return Trapped<int32_t>(-1, "DBAddRigidMat", "Add Rigid Material", true, [&] {
        ColumnValues columns = RigidColumns(material);
        // The spare columns dbl1 to dbl4 are set to 0 only on add; updates leave them as they are.
        for (const char* spare : {"dbl1", "dbl2", "dbl3", "dbl4"})
            columns.emplace_back(spare, QVariant(0.0));
        return AddMaterial("Rigid_mat", material.mat_name.Raw(), columns, "Add Rigid Material");
    });
}

int32_t DBAddSoftMat(const SoftMat& material)
{
    return Trapped<int32_t>(-1, "DBAddSoftMat", "Add Soft Material", true, [&] {
        ColumnValues columns = SoftColumns(material, true);
        // Soft rows are added with num_tints 0; the add trims the comments, and the update below
        // does not.
        columns.emplace_back("num_tints", QVariant(0));
        return AddMaterial("soft_mat", material.mat_name.Raw(), columns, "Add Soft Material");
    });
}

bool DBUpdateRigidMat(const RigidMat& material)
{
    // A missing row gives false without a message; the procedure's name goes into the title
    // instead of the text.
    return Trapped(false, "DBUpdateRigidMat", "Add Rigid Material (DBUpdateRigidMat)", false,
                   [&] { return Update("Rigid_mat", RigidColumns(material), material.mat_id); });
}

bool DBUpdateSoftMat(const SoftMat& material)
{
    return Trapped(false, "DBUpdateSoftMat", "Add Soft Material (DBUpdateSoftMat)", false,
                   [&] { return Update("soft_mat", SoftColumns(material, false), material.mat_id); });
}

// The delete is committed in its own transaction through Written.
bool DBDeleteRigidMatByID(int32_t matId)
{
    return Trapped(false, "DBDeleteRigidMatByID", "Delete Rigid Material", true,
                   [&] { return DeleteById("Rigid_mat", matId); });
}

bool DBDeleteSoftMatByID(int32_t matId)
{
    return Trapped(false, "DBDeleteSoftMatByID", "Delete Soft Material", true,
                   [&] { return DeleteById("soft_mat", matId); });
}

bool CountLensesWithMaterial(int32_t matId, bool rigid, int32_t& count)
{
    return Trapped(false, "CountLensesWithMaterial", "Delete", false, [&] {
        // For rigid, this counts lenses with a non-zero is_rigid_lens; for soft, those with 0 or
        // Null there.
        QSqlQuery q = Run(QStringLiteral("SELECT COUNT(*) FROM Lens WHERE mat_id = ? AND ") +
                              (rigid ? "is_rigid_lens <> 0" : "(is_rigid_lens = 0 OR is_rigid_lens IS NULL)"),
                          {QVariant(static_cast<int>(matId))});
        // When no result row comes back, the answer is false without a message, and
        // ConfirmMaterialDelete then refuses the delete.
        if (!q.next())
            return false;
        count = q.value(0).toInt();
        return true;
    });
}

bool DBFindRigidMatByID(int32_t matId, RigidMat& material)
{
    return Trapped(false, "DBFindRigidMatByID", "Add Rigid Material (DBFindRigidMatByID)", false, [&] {
        QSqlQuery q = Run("SELECT * FROM Rigid_mat WHERE mat_id = ?", {QVariant(static_cast<int>(matId))});
        if (!q.next())
            return false;
        // material is assigned only after the whole row has been read, so a failed read leaves it
        // as it was.
        material = ReadRigidMat(RowReader(q.record()));
        return true;
    });
}

bool DBFindSoftMatByID(int32_t matId, SoftMat& material)
{
    return Trapped(false, "DBFindSoftMatByID", "Add Soft Material (DBFindSoftMatByID)", false, [&] {
        QSqlQuery q = Run("SELECT * FROM soft_mat WHERE mat_id = ?", {QVariant(static_cast<int>(matId))});
        if (!q.next())
            return false;
        SoftMat read = ReadSoftMat(RowReader(q.record()));
        // The requested id is put on the record, and the record is copied out only after the full
        // read has succeeded.
        read.mat_id = matId;
        material = read;
        return true;
    });
}

bool DBFindRigidMatByName(const std::string& name, RigidMat& material)
{
    return Trapped(false, "DBFindRigidMatByName", "Find Rigid Material (DBFindRigidMatByName)", false, [&] {
        // Writers pad names with blanks to their width, so trailing blanks never count;
        // letter case is ignored, as the column's own comparison does.
        QSqlQuery q = Run("SELECT * FROM Rigid_mat WHERE rtrim(mat_name, ' ') = rtrim(?, ' ') COLLATE NOCASE",
                          {QVariant(QString::fromStdString(name))});
        if (!q.next())
            return false;
        // When several names match, the first row the query returns is taken; no order is given.
        material = ReadRigidMat(RowReader(q.record()));
        return true;
    });
}

bool DBFindAllRigidMatSimple(RigidMatListType& list)
{
    return FindAllSimple("Rigid_mat", "DBFindAllRigidMatSimple", "Rigid Material (DBFindAllRigidMatSimple)", list,
                         ReadRigidMatSimple);
}

bool DBFindAllSoftMatSimple(SoftMatListType& list)
{
    return FindAllSimple("soft_mat", "DBFindAllSoftMatSimple", "Soft Material (DBFindAllSoftMatSimple)", list,
                         ReadSoftMatSimple);
}

void LoadRigidMatList()
{
    // After a failed read the shared list is empty.
    if (!DBFindAllRigidMatSimple(RigidMatList))
        RigidMatList.Clear();
}

void LoadSoftMatList()
{
    if (!DBFindAllSoftMatSimple(SoftMatList))
        SoftMatList.Clear();
}

int32_t FindRigidMatIndex(const std::string& name)
{
    // Positions are 1-based, and the first entry whose trimmed name equals name exactly, case
    // included, wins; the result is -1 when none does. The name itself is not trimmed, and case
    // counts, unlike in DBFindRigidMatByName, which ignores case.
    for (int i = 1; i <= RigidMatList.Count(); ++i)
        if (RigidMatList(i).mat_name.Trimmed() == name)
            return i;
    return -1;
}

bool TryFindRigidMatByName(const std::string& name, RigidMat& material)
{
    // catch (...) also stops exceptions that are not std::exception, which Trapped lets through.
    try {
        return DBFindRigidMatByName(name, material);
    } catch (...) {
        return false;
    }
}

bool SetLensMaterial(LensRecord& lens, const std::string& materialName, const std::string& tint, bool& found)
{
    RigidMat material;
    // found and the result are always the same; when there is no match, the lens is left
    // unchanged.
    found = TryFindRigidMatByName(TrimBlanks(materialName), material);
    if (!found)
        return false;
    // The lens takes the whole stored record, its id and the given tint together.
    lens.rigid_material = material;
    lens.tint = tint;
    lens.mat_id = material.mat_id;
    return true;
}
