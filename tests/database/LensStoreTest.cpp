/*
 * Checks the lens store against the Lens table. It covers the LensColumns list that ties each
 * column to a LensRecord member, the save and load of every column, how ids are given, the checks
 * that tie a lens to its exam, the material looked up on load, and copying a lens. Each
 * LensStoreTest opens the default database through DatabaseTest, whose RecordingTree records the
 * tree updates that a copy asks for. FillDistinct gives every column its own value, so a dropped
 * or swapped column shows in the compares done through ColumnValue.
 */
#include "DatabaseTestEnv.h"

#include "database/Columns.h"
#include "catalogue/MaterialStore.h"
#include "database/LensStore.h"

#include <cmath>
#include <limits>
#include <set>

namespace
{
// Gives every column's member a value of its own; flags alternate by position, and
// `flip` swaps them so each flag is seen both ways.
void FillDistinct(LensRecord& lens, bool flip)
{
    // Columns are counted from 1; the count is the source of every value.
    int i = 0;
    for (const auto& c : LensColumns()) {
        ++i;
        void* m = c.In(lens);
        switch (c.kind) {
        // The fifth column, if a long, gets 1005.
        case ColumnKind::Long: *static_cast<int32_t*>(m) = 1000 + i; break;
        case ColumnKind::Double: *static_cast<double*>(m) = i + 0.125; break;
        // A flag is true at even positions, and `flip` reverses that.
        case ColumnKind::Flag: *static_cast<bool*>(m) = ((i % 2) == 0) != flip; break;
        // The position becomes hours and minutes: column 75 gets 01:15:09.
        case ColumnKind::Date: Date::Make(2021, 3, 4, i / 60, i % 60, 9, *static_cast<Date*>(m)); break;
        case ColumnKind::Text: {
            // Width-1 text columns get R or L; other text holds an apostrophe, which must come
            // back as data.
            const std::string text = c.width == 1 ? (flip ? "L" : "R") : "T'" + std::to_string(i);
            // Set through ReadColumnValue so the text is held the way a load would hold it.
            ReadColumnValue(QString::fromStdString(text), c.kind, c.width, m);
            break;
        }
        }
    }
    // A zero id makes the save add a row.
    lens.id = 0;
}

// Looks a column up by exact name. It returns the member that column reaches, or null when no
// column has the name.
const void* MemberOf(const LensRecord& lens, const char* column)
{
    for (const auto& c : LensColumns())
        if (c.name == column)
            return c.In(lens);
    return nullptr;
}

} // namespace

class LensStoreTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        OpenDefault();
    }
    int32_t MatId(const char* name) { return One("SELECT mat_id FROM Rigid_mat WHERE mat_name = ?", {name}).toInt(); }
};

TEST(LensColumns, OneColumnPerStoredMemberInReadOrder)
{
    const auto& cols = LensColumns();
    ASSERT_EQ(cols.size(), 180u);
    EXPECT_EQ(cols.front().name, "id");
    EXPECT_EQ(cols[6].name, "CLType");
    EXPECT_EQ(cols.back().name, "fs_ok");
    // Names are compared lowercased because SQLite column names ignore case, so no two columns may
    // differ only in case.
    std::set<std::string> names;
    std::set<const void*> members;
    LensRecord lens;
    for (const auto& c : cols) {
        std::string lower = c.name;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(names.insert(lower).second) << c.name;
        members.insert(c.In(lens));
    }
    // cl_type and CLType share one member; every other column has its own.
    EXPECT_EQ(members.size(), 179u);
    EXPECT_EQ(MemberOf(lens, "CLType"), &lens.cl_type);
}

