/*
 * Tests the material store, which keeps rigid and soft lens materials in the Rigid_mat and
 * soft_mat tables through the Qt SQL connection named "DBConnection". Each test gets a fresh
 * SQLite file built from the schema with both tables emptied. It adds records through
 * DBAddRigidMat or DBAddSoftMat and reads them back by id, by name, or as the global lists filled
 * by LoadRigidMatList and LoadSoftMatList. Stored columns are inspected directly through Exec and
 * Scalar. A FakeUi records every message the store shows and supplies scripted answers, so tests
 * can check when the user is asked or told something and when nothing is shown.
 */
#include "catalogue/MaterialStore.h"
#include "database/DatabaseFile.h"

#include "FakeUi.h"
#include "common/WorkingState.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{
// Builds a midnight date; a rejected date fails the test but still returns a default Date.
Date MakeDate(int y, int m, int d)
{
    Date out;
    EXPECT_TRUE(Date::Make(y, m, d, 0, 0, 0, out));
    return out;
}

// Every member is set, with non-ASCII characters in the supplier and both kinds of quote in the
// comments, to check that they survive storage.
RigidMat FullRigid(const std::string& name)
{
    RigidMat m;
    m.mat_name = name;
    m.supplier = "Lab é £";
    m.ref_index = 1.47;
    m.dk_cgs = 45.5;
    m.dk_fatt = 60;
    m.specific_gravity = 1.18;
    m.water_absorb = 0.5;
    m.hardness = "85 Shore D";
    m.bsi_class = "BSI 3";
    m.iso_class = "ISO 4";
    m.lot_num = "LOT-7";
    m.lot_start_date = MakeDate(2021, 3, 4);
    m.min_tks = 0.12;
    m.num_tints = 3;
    m.tint1 = "Blue";
    m.tint2 = "Green";
    m.tint3 = "Grey";
    m.comments = "It's \"hard\"";
    return m;
}

// The comments carry leading and trailing blanks, so trimming on add and keeping on update can be
// told apart.
SoftMat FullSoft(const std::string& name)
{
    SoftMat m;
    m.mat_name = name;
    m.supplier = "Soft Lab";
    m.water_content = 38.6;
    m.wet_ref_index = 1.43;
    m.dry_ref_index = 1.51;
    m.linear_exp = 1.18;
    m.radial_exp = 1.2;
    m.dk = 9;
    m.light_trans = 97;
    m.tensile_strength = 3.5;
    m.elongation = "150%";
    m.uv_block = true;
    m.bsi_class = "BSI 2";
    m.iso_class = "ISO 1";
    m.lot_num = "S-12";
    m.lot_start_date = MakeDate(2019, 12, 31);
    m.min_tks = 0.07;
    m.comments = "  soft note  ";
    return m;
}

// Every member written by the writers, compared in full width.
void ExpectSameRigid(const RigidMat& expected, const RigidMat& actual)
{
    // Compares Raw text, blanks included; lot_num and mat_id are left out because add and update
    // treat lot_num differently.
    EXPECT_EQ(actual.mat_name.Raw(), expected.mat_name.Raw());
    EXPECT_EQ(actual.supplier.Raw(), expected.supplier.Raw());
    EXPECT_DOUBLE_EQ(actual.ref_index, expected.ref_index);
    EXPECT_DOUBLE_EQ(actual.dk_cgs, expected.dk_cgs);
    EXPECT_DOUBLE_EQ(actual.dk_fatt, expected.dk_fatt);
    EXPECT_DOUBLE_EQ(actual.specific_gravity, expected.specific_gravity);
    EXPECT_DOUBLE_EQ(actual.water_absorb, expected.water_absorb);
    EXPECT_EQ(actual.hardness.Raw(), expected.hardness.Raw());
    EXPECT_EQ(actual.bsi_class.Raw(), expected.bsi_class.Raw());
    EXPECT_EQ(actual.iso_class.Raw(), expected.iso_class.Raw());
    EXPECT_EQ(actual.lot_start_date, expected.lot_start_date);
    EXPECT_DOUBLE_EQ(actual.min_tks, expected.min_tks);
    EXPECT_EQ(actual.num_tints, expected.num_tints);
    // All ten tints are compared through Tint(k), not only the first num_tints.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(actual.Tint(k).Raw(), expected.Tint(k).Raw()) << "tint" << k;
    EXPECT_EQ(actual.comments.Raw(), expected.comments.Raw());
}

