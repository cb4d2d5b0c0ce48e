/*
 * Answers material lookups by id or by name from the Rigid_mat and soft_mat tables, unless another
 * finder has been registered in their place. Each lookup runs one prepared select with a single
 * bound value through FindOne. FindOne then copies the first row's columns into the caller's
 * record, following RigidMatColumns or SoftMatColumns.
 */
#include "database/LensMaterials.h"

#include "common/UiServices.h"
#include "database/Columns.h"
#include "database/DatabaseFile.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
template <class Mat>
void FillFromRow(const QSqlRecord& row, const std::vector<Column<Mat>>& columns, Mat& material)
{
    // Starts from the caller's record, so a member whose column the select did not return keeps
    // the value it already had.
    Mat read = material;
    for (const auto& c : columns) {
        const int i = row.indexOf(QString::fromStdString(c.name));
        if (i >= 0)
            ReadColumnValue(row.value(i), c.kind, c.width, c.In(read));
    }
    material = read;
}

// Runs a one-row select with one bound value; false (after the titled message on a
// database error) when no row came back.
template <class Mat>
bool FindOne(const QString& sql, const QVariant& key, const std::vector<Column<Mat>>& columns, Mat& material,
             const char* errorTitle)
{
    QSqlQuery q(DBConnection());
    q.prepare(sql);
    q.addBindValue(key);
    if (!q.exec()) {
        if (errorTitle)
            ShowMessage(q.lastError().text().toStdString(), errorTitle, MsgIcon::Information);
        return false;
    }
    // No row is not an error: false without a message, and the material is left untouched.
    if (!q.next())
        return false;
    FillFromRow(q.record(), columns, material);
    return true;
}

class CatalogueTables final : public LensMaterialFinder
{
public:
    bool DBFindRigidMatByID(int32_t matId, RigidMat& material) override
    {
        return FindOne("SELECT * FROM Rigid_mat WHERE mat_id = ?", matId, RigidMatColumns(), material,
                       "Add Rigid Material (DBFindRigidMatByID)");
    }
    bool DBFindSoftMatByID(int32_t matId, SoftMat& material) override
    {
        if (!FindOne("SELECT * FROM soft_mat WHERE mat_id = ?", matId, SoftMatColumns(), material,
                     "Add Soft Material (DBFindSoftMatByID)"))
            return false;
        // The stored row's mat_id is overwritten with the id that was asked for.
        material.mat_id = matId;
        return true;
    }
    bool TryFindRigidMatByName(const std::string& name, RigidMat& material) override
    {
        // Stored names are blank-padded to their width.
        return FindOne("SELECT * FROM Rigid_mat WHERE rtrim(mat_name) = rtrim(?) COLLATE NOCASE",
                       QString::fromStdString(name), RigidMatColumns(), material,
                       "Find Rigid Material (DBFindRigidMatByName)");
    }
};

CatalogueTables builtIn;
// The built-in finder lives for the whole run; registered is only borrowed and never deleted here.
LensMaterialFinder* registered = nullptr;
} // namespace

LensMaterialFinder& MaterialFinder()
{
    // SetMaterialFinder(nullptr) brings back the built-in tables.
    return registered ? *registered : builtIn;
}

void SetMaterialFinder(LensMaterialFinder* finder)
{
    registered = finder;
}