TEST(LensColumns, NumberedColumnsReachTheirListElements)
{
    LensRecord lens;
    struct Case
    {
        const char* column;
        const void* member;
    };
    // A numbered column's number is the index passed to its list accessor: r3 reaches
    // back_surface.r(3).
    for (const Case c : {Case{"r1", &lens.back_surface.r(1)}, Case{"r3", &lens.back_surface.r(3)},
                         Case{"p10", &lens.back_surface.p(10)}, Case{"d7", &lens.back_surface.d(7)},
                         Case{"r_steep2", &lens.back_surface.r_steep(2)}, Case{"z4", &lens.back_surface.z(4)},
                         Case{"c9", &lens.back_surface.c(9)}, Case{"coeff1", &lens.back_surface.coeff(1)},
                         Case{"ra5", &lens.front_surface.ra(5)}, Case{"da10", &lens.front_surface.da(10)},
                         Case{"ta10", &lens.front_surface.ta(10)}, Case{"pa2", &lens.front_surface.pa(2)},
                         Case{"ca6", &lens.front_surface.ca(6)}, Case{"read_add2", &lens.read_add2},
                         Case{"n", &lens.back_surface.n}, Case{"nf", &lens.front_surface.nf},
                         Case{"include_prism", &lens.include_prism}, Case{"LeftRight", &lens.LeftRight},
                         Case{"prog_ecc_etd", &lens.back_surface.prog_ecc_etd},
                         Case{"blend_in_y", &lens.front_surface.blend_in_y}})
        EXPECT_EQ(MemberOf(lens, c.column), c.member) << c.column;
}

TEST_F(LensStoreTest, SchemaLensTableHasExactlyTheTablesColumns)
{
    // Every column of the table has an entry in LensColumns, and every entry has a column in the
    // table.
    QSqlQuery q = Sql("SELECT name FROM pragma_table_info('Lens')");
    std::set<std::string> schema;
    while (q.next())
        schema.insert(q.value(0).toString().toStdString());
    std::set<std::string> table;
    for (const auto& c : LensColumns())
        table.insert(c.name);
    EXPECT_EQ(schema, table);
}