class MaterialStoreTest : public ::testing::Test
{
protected:
    // A new temporary folder per test holds the database file and is removed when the fixture is
    // destroyed.
    QTemporaryDir folder;
    void SetUp() override
    {
        // ResetWorkingState runs before the database opens and again after it closes, so no test
        // starts from another's state.
        ResetWorkingState();
        {
            // The braces end the local QSqlDatabase handle before TearDown calls removeDatabase,
            // which expects no handle to that connection to remain.
            const QString file = folder.filePath("materials.mdb");
            QString error;
            // The file is built from the schema in the source tree's data folder.
            ASSERT_TRUE(MakeDatabaseFromSchema(QStringLiteral(CORVIA_SOURCE_DIR) + "/data/schema.sql", file, error))
                << error.toStdString();
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "DBConnection");
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
        }
        // Each test starts from materials it made itself.
        Exec("DELETE FROM Rigid_mat");
        Exec("DELETE FROM soft_mat");
    }
    void TearDown() override
    {
        QSqlDatabase::database("DBConnection", false).close();
        QSqlDatabase::removeDatabase("DBConnection");
        ResetWorkingState();
    }

    // Runs SQL with positional bound values. An ASSERT here leaves only this helper, so the test
    // goes on after a failed statement but is marked failed.
    static void Exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database("DBConnection", false));
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    }
    // Returns the first column of the first row, or the string "<no row>" when the query fails or
    // yields no row.
    static QVariant Scalar(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database("DBConnection", false));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return QVariant(QStringLiteral("<no row>"));
        return q.value(0);
    }
    static int Count(const char* table) { return Scalar(QString("SELECT count(*) FROM ") + table).toInt(); }

    // Adds without a duplicate question (the name must be new).
    int32_t AddRigid(const RigidMat& m)
    {
        // The test fails if the id returned is not positive.
        const int32_t id = DBAddRigidMat(m);
        EXPECT_GT(id, 0);
        return id;
    }

    // Scripted user: messages collects what the store showed, answers supplies replies to
    // questions, and busyDepth and maxBusyDepth track busy periods.
    FakeUi ui;
};

TEST_F(MaterialStoreTest, RigidAddedMaterialReadsBackByIdInFullWidth)
{
    const RigidMat m = FullRigid("Brevan RV");
    const int32_t id = AddRigid(m);

    RigidMat read;
    ASSERT_TRUE(DBFindRigidMatByID(id, read));
    EXPECT_EQ(read.mat_id, id);
    RigidMat expected = m;
    expected.lot_num = ""; // the add leaves lot_num unset
    ExpectSameRigid(expected, read);
    // An unset lot_num reads back as 25 blanks, the field's full width.
    EXPECT_EQ(read.lot_num.Raw(), std::string(25, ' '));
    EXPECT_TRUE(ui.messages.empty());

    // Stored as the records hold them: names padded to 50, lot_num unset, spares 0.
    EXPECT_EQ(Scalar("SELECT length(mat_name) FROM Rigid_mat WHERE mat_id = ?", {id}).toInt(), 50);
    EXPECT_EQ(Scalar("SELECT length(tint10) FROM Rigid_mat WHERE mat_id = ?", {id}).toInt(), 25);
    EXPECT_TRUE(Scalar("SELECT lot_num IS NULL FROM Rigid_mat WHERE mat_id = ?", {id}).toBool());
    // dbl1 to dbl4 are written as 0; the count over the whole table checks the only row.
    EXPECT_DOUBLE_EQ(Scalar("SELECT dbl1 + dbl2 + dbl3 + dbl4 FROM Rigid_mat WHERE mat_id = ?", {id}).toDouble(), 0);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Rigid_mat WHERE dbl1 = 0 AND dbl4 = 0").toInt(), 1);
}