TEST_F(LensStoreTest, EveryColumnSurvivesSaveAndLoad)
{
    for (bool flip : {false, true}) {
        LensRecord lens;
        FillDistinct(lens, flip);
        // A material that exists, so the load keeps the stored tint.
        lens.mat_id = MatId("Brevan TX");
        // Members kept in memory only.
        lens.edge_rad_set = true;
        // Members that are never stored are set so the load can be seen to clear them.
        lens.back_surface.edge_round = true;
        lens.back_surface.edge_round_rad = 0.4;
        lens.front_surface.ra_steep(1) = 8.1;
        ASSERT_TRUE(SaveLens(lens));
        ASSERT_NE(lens.id, 0);

        LensRecord loaded;
        // Filled with the opposite flags and the same other values, so a flag that the load fails
        // to set keeps the wrong value and fails the compare.
        FillDistinct(loaded, !flip);
        loaded.edge_rad_set = true;
        loaded.front_surface.ta_steep(3) = 0.2;
        ASSERT_TRUE(LoadLens(lens.id, loaded));
        for (const auto& c : LensColumns())
            EXPECT_EQ(ColumnValue(c.kind, c.width, c.In(loaded)), ColumnValue(c.kind, c.width, c.In(lens)))
                << c.name << (flip ? " flipped" : "");
        EXPECT_FALSE(loaded.edge_rad_set);
        EXPECT_FALSE(loaded.back_surface.edge_round);
        EXPECT_EQ(loaded.back_surface.edge_round_rad, 0.0);
        EXPECT_EQ(loaded.front_surface.ra_steep(1), 0.0);
        EXPECT_EQ(loaded.front_surface.ta_steep(3), 0.0);
        // Both lens class columns hold the member's text padded to 10 (CLType, filled
        // later, set it).
        EXPECT_EQ(One("SELECT cl_type FROM Lens WHERE id = ?", {lens.id}).toString(), "T'7       ");
        EXPECT_EQ(One("SELECT CLType FROM Lens WHERE id = ?", {lens.id}).toString(), "T'7       ");
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LensStoreTest, SaveAddsOnceThenUpdatesAndNeverReusesAnId)
{
    LensRecord lens;
    lens.cl_type = "Rigid";
    lens.LeftRight = "L";
    ASSERT_TRUE(SaveLens(lens));
    const int32_t first = lens.id;
    lens.bvp = -3.25;
    ASSERT_TRUE(SaveLens(lens));
    EXPECT_EQ(lens.id, first);
    EXPECT_EQ(Count("Lens"), 1);
    EXPECT_EQ(One("SELECT bvp FROM Lens WHERE id = ?", {first}).toDouble(), -3.25);

    // With the row gone, a save of a lens still holding the old id adds a new row with a higher id
    // rather than remaking the old one.
    Sql("DELETE FROM Lens WHERE id = ?", {first});
    ASSERT_TRUE(SaveLens(lens));
    EXPECT_GT(lens.id, first);
    LensRecord stray;
    // An id with no row is not kept: the save adds a row under a new id.
    stray.id = 999;
    ASSERT_TRUE(SaveLens(stray));
    EXPECT_NE(stray.id, 999);
    EXPECT_EQ(Count("Lens"), 2);

    LensRecord back;
    ASSERT_TRUE(LoadLens(lens.id, back));
    // Raw keeps the padding: "Rigid" is held padded to 10.
    EXPECT_EQ(back.cl_type.Raw(), "Rigid     ");
    EXPECT_EQ(back.LeftRight.Raw(), "L");
}

TEST_F(LensStoreTest, SaveExamLensMovesTheLensToTheExam)
{
    ExamRecord exam;
    Sql("INSERT INTO Exam (id, PatientID, eye, strExamID) VALUES (31, 1, 'R', 'E31')");
    exam.id = 31;
    exam.strExamID = "E31";
    LensRecord lens;
    // A stale exam id that the save must replace with the exam's.
    lens.ExamID = 4;
    ASSERT_TRUE(SaveExamLens(exam, lens));
    EXPECT_EQ(lens.ExamID, 31);
    EXPECT_EQ(One("SELECT ExamID FROM Lens WHERE id = ?", {lens.id}).toInt(), 31);
}

TEST_F(LensStoreTest, ALensIsNotSavedUnderAnExamThatIsGone)
{
    Sql("INSERT INTO Exam (id, PatientID, eye, strExamID) VALUES (31, 1, 'R', 'E31')");
    struct Case
    {
        int32_t id;
        const char* strExamID;
        const char* why;
    };
    // For each case the save is refused with one message. The lens keeps id 0 and its ExamID, and
    // no row is added.
    const Case cases[] = {
        {0, "", "the shown exam was deleted and emptied"},
        {32, "E32", "no row has the id"},
        {31, "E-other", "the id holds another exam (another database file)"},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        ExamRecord exam;
        exam.id = c.id;
        exam.strExamID = c.strExamID;
        LensRecord lens;
        lens.ExamID = 4;
        lens.design = "Velora";
        EXPECT_FALSE(SaveExamLens(exam, lens)) << c.why;
        EXPECT_EQ(lens.id, 0) << c.why;
        EXPECT_EQ(lens.ExamID, 4) << c.why;
        EXPECT_EQ(ui.messages.size(), 1u) << c.why;
        EXPECT_EQ(Count("Lens"), 0) << c.why;
    }
}

TEST_F(LensStoreTest, LoadOfAMissingRowLeavesTheRecordAlone)
{
    LensRecord lens;
    lens.id = 77;
    lens.design = "Kept";
    lens.edge_rad_set = true;
    // A missing row leaves every member alone, including those that are never stored.
    EXPECT_FALSE(LoadLens(4242, lens));
    EXPECT_EQ(lens.id, 77);
    EXPECT_EQ(lens.design.Trimmed(), "Kept");
    EXPECT_TRUE(lens.edge_rad_set);
}

TEST_F(LensStoreTest, LoadStartsFromAClearedRecord)
{
    LensRecord stored;
    stored.design = "Stored";
    ASSERT_TRUE(SaveLens(stored));
    // NULLs, a text in a number column, and an n too big for a 32-bit int all load as zero.
    Sql("UPDATE Lens SET bvp = NULL, tint = NULL, r2 = 'x', n = 2.5e12 WHERE id = ?", {stored.id});

    LensRecord previous;
    previous.bvp = -4.0;
    previous.tint = "Green";
    previous.back_surface.r(2) = 7.9;
    previous.back_surface.n = 4;
    previous.rigid_material.ref_index = 1.5;
    ASSERT_TRUE(LoadLens(stored.id, previous));
    EXPECT_EQ(previous.design.Trimmed(), "Stored");
    EXPECT_EQ(previous.bvp, 0.0);
    EXPECT_TRUE(previous.tint.IsBlank());
    EXPECT_EQ(previous.back_surface.r(2), 0.0);
    EXPECT_EQ(previous.back_surface.n, 0);
    // With mat_id 0 no material is found, so the material from the earlier load is cleared too.
    EXPECT_EQ(previous.rigid_material.ref_index, 0.0);
}

TEST_F(LensStoreTest, NonFiniteNumbersAreStoredAsNull)
{
    LensRecord lens;
    // Infinity and NaN are stored as NULL and come back as 0.
    lens.bvp = std::numeric_limits<double>::infinity();
    lens.tc = std::nan("");
    ASSERT_TRUE(SaveLens(lens));
    EXPECT_TRUE(One("SELECT bvp FROM Lens WHERE id = ?", {lens.id}).isNull());
    EXPECT_TRUE(One("SELECT tc FROM Lens WHERE id = ?", {lens.id}).isNull());
    LensRecord back;
    ASSERT_TRUE(LoadLens(lens.id, back));
    EXPECT_EQ(back.bvp, 0.0);
    EXPECT_EQ(back.tc, 0.0);
}

TEST_F(LensStoreTest, RigidLensGetsItsMaterialOrBrevanRVInBlue)
{
    LensRecord lens;
    lens.is_rigid_lens = true;
    lens.mat_id = MatId("Nimbra I");
    lens.tint = "Ice Blue";
    ASSERT_TRUE(SaveLens(lens));
    LensRecord got;
    ASSERT_TRUE(LoadLens(lens.id, got));
    EXPECT_EQ(got.rigid_material.mat_name.Trimmed(), "Nimbra I");
    EXPECT_EQ(got.rigid_material.mat_id, MatId("Nimbra I"));
    EXPECT_EQ(got.tint.Trimmed(), "Ice Blue");

    // An unknown rigid material loads Brevan RV, with a 1.47 index and the tint forced to Blue,
    // while mat_id keeps 9999.
    lens.mat_id = 9999;
    lens.tint = "Green";
    ASSERT_TRUE(SaveLens(lens));
    ASSERT_TRUE(LoadLens(lens.id, got));
    EXPECT_EQ(got.rigid_material.mat_name.Trimmed(), "Brevan RV");
    EXPECT_EQ(got.rigid_material.mat_id, MatId("Brevan RV"));
    EXPECT_EQ(got.rigid_material.ref_index, 1.47);
    EXPECT_EQ(got.tint.Trimmed(), "Blue");
    EXPECT_EQ(got.mat_id, 9999);

    // Without Brevan RV the material stays blank, the stored tint is kept, and no message is
    // given.
    Sql("DELETE FROM Rigid_mat WHERE mat_name = ?", {"Brevan RV"});
    ASSERT_TRUE(LoadLens(lens.id, got));
    EXPECT_TRUE(got.rigid_material.mat_name.IsBlank());
    EXPECT_EQ(got.tint.Trimmed(), "Green");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LensStoreTest, SoftLensGetsItsSoftMaterialOnly)
{
    SoftMat hydra;
    hydra.mat_name = "Hydra 55";
    hydra.wet_ref_index = 1.40;
    hydra.uv_block = true;
    const int32_t soft = DBAddSoftMat(hydra);
    ASSERT_GT(soft, 0);
    LensRecord lens;
    lens.is_rigid_lens = false;
    lens.mat_id = soft;
    ASSERT_TRUE(SaveLens(lens));
    LensRecord got;
    ASSERT_TRUE(LoadLens(lens.id, got));
    EXPECT_EQ(got.soft_material.mat_name.Trimmed(), "Hydra 55");
    EXPECT_EQ(got.soft_material.mat_id, soft);
    EXPECT_EQ(got.soft_material.wet_ref_index, 1.40);
    EXPECT_TRUE(got.soft_material.uv_block);
    // A soft lens fills only soft_material; rigid_material stays blank.
    EXPECT_TRUE(got.rigid_material.mat_name.IsBlank());
}

TEST_F(LensStoreTest, CopyAddsALensUnderTheSameExam)
{
    LensRecord lens;
    FillDistinct(lens, false);
    lens.is_rigid_lens = true;
    lens.mat_id = MatId("Brevan TX");
    lens.tint = "Blue";
    Date::Make(2023, 4, 5, 14, 7, 9, lens.date_fitted);
    lens.blend_descript = "Specified 05 Apr 23 14:07:09";
    ASSERT_TRUE(SaveLens(lens));
    // A NULL engrave must copy as blank.
    Sql("UPDATE Lens SET engrave = NULL WHERE id = ?", {lens.id});
    const Date before = Date::Now();

    // 12 is the patient id handed to the tree, as the checks at the end show.
    ASSERT_TRUE(CopyLens(12, lens.id));
    EXPECT_EQ(Count("Lens"), 2);
    const int32_t copyId = One("SELECT max(id) FROM Lens").toInt();
    ASSERT_GT(copyId, lens.id);
    LensRecord copy;
    ASSERT_TRUE(LoadLens(copyId, copy));
    // The copy's description is "/ COPY " followed by the original's fit date as dd/MM/yyyy
    // hh:mm:ss.
    EXPECT_EQ(copy.blend_descript.Trimmed(), "/ COPY 05/04/2023 14:07:09");
    // The copy is fitted now, between the two clock reads.
    EXPECT_GE(copy.date_fitted, before);
    EXPECT_LE(copy.date_fitted, Date::Now());
    EXPECT_TRUE(copy.engrave.IsBlank());
    EXPECT_EQ(copy.ExamID, lens.ExamID);
    EXPECT_EQ(copy.rigid_material.mat_name.Trimmed(), "Brevan TX");
    // Every other column is copied unchanged.
    for (const auto& c : LensColumns()) {
        if (c.name == "id" || c.name == "blend_descript" || c.name == "date_fitted" || c.name == "engrave")
            continue;
        EXPECT_EQ(ColumnValue(c.kind, c.width, c.In(copy)), ColumnValue(c.kind, c.width, c.In(lens))) << c.name;
    }
    ASSERT_EQ(tree.calls.size(), 1u);
    EXPECT_EQ(tree.calls[0].what, "lens");
    EXPECT_EQ(tree.calls[0].patientId, 12);
    EXPECT_EQ(tree.calls[0].id, copyId);
}

TEST_F(LensStoreTest, CopyOfAMidnightLensAndOfAMissingLens)
{
    LensRecord lens;
    Date::Make(2022, 12, 31, 0, 0, 0, lens.date_fitted);
    ASSERT_TRUE(SaveLens(lens));
    ASSERT_TRUE(CopyLens(1, lens.id));
    LensRecord copy;
    ASSERT_TRUE(LoadLens(One("SELECT max(id) FROM Lens").toInt(), copy));
    // A midnight fit shows the date alone: 17 characters padded with 33 spaces to the column's 50.
    EXPECT_EQ(copy.blend_descript.Raw(), std::string("/ COPY 31/12/2022").append(33, ' '));

    // Copying a missing lens fails without adding a row or a tree call.
    EXPECT_FALSE(CopyLens(1, 4242));
    EXPECT_EQ(Count("Lens"), 2);
    EXPECT_EQ(tree.calls.size(), 1u);
}

TEST_F(LensStoreTest, ShippedMaterialsLoadIntoTheListsAndByName)
{
    // The local ui hides the fixture's, and the last check reads this local one.
    FakeUi ui;
    LoadRigidMatList();
    EXPECT_GT(FindRigidMatIndex("Brevan RV"), 0);
    EXPECT_GT(FindRigidMatIndex("Nimbra I"), 0);
    RigidMat brevan;
    ASSERT_TRUE(TryFindRigidMatByName("Brevan RV", brevan));
    EXPECT_EQ(brevan.tint1.Trimmed(), "Blue");
    EXPECT_EQ(brevan.ref_index, 1.47);
    EXPECT_TRUE(ui.messages.empty());
}