TEST_F(MaterialStoreTest, SoftAddedMaterialReadsBackWithCommentsTrimmed)
{
    const SoftMat m = FullSoft("Hydra 38");
    const int32_t id = DBAddSoftMat(m);
    ASSERT_GT(id, 0);

    SoftMat read;
    ASSERT_TRUE(DBFindSoftMatByID(id, read));
    EXPECT_EQ(read.mat_id, id);
    EXPECT_EQ(read.mat_name.Raw(), m.mat_name.Raw());
    EXPECT_EQ(read.supplier.Raw(), m.supplier.Raw());
    EXPECT_DOUBLE_EQ(read.water_content, 38.6);
    EXPECT_DOUBLE_EQ(read.wet_ref_index, 1.43);
    EXPECT_DOUBLE_EQ(read.dry_ref_index, 1.51);
    EXPECT_DOUBLE_EQ(read.linear_exp, 1.18);
    EXPECT_DOUBLE_EQ(read.radial_exp, 1.2);
    EXPECT_DOUBLE_EQ(read.dk, 9);
    EXPECT_DOUBLE_EQ(read.light_trans, 97);
    EXPECT_DOUBLE_EQ(read.tensile_strength, 3.5);
    EXPECT_EQ(read.elongation.Trimmed(), "150%");
    EXPECT_TRUE(read.uv_block);
    EXPECT_EQ(read.bsi_class.Trimmed(), "BSI 2");
    EXPECT_EQ(read.iso_class.Trimmed(), "ISO 1");
    EXPECT_EQ(read.lot_num.Raw(), m.lot_num.Raw());
    EXPECT_EQ(read.lot_start_date, MakeDate(2019, 12, 31));
    EXPECT_DOUBLE_EQ(read.min_tks, 0.07);
    // Add stores the comments trimmed, "  soft note  " as "soft note"; the soft update test shows
    // update keeping the blanks.
    EXPECT_EQ(Scalar("SELECT comments FROM soft_mat WHERE mat_id = ?", {id}).toString(), "soft note");
    // Soft rows get num_tints 0, and a true uv_block is stored as -1.
    EXPECT_EQ(Scalar("SELECT num_tints FROM soft_mat WHERE mat_id = ?", {id}).toInt(), 0);
    EXPECT_EQ(Scalar("SELECT uv_block FROM soft_mat WHERE mat_id = ?", {id}).toInt(), -1);
}

TEST_F(MaterialStoreTest, FindByIdOfMissingRowLeavesRecordAndSaysNothing)
{
    AddRigid(FullRigid("KT92"));
    RigidMat rigid = FullRigid("untouched");
    rigid.mat_id = 77;
    // A missing id gives false and leaves every member of the record, mat_id included, as it was.
    EXPECT_FALSE(DBFindRigidMatByID(9999, rigid));
    EXPECT_EQ(rigid.mat_id, 77);
    EXPECT_EQ(rigid.mat_name.Trimmed(), "untouched");

    SoftMat soft = FullSoft("untouched");
    EXPECT_FALSE(DBFindSoftMatByID(9999, soft));
    EXPECT_EQ(soft.mat_name.Trimmed(), "untouched");
    EXPECT_TRUE(ui.messages.empty());
}

// A leading or trailing blank still makes a duplicate; letter case does not.
TEST_F(MaterialStoreTest, DuplicateNameIsAskedAboutAndNoWritesNothing)
{
    AddRigid(FullRigid("Brevan RV"));
    DBAddSoftMat(FullSoft("Brevan RV"));
    struct Case
    {
        const char* name;
        bool asked;
        MsgAnswer answer;
        int rigidRowsAfter;
    };
    // Traced: the padded name counts as a duplicate and is refused, keeping 1 row; the exact name
    // is asked about and accepted, making 2; the lower-case name is no duplicate and is added
    // without a question, making 3.
    const Case cases[] = {
        {"  Brevan RV ", true, MsgAnswer::No, 1},
        {"Brevan RV", true, MsgAnswer::Yes, 2},
        {"brevan rv", false, MsgAnswer::No, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.answers = {c.answer};
        const int32_t id = DBAddRigidMat(FullRigid(c.name));
        EXPECT_EQ(Count("Rigid_mat"), c.rigidRowsAfter);
        if (c.asked) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text,
                      "The same material is already in the database. Are you sure that you want to add it?");
            EXPECT_EQ(ui.messages[0].title, "Add Rigid Material");
            EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
        // A refused add returns -1; any other add returns the new row's id, the highest mat_id.
        if (c.asked && c.answer == MsgAnswer::No)
            EXPECT_EQ(id, -1);
        else
            EXPECT_EQ(Scalar("SELECT max(mat_id) FROM Rigid_mat").toInt(), id);
    }

    ui.messages.clear();
    ui.answers = {MsgAnswer::No};
    // A soft add asks the same way under its own title, and a leading blank still counts as a
    // duplicate.
    EXPECT_EQ(DBAddSoftMat(FullSoft(" Brevan RV")), -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Add Soft Material");
    EXPECT_EQ(Count("soft_mat"), 1);
}

TEST_F(MaterialStoreTest, RigidUpdateRewritesRowButKeepsLotNumber)
{
    const int32_t id = AddRigid(FullRigid("Brevan TX"));
    // Set directly in the table, to show which columns an update leaves alone.
    Exec("UPDATE Rigid_mat SET lot_num = 'B-55', dbl2 = 7 WHERE mat_id = ?", {id});

    RigidMat changed = FullRigid("Brevan TX2");
    changed.mat_id = id;
    changed.dk_fatt = 90;
    changed.num_tints = 1;
    changed.tint1 = "Ice Blue";
    changed.tint2 = "";
    changed.tint3 = "";
    // The update does not write lot_num, so this value is never stored.
    changed.lot_num = "ignored";
    ASSERT_TRUE(DBUpdateRigidMat(changed));

    RigidMat read;
    ASSERT_TRUE(DBFindRigidMatByID(id, read));
    RigidMat expected = changed;
    ExpectSameRigid(expected, read);
    EXPECT_EQ(read.lot_num.Trimmed(), "B-55");
    EXPECT_DOUBLE_EQ(Scalar("SELECT dbl2 FROM Rigid_mat WHERE mat_id = ?", {id}).toDouble(), 7);

    // An id with no row gives false, adds no row and shows nothing.
    changed.mat_id = id + 100;
    EXPECT_FALSE(DBUpdateRigidMat(changed));
    EXPECT_EQ(Count("Rigid_mat"), 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MaterialStoreTest, SoftUpdateWritesLotNumberAndUntrimmedComments)
{
    const int32_t id = DBAddSoftMat(FullSoft("Hydra 38"));
    // num_tints is changed directly and must survive the update.
    Exec("UPDATE soft_mat SET num_tints = 4 WHERE mat_id = ?", {id});
    SoftMat changed = FullSoft("Hydra 55");
    changed.mat_id = id;
    changed.lot_num = "S-99";
    changed.uv_block = false;
    ASSERT_TRUE(DBUpdateSoftMat(changed));

    SoftMat read;
    ASSERT_TRUE(DBFindSoftMatByID(id, read));
    EXPECT_EQ(read.mat_name.Trimmed(), "Hydra 55");
    EXPECT_EQ(read.lot_num.Trimmed(), "S-99");
    EXPECT_FALSE(read.uv_block);
    // Update keeps the comments' blanks, unlike add.
    EXPECT_EQ(read.comments.Raw(), changed.comments.Raw());
    EXPECT_EQ(Scalar("SELECT num_tints FROM soft_mat WHERE mat_id = ?", {id}).toInt(), 4);

    changed.mat_id = id + 1;
    EXPECT_FALSE(DBUpdateSoftMat(changed));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MaterialStoreTest, DeleteRemovesOnlyThatRowWithoutAsking)
{
    const int32_t a = AddRigid(FullRigid("A"));
    const int32_t b = AddRigid(FullRigid("B"));
    const int32_t s = DBAddSoftMat(FullSoft("S"));
    // A second delete of the same id finds no row and returns false; neither delete asks for
    // confirmation.
    EXPECT_TRUE(DBDeleteRigidMatByID(a));
    EXPECT_FALSE(DBDeleteRigidMatByID(a));
    EXPECT_EQ(Count("Rigid_mat"), 1);
    RigidMat left;
    EXPECT_TRUE(DBFindRigidMatByID(b, left));
    EXPECT_TRUE(DBDeleteSoftMatByID(s));
    EXPECT_FALSE(DBDeleteSoftMatByID(s));
    EXPECT_EQ(Count("soft_mat"), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MaterialStoreTest, ListsFollowAddUpdateAndDelete)
{
    // RigidMatList is a global filled by LoadRigidMatList and indexed from 1; it is reloaded after
    // each change before it is checked.
    LoadRigidMatList();
    EXPECT_EQ(RigidMatList.Count(), 0);
    EXPECT_EQ(FindRigidMatIndex("Brevan RV"), -1);

    const int32_t rv = AddRigid(FullRigid("Brevan RV"));
    const int32_t kt = AddRigid(FullRigid("KT92"));
    LoadRigidMatList();
    ASSERT_EQ(RigidMatList.Count(), 2);
    EXPECT_EQ(RigidMatList(1).mat_id, rv);
    EXPECT_EQ(RigidMatList(2).mat_id, kt);
    // The list holds names at full width, padded to 50.
    EXPECT_EQ(RigidMatList(2).mat_name.Raw(), FixedText<50>("KT92").Raw());
    EXPECT_DOUBLE_EQ(RigidMatList(2).ref_index, 1.47);
    EXPECT_DOUBLE_EQ(RigidMatList(2).dk_cgs, 45.5);
    EXPECT_DOUBLE_EQ(RigidMatList(2).dk_fatt, 60);
    EXPECT_EQ(FindRigidMatIndex("KT92"), 2);

    RigidMat renamed = FullRigid("KT210");
    renamed.mat_id = kt;
    ASSERT_TRUE(DBUpdateRigidMat(renamed));
    LoadRigidMatList();
    EXPECT_EQ(FindRigidMatIndex("KT92"), -1);
    // The renamed row keeps its place at 2; once the first row is deleted it moves to 1.
    EXPECT_EQ(FindRigidMatIndex("KT210"), 2);

    ASSERT_TRUE(DBDeleteRigidMatByID(rv));
    LoadRigidMatList();
    ASSERT_EQ(RigidMatList.Count(), 1);
    EXPECT_EQ(FindRigidMatIndex("KT210"), 1);

    const int32_t s1 = DBAddSoftMat(FullSoft("Hydra 38"));
    LoadSoftMatList();
    ASSERT_EQ(SoftMatList.Count(), 1);
    EXPECT_EQ(SoftMatList(1).mat_id, s1);
    EXPECT_EQ(SoftMatList(1).mat_name.Trimmed(), "Hydra 38");
    EXPECT_DOUBLE_EQ(SoftMatList(1).wet_ref_index, 1.43);
    EXPECT_DOUBLE_EQ(SoftMatList(1).dk, 9);
    ASSERT_TRUE(DBDeleteSoftMatByID(s1));
    LoadSoftMatList();
    EXPECT_EQ(SoftMatList.Count(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

// Only tints 1..num_tints count, trimmed, whatever the later columns hold.
TEST_F(MaterialStoreTest, ListEntryHoldsTrimmedTintsUpToTheCount)
{
    // tint4 and tint10 hold text beyond num_tints 3, and tint1 has blanks around it.
    RigidMat m = FullRigid("Brevan PL");
    m.num_tints = 3;
    m.tint1 = "  Blue ";
    m.tint4 = "Stale";
    m.tint10 = "Old";
    AddRigid(m);
    RigidMatListType list;
    // DBFindAllRigidMatSimple fills the list it is given rather than the global one.
    ASSERT_TRUE(DBFindAllRigidMatSimple(list));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list(1).num_tints, 3);
    EXPECT_EQ(list(1).tint(1), "Blue");
    EXPECT_EQ(list(1).tint(2), "Green");
    EXPECT_EQ(list(1).tint(3), "Grey");
    for (int k = 4; k <= 10; ++k)
        EXPECT_EQ(list(1).tint(k), "") << k;
}

TEST_F(MaterialStoreTest, FindRigidMatIndexComparesExactly)
{
    AddRigid(FullRigid("Nimbra I"));
    AddRigid(FullRigid("Nimbra II"));
    // Yes lets the duplicate in, so two rows share "Nimbra II", and the lookup gives the first of
    // them, index 2.
    ui.answers = {MsgAnswer::Yes};
    AddRigid(FullRigid("Nimbra II"));
    LoadRigidMatList();
    struct Case
    {
        const char* name;
        int32_t index;
    };
    // A different case, a leading or trailing blank, or an empty name each give -1.
    for (const Case& c : {Case{"Nimbra I", 1}, Case{"Nimbra II", 2}, Case{"nimbra ii", -1}, Case{"Nimbra I ", -1},
                          Case{" Nimbra I", -1}, Case{"", -1}})
        EXPECT_EQ(FindRigidMatIndex(c.name), c.index) << '"' << c.name << '"';
}

TEST_F(MaterialStoreTest, TintCountOutsideZeroToTenFailsTheWholeList)
{
    AddRigid(FullRigid("Good"));
    const int32_t bad = AddRigid(FullRigid("Bad"));
    LoadRigidMatList();
    ASSERT_EQ(RigidMatList.Count(), 2);

    // 11 and then -1: either value empties the whole list, the Good row too, and shows one message
    // naming the bad material.
    for (int tints : {11, -1}) {
        ui.messages.clear();
        Exec("UPDATE Rigid_mat SET num_tints = ? WHERE mat_id = ?", {tints, bad});
        LoadRigidMatList();
        EXPECT_EQ(RigidMatList.Count(), 0);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Rigid Material (DBFindAllRigidMatSimple)");
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
        EXPECT_NE(ui.messages[0].text.find("Bad"), std::string::npos);
    }
}

TEST_F(MaterialStoreTest, EmptyLotNumberIsBlankForRigidAndAFailureForSoft)
{
    const int32_t r = AddRigid(FullRigid("R"));
    RigidMat rigid;
    ASSERT_TRUE(DBFindRigidMatByID(r, rigid));
    // A NULL lot_num reads as blanks through both the id lookup and the name lookup.
    EXPECT_TRUE(rigid.lot_num.IsBlank());
    ASSERT_TRUE(DBFindRigidMatByName("R", rigid));
    EXPECT_TRUE(rigid.lot_num.IsBlank());

    const int32_t s = DBAddSoftMat(FullSoft("S"));
    // For soft rows a NULL lot_num fails the lookup: the record is untouched and one message names
    // the column.
    Exec("UPDATE soft_mat SET lot_num = NULL WHERE mat_id = ?", {s});
    SoftMat soft = FullSoft("untouched");
    EXPECT_FALSE(DBFindSoftMatByID(s, soft));
    EXPECT_EQ(soft.mat_name.Trimmed(), "untouched");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Add Soft Material (DBFindSoftMatByID)");
    EXPECT_NE(ui.messages[0].text.find("lot_num"), std::string::npos);
}

// An empty number column cannot be read into a record: the reader says so and fails.
TEST_F(MaterialStoreTest, EmptyNumberColumnFailsWithTheReadersMessage)
{
    const int32_t r = AddRigid(FullRigid("R"));
    Exec("UPDATE Rigid_mat SET dk_cgs = NULL WHERE mat_id = ?", {r});
    RigidMat rigid;
    EXPECT_FALSE(DBFindRigidMatByID(r, rigid));
    RigidMatListType list;
    // The list starts with one entry, so a failed load is seen to leave it empty rather than as it
    // was.
    list.Add(RigidMatSimple{});
    EXPECT_FALSE(DBFindAllRigidMatSimple(list));
    EXPECT_EQ(list.Count(), 0);
    // One message from each reader, in call order; the first names the column.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].title, "Add Rigid Material (DBFindRigidMatByID)");
    EXPECT_EQ(ui.messages[1].title, "Rigid Material (DBFindAllRigidMatSimple)");
    EXPECT_NE(ui.messages[0].text.find("dk_cgs"), std::string::npos);
}

// The name is a bound value: a column's name or quotes in it are plain characters.
TEST_F(MaterialStoreTest, NameLookupFindsExactlyTheNamedMaterial)
{
    // Names holding column names, quotes and an SQL-like condition; each must find only its own
    // row.
    const char* names[] = {"Brevan RV", "mat_name", "Say \"Hi\"", "O'Brien", "x\" OR \"1\"=\"1", "mat_id"};
    int32_t ids[6];
    for (int i = 0; i < 6; ++i)
        ids[i] = AddRigid(FullRigid(names[i]));
    for (int i = 0; i < 6; ++i) {
        RigidMat m;
        ASSERT_TRUE(DBFindRigidMatByName(names[i], m)) << names[i];
        EXPECT_EQ(m.mat_id, ids[i]) << names[i];
        EXPECT_EQ(m.mat_name.Trimmed(), names[i]);
    }
    RigidMat m;
    m.mat_id = 5;
    // Column names, or text with quotes and SQL, that match no stored name give false and leave
    // mat_id at 5.
    EXPECT_FALSE(DBFindRigidMatByName("comments", m));
    EXPECT_FALSE(DBFindRigidMatByName("\" OR 1=1 --", m));
    // TryFindRigidMatByName gives false the same way, and none of these lookups shows a message.
    EXPECT_FALSE(TryFindRigidMatByName("supplier", m));
    EXPECT_EQ(m.mat_id, 5);
    // Stored names are padded; a padded or differently cased name still finds its row.
    ASSERT_TRUE(DBFindRigidMatByName("brevan rv   ", m));
    EXPECT_EQ(m.mat_id, ids[0]);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MaterialStoreTest, SetLensMaterialPutsMaterialTintAndIdIntoTheLens)
{
    RigidMat stored = FullRigid("Brevan RV");
    stored.num_tints = 1;
    stored.tint1 = "Grey";
    stored.tint2 = "";
    stored.tint3 = "";
    const int32_t id = AddRigid(stored);

    // The lens starts with other fields and a soft material set, to show that SetLensMaterial
    // changes only the rigid material, tint and ids.
    LensRecord lens;
    lens.design = "Velora";
    lens.bvp = -3.25;
    lens.mat_id = 3;
    lens.soft_material.mat_name = "Hydra";
    lens.soft_material.mat_id = 3;
    lens.comments = "keep";
    bool found = false;
    // Blanks around the name are ignored, and found reports whether the material exists.
    ASSERT_TRUE(SetLensMaterial(lens, " Brevan RV ", "Blue", found));
    EXPECT_TRUE(found);
    EXPECT_EQ(lens.mat_id, id);
    EXPECT_EQ(lens.rigid_material.mat_id, id);
    // The lens holds a full copy of the stored rigid record.
    ExpectSameRigid(RigidMat(stored), lens.rigid_material);
    EXPECT_EQ(lens.tint.Raw(), FixedText<25>("Blue").Raw());
    EXPECT_EQ(lens.design.Trimmed(), "Velora");
    EXPECT_DOUBLE_EQ(lens.bvp, -3.25);
    EXPECT_EQ(lens.soft_material.mat_name.Trimmed(), "Hydra");
    EXPECT_EQ(lens.soft_material.mat_id, 3);
    EXPECT_EQ(lens.comments.Trimmed(), "keep");

    // A tint is cut to its 25 characters; an unknown material leaves the lens alone.
    ASSERT_TRUE(SetLensMaterial(lens, "Brevan RV", std::string(30, 'T'), found));
    EXPECT_EQ(lens.tint.Raw(), std::string(25, 'T'));
    // found is set to true first, so the failing call must clear it; the lens keeps its id and
    // tint.
    found = true;
    EXPECT_FALSE(SetLensMaterial(lens, "Brevan TX", "Blue", found));
    EXPECT_FALSE(found);
    EXPECT_EQ(lens.mat_id, id);
    EXPECT_EQ(lens.tint.Raw(), std::string(25, 'T'));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MaterialStoreTest, NonFiniteValueIsRefusedAndNothingWritten)
{
    RigidMat m = FullRigid("Bad number");
    // A NaN value stops the add before any write, and the message names the column.
    m.dk_fatt = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(DBAddRigidMat(m), -1);
    EXPECT_EQ(Count("Rigid_mat"), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Add Rigid Material");
    EXPECT_NE(ui.messages[0].text.find("dk_fatt"), std::string::npos);

    const int32_t id = AddRigid(FullRigid("Good"));
    RigidMat u = FullRigid("Good");
    u.mat_id = id;
    // An infinite value makes the update fail, and the stored 0.12 stays.
    u.min_tks = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(DBUpdateRigidMat(u));
    RigidMat read;
    ASSERT_TRUE(DBFindRigidMatByID(id, read));
    EXPECT_DOUBLE_EQ(read.min_tks, 0.12);
}

// Each procedure tells a database failure with its own title, the name of the procedure
// after the description where its table says so, and its failure result.
TEST_F(MaterialStoreTest, DatabaseFailureShowsEachProceduresMessage)
{
    // With both tables dropped, every statement fails.
    Exec("DROP TABLE Rigid_mat");
    Exec("DROP TABLE soft_mat");
    RigidMat rigid;
    SoftMat soft;
    RigidMatListType rigidList;
    SoftMatListType softList;
    // procedure names the call; title and nameAfterText describe what its message must show.
    struct Case
    {
        const char* procedure;
        std::function<bool()> call; // true when the failure result came back
        const char* title;
        bool nameAfterText;
    };
    // DBAddRigidMat, DBAddSoftMat and the two deletes append " (procedure)" to their text; the
    // others put the procedure in the title instead.
    const Case cases[] = {
        {"DBAddRigidMat", [&] { return DBAddRigidMat(FullRigid("x")) == -1; }, "Add Rigid Material", true},
        {"DBAddSoftMat", [&] { return DBAddSoftMat(FullSoft("x")) == -1; }, "Add Soft Material", true},
        {"DBFindAllRigidMatSimple", [&] { return !DBFindAllRigidMatSimple(rigidList); },
         "Rigid Material (DBFindAllRigidMatSimple)", false},
        {"DBFindAllSoftMatSimple", [&] { return !DBFindAllSoftMatSimple(softList); },
         "Soft Material (DBFindAllSoftMatSimple)", false},
        {"DBFindRigidMatByID", [&] { return !DBFindRigidMatByID(1, rigid); }, "Add Rigid Material (DBFindRigidMatByID)",
         false},
        {"DBFindSoftMatByID", [&] { return !DBFindSoftMatByID(1, soft); }, "Add Soft Material (DBFindSoftMatByID)",
         false},
        {"DBUpdateRigidMat", [&] { return !DBUpdateRigidMat(rigid); }, "Add Rigid Material (DBUpdateRigidMat)", false},
        {"DBUpdateSoftMat", [&] { return !DBUpdateSoftMat(soft); }, "Add Soft Material (DBUpdateSoftMat)", false},
        {"DBDeleteRigidMatByID", [&] { return !DBDeleteRigidMatByID(1); }, "Delete Rigid Material", true},
        {"DBDeleteSoftMatByID", [&] { return !DBDeleteSoftMatByID(1); }, "Delete Soft Material", true},
        {"DBFindRigidMatByName", [&] { return !DBFindRigidMatByName("x", rigid); },
         "Find Rigid Material (DBFindRigidMatByName)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        ui.messages.clear();
        EXPECT_TRUE(c.call());
        ASSERT_EQ(ui.messages.size(), 1u);
        const FakeUi::Message& msg = ui.messages[0];
        EXPECT_EQ(msg.title, c.title);
        EXPECT_EQ(msg.buttons, MsgButtons::OK);
        EXPECT_EQ(msg.icon, MsgIcon::Information);
        const std::string suffix = std::string(" (") + c.procedure + ")";
        // The text must end with " (procedure)" when nameAfterText is set, and must not otherwise.
        const bool endsWithName =
            msg.text.size() > suffix.size() && msg.text.compare(msg.text.size() - suffix.size(), suffix.size(), suffix) == 0;
        EXPECT_EQ(endsWithName, c.nameAfterText) << msg.text;
        // Some description must come before the suffix, or some text at all when there is no
        // suffix.
        EXPECT_GT(msg.text.size(), c.nameAfterText ? suffix.size() : 0u) << "no description";
    }

    // The lookups built on the name query answer false after its message.
    bool found = true;
    LensRecord lens;
    lens.tint = "Keep";
    EXPECT_FALSE(TryFindRigidMatByName("x", rigid));
    // When the lookup fails, SetLensMaterial clears found and keeps the lens tint.
    EXPECT_FALSE(SetLensMaterial(lens, "x", "Blue", found));
    EXPECT_FALSE(found);
    EXPECT_EQ(lens.tint.Trimmed(), "Keep");
}

TEST_F(MaterialStoreTest, NoOpenDatabaseIsAFailureNotACrash)
{
    // Closing without removing leaves the store holding a connection that is not open.
    QSqlDatabase::database("DBConnection", false).close();
    RigidMat m;
    EXPECT_FALSE(DBFindRigidMatByID(1, m));
    EXPECT_EQ(DBAddRigidMat(FullRigid("x")), -1);
    LoadRigidMatList();
    LoadSoftMatList();
    EXPECT_EQ(RigidMatList.Count(), 0);
    EXPECT_EQ(SoftMatList.Count(), 0);
    // One message each from the find, the add and the two list loads; the second is the add's,
    // with the procedure name appended.
    ASSERT_EQ(ui.messages.size(), 4u);
    EXPECT_EQ(ui.messages[1].text, "No database is open. (DBAddRigidMat)");
}
} // namespace

TEST_F(MaterialStoreTest, WritesWaitForAnotherProgramsLockAndSayInPlainWordsWhenItStays)
{
    const int32_t a = AddRigid(FullRigid("A"));
    // busy_timeout holds for this connection only, the one the store uses, so the store's write
    // gives up after about 200 ms of retrying.
    Exec("PRAGMA busy_timeout = 200"); // the wait, shortened
    {
        // A second connection to the same file stands in for another program.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other program");
        other.setDatabaseName(QSqlDatabase::database("DBConnection", false).databaseName());
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        // BEGIN IMMEDIATE takes the write lock at once and holds it until ROLLBACK, so the delete
        // cannot write.
        ASSERT_TRUE(hold.exec("BEGIN IMMEDIATE"));
        // Reset so that the check below sees only this delete.
        ui.maxBusyDepth = 0;
        EXPECT_FALSE(DBDeleteRigidMatByID(a));
        ASSERT_EQ(ui.messages.size(), 1u);
        // The message must use plain words, not the driver's own "database is locked" text.
        EXPECT_NE(ui.messages[0].text.find("in use by another program (it is locked)"), std::string::npos)
            << ui.messages[0].text;
        EXPECT_EQ(ui.messages[0].text.find("database is locked"), std::string::npos) << ui.messages[0].text;
        // A busy period was entered during the wait and left again before the call returned.
        EXPECT_GE(ui.maxBusyDepth, 1);
        EXPECT_EQ(ui.busyDepth, 0);
        ASSERT_TRUE(hold.exec("ROLLBACK"));
        other.close();
    }
    // removeDatabase comes after the block, once other and hold are destroyed.
    QSqlDatabase::removeDatabase("other program");
    // With the lock released, the same delete succeeds.
    EXPECT_TRUE(DBDeleteRigidMatByID(a));
    EXPECT_EQ(Count("Rigid_mat"), 0);
}
