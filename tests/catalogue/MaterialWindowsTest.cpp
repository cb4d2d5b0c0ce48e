/*
 * Tests the catalogue's record browser rules, the rigid and soft field checks, and the add and
 * edit material windows against a fresh SQLite database. The MaterialWindows fixture builds the
 * database from the schema script for each test, opens it under the connection name
 * "DBConnection", empties both material tables and resets working state before and after, so each
 * test starts with no materials. Helpers insert materials through the store's add functions or run
 * raw SQL. The tests then click window buttons and check the recorded ui messages, widget state,
 * the in-memory lists and SQL row counts.
 */
#include "WindowTestEnv.h"
#include "catalogue/MaterialRules.h"
#include "catalogue/MaterialStore.h"
#include "catalogue/RecordBrowser.h"
#include "catalogue/RecordBrowserFrame.h"
#include "catalogue/RigidMatForm.h"
#include "catalogue/SoftMatForm.h"
#include "catalogue/frmAddRGP.h"
#include "catalogue/frmAddSoftMat.h"
#include "catalogue/frmEditRGP.h"
#include "catalogue/frmEditSoftMat.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "spinex1/Spinex1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextEdit>

// Fixture shared by the window and field-check tests; the RecordBrowserMoves tests run without it.
class MaterialWindows : public WindowTest
{
protected:
    // Working state is reset before the database is built so no list left over from an earlier
    // test survives into this one.
    void SetUp() override
    {
        WindowTest::SetUp();
        ResetWorkingState();
        const QString file = Home() + "/materials.mdb";
        QString error;
        ASSERT_TRUE(MakeDatabaseFromSchema(QStringLiteral(CORVIA_SOURCE_DIR) + "/data/schema.sql", file, error));
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "DBConnection");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        // Both tables are emptied after opening, so row counts and "Record 1 of N" labels depend
        // only on what the test itself adds.
        Exec("DELETE FROM Rigid_mat");
        Exec("DELETE FROM soft_mat");
    }
    // The connection is closed before it is removed; database(name, false) only looks it up and
    // does not reopen it.
    void TearDown() override
    {
        QSqlDatabase::database("DBConnection", false).close();
        QSqlDatabase::removeDatabase("DBConnection");
        ResetWorkingState();
        WindowTest::TearDown();
    }

    // Binds the values positionally in list order. A failed ASSERT here returns from Exec only, so
    // the calling test keeps running after the failure is recorded.
    static void Exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database("DBConnection", false));
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Returns an invalid QVariant when the query fails or yields no row; toInt() on that gives 0,
    // so a failed COUNT reads the same as an empty table.
    static QVariant Scalar(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database("DBConnection", false));
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }

    // Returns the id from DBAddRigidMat, which tests use with DBFindRigidMatByID. Tints 1..tints
    // are named "<name> tint i", e.g. "Delta tint 3", so a test can tell which tint slots survived
    // an update.
    int32_t AddRigid(const std::string& name, double dk = 50, int tints = 2, double refIndex = 1.47)
    {
        RigidMat m{};
        m.mat_name = name;
        m.ref_index = refIndex;
        m.dk_fatt = dk;
        m.num_tints = tints;
        for (int i = 1; i <= tints; ++i)
            m.Tint(i) = name + " tint " + std::to_string(i);
        m.comments = "about " + name;
        return DBAddRigidMat(m);
    }
    int32_t AddSoft(const std::string& name, double dk = 20)
    {
        SoftMat m{};
        m.mat_name = name;
        m.water_content = 40;
        m.wet_ref_index = 1.4;
        m.linear_exp = 1.2;
        m.radial_exp = 1.2;
        m.dk = dk;
        m.lot_num = "L1";
        return DBAddSoftMat(m);
    }
    // Finds a label by its object name; the rigid windows use "lblTitle" and the soft edit window
    // "lblIndicator".
    static QString Label(QDialog& w, const char* name)
    {
        return w.findChild<QLabel*>(name)->text();
    }
};

// ---- The rules apart from the windows ----

TEST(RecordBrowserMoves, EachMoveReadsItsEntryOrNothing)
{
    using B = RecordBrowser<int>;
    // One row per browser state: the rule, the list size, the current position, then the expected
    // target of each move, where 0 means the move goes nowhere.
    struct Case
    {
        B::FirstRule rule;
        int count;
        int position;
        int first, previous, next, last;
    };
    // Trace for FromPositionTwo with 3 entries at position 1: First and Previous give 0, Next
    // gives 2 and Last gives 3. The two rules differ only at position 0 with entries: First gives
    // 0 under FromPositionTwo but 1 under AnyButFirst.
    const Case cases[] = {
        {B::FirstRule::FromPositionTwo, 3, 1, 0, 0, 2, 3}, {B::FirstRule::FromPositionTwo, 3, 2, 1, 1, 3, 3},
        {B::FirstRule::FromPositionTwo, 3, 3, 1, 2, 0, 0}, {B::FirstRule::FromPositionTwo, 0, 0, 0, 0, 0, 0},
        {B::FirstRule::FromPositionTwo, 2, 0, 0, 0, 1, 2}, {B::FirstRule::AnyButFirst, 3, 1, 0, 0, 2, 3},
        {B::FirstRule::AnyButFirst, 2, 0, 1, 0, 1, 2},     {B::FirstRule::AnyButFirst, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        OneBasedList<int> list;
        for (int i = 1; i <= c.count; ++i)
            list.Add(i);
        B b(list, c.rule);
        b.SetPosition(c.position);
        EXPECT_EQ(b.Target(B::Move::First), c.first) << c.count << " " << c.position;
        EXPECT_EQ(b.Target(B::Move::Previous), c.previous);
        EXPECT_EQ(b.Target(B::Move::Next), c.next);
        EXPECT_EQ(b.Target(B::Move::Last), c.last);
    }
}

// Removing from 10, 20, 30 at position 2 keeps position 2, which now holds 30. Removing again at
// position 2 of 2 falls back to the new last, position 1. The final Count check shows the browser
// removes from the caller's list, not from a copy.
TEST(RecordBrowserMoves, RemovingKeepsThePositionOrTakesTheNewLast)
{
    OneBasedList<int> list;
    for (int i : {10, 20, 30})
        list.Add(i);
    RecordBrowser<int> b(list, RecordBrowser<int>::FirstRule::FromPositionTwo);
    b.SetPosition(2);
    b.RemoveCurrent();
    EXPECT_EQ(b.Position(), 2);
    EXPECT_EQ(b.Current(), 30);
    EXPECT_EQ(b.Label(), "Record 2 of 2");
    b.RemoveCurrent();
    EXPECT_EQ(b.Position(), 1);
    EXPECT_EQ(b.Current(), 10);
    b.RemoveCurrent();
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(list.Count(), 0);
}

// Each failing row is just outside one range (ref index 1.29, Dk 300.5). The passing rows sit on
// the accepted bounds 1.30 and 300, and Dk 0 is also accepted.
TEST_F(MaterialWindows, RigidChecksNameTheirFieldAndMessage)
{
    struct Case
    {
        double refIndex, dk;
        RigidField failed;
        const char* title;
    };
    const Case cases[] = {{1.29, 50, RigidField::RefIndex, "Error: Refractive Index"},
                          {1.65, 300.5, RigidField::DkFatt, "Error: Permeability value"},
                          {1.30, 300, RigidField::None, nullptr},
                          {1.65, 0, RigidField::None, nullptr}};
    for (const Case& c : cases) {
        ui.messages.clear();
        RigidMatFields f;
        f.refIndex = c.refIndex;
        f.dkFatt = c.dk;
        // A fractional tint count checks how the form rounds: 2.5 must give 2.
        f.numTints = 2.5;
        RigidMat m{};
        EXPECT_EQ(ReadRigidMatForm(f, m), c.failed);
        if (c.title) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].title, c.title);
        } else {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(m.num_tints, 2); // a half goes to the even neighbour
        }
    }
}

// Each row starts from the valid base 'ok' and pushes exactly one field just past its add-form
// limit, e.g. water content 86 against the 10 to 85 range, so exactly one message is expected.
TEST_F(MaterialWindows, SoftAddChecksAreNarrowerThanTheFields)
{
    SoftMatFields ok;
    ok.waterContent = 38;
    ok.wetRefIndex = 1.435;
    ok.dk = 8;
    ok.linearExp = 1.2;
    ok.radialExp = 1.2;
    struct Case
    {
        double SoftMatFields::*member;
        double value;
        SoftField failed;
        const char* text;
    };
    const Case cases[] = {
        {&SoftMatFields::waterContent, 86, SoftField::WaterContent, "Water content out of range. Use 10% to 85%"},
        {&SoftMatFields::wetRefIndex, 1.25, SoftField::WetRefIndex,
         "Wet Refractive Index out of range. Use 1.30 to 1.65"},
        {&SoftMatFields::linearExp, 1.76, SoftField::LinearExp, "Linear expansion out of range. Use 1.10 to 1.75"},
        {&SoftMatFields::radialExp, 1.09, SoftField::RadialExp, "Radial expansion out of range. Use 1.10 to 1.75"},
        {&SoftMatFields::dk, 1.9, SoftField::Dk, "Permeability (Dk) out of range. Use 2.0 to 300.0"},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        SoftMatFields f = ok;
        // Applies the row's member pointer to set the one field under test on the copy.
        f.*c.member = c.value;
        SoftMat m{};
        EXPECT_EQ(ReadAddSoftMatForm(f, m), c.failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
    }
}

// ---- Rigid windows ----

TEST_F(MaterialWindows, AddingStoresDkInBothUnitsAndRefreshesTheList)
{
    // The name is left unset, so the stored name checks the default "NoNameGiven".
    frmAddRGP w;
    w.form->spxDkFatt->SetValue(100);
    w.form->spxNumTints->SetValue(2);
    w.form->txtMatTint[0]->setText("Blue");
    w.form->txtMatTint[1]->setText("Grey");
    w.show();
    SaveShot(w, "frmAddRGP");
    w.cmdUpdate->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Material added to the database.");
    EXPECT_EQ(ui.messages[0].title, "Rigid lens material > Add to Database");
    // After a successful add, focus moves to Cancel.
    EXPECT_EQ(w.focusWidget(), w.cmdCancel);

    ASSERT_EQ(RigidMatList.Count(), 1);
    RigidMat stored{};
    ASSERT_TRUE(DBFindRigidMatByID(RigidMatList(1).mat_id, stored));
    EXPECT_EQ(stored.mat_name.Trimmed(), "NoNameGiven");
    EXPECT_DOUBLE_EQ(stored.dk_fatt, 100);
    // Dk 100 in fatt units is stored as 75.006 in cgs units, a factor of 0.75006.
    EXPECT_DOUBLE_EQ(stored.dk_cgs, 75.006);
    EXPECT_DOUBLE_EQ(stored.min_tks, 0.15);
    EXPECT_EQ(stored.hardness.Trimmed(), "85");
    EXPECT_EQ(stored.num_tints, 2);
    // tint is indexed from 1, so the second box, txtMatTint[1], lands in tint[2].
    EXPECT_EQ(RigidMatList(1).tint[2], "Grey");
    // The lot start date is expected to be today with the time fields zeroed.
    EXPECT_EQ(stored.lot_start_date, [] {
        Date d = Date::Now();
        d.hour = d.minute = d.second = 0;
        return d;
    }());
}

TEST_F(MaterialWindows, TintBoxesFollowTheCount)
{
    frmAddRGP w;
    w.show();
    for (QLineEdit* box : w.form->txtMatTint)
        box->setText("x");
    // Lowering the count to 3 hides boxes 4 to 10 and clears their text. Raising it to 5 shows box
    // 5 again but leaves it empty.
    w.form->spxNumTints->SetValue(3);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(w.form->txtMatTint[static_cast<std::size_t>(i)]->isVisible(), i < 3) << i;
        EXPECT_EQ(w.form->txtMatTint[static_cast<std::size_t>(i)]->text().isEmpty(), i >= 3) << i;
    }
    w.form->spxNumTints->SetValue(5);
    EXPECT_TRUE(w.form->txtMatTint[4]->isVisible());
    EXPECT_TRUE(w.form->txtMatTint[4]->text().isEmpty());
}

TEST_F(MaterialWindows, EditBrowsesTheListAndDeletesInPlace)
{
    AddRigid("Alpha");
    AddRigid("Beta");
    AddRigid("Gamma");
    frmEditRGP w;
    w.show();
    SaveShot(w, "frmEditRGP");
    EXPECT_EQ(Label(w, "lblTitle"), "Record 1 of 3");
    EXPECT_EQ(w.form->txtMatName->text(), "Alpha");
    w.browser->cmdLast->click();
    EXPECT_EQ(w.form->txtMatName->text(), "Gamma");
    w.browser->cmdPrevious->click();
    EXPECT_EQ(Label(w, "lblTitle"), "Record 2 of 3");
    // Deleting the middle record keeps the position and shows the next one, "Gamma". Deleting at
    // the last position then falls back to the new last, "Alpha".
    w.browser->cmdDelete->click();
    EXPECT_EQ(ui.messages.back().text, "The rigid material Beta has been deleted.");
    EXPECT_EQ(w.form->txtMatName->text(), "Gamma");
    EXPECT_EQ(Label(w, "lblTitle"), "Record 2 of 2");
    w.browser->cmdDelete->click();
    EXPECT_EQ(w.form->txtMatName->text(), "Alpha");
    EXPECT_EQ(Label(w, "lblTitle"), "Record 1 of 1");
    w.browser->cmdDelete->click();
    // After the last delete the fields are blanked, Delete and Update are disabled, and both the
    // list and the table are empty.
    EXPECT_EQ(Label(w, "lblTitle"), "No record");
    EXPECT_TRUE(w.form->txtMatName->text().isEmpty());
    EXPECT_TRUE(w.form->rtbComments->toPlainText().isEmpty());
    EXPECT_FALSE(w.browser->cmdDelete->isEnabled());
    EXPECT_FALSE(w.browser->cmdUpdate->isEnabled());
    EXPECT_EQ(RigidMatList.Count(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Rigid_mat").toInt(), 0);
}

// These windows are never shown. With no rows, the rigid title stays an empty string, unlike the
// "No record" shown after deleting everything. The soft form keeps its placeholder texts.
TEST_F(MaterialWindows, AnEmptyTableShowsNothingAndNoMoveDoesAnything)
{
    frmEditRGP rigid;
    EXPECT_EQ(Label(rigid, "lblTitle"), "");
    EXPECT_FALSE(rigid.browser->cmdUpdate->isEnabled());
    frmEditSoftMat soft;
    EXPECT_EQ(soft.form->txtMatName->text(), "MaterialName");
    EXPECT_EQ(soft.form->txtLotNum->text(), "Lot ABC123");
    EXPECT_FALSE(soft.browser->cmdDelete->isEnabled());
    for (QPushButton* b : {rigid.browser->cmdFirst, rigid.browser->cmdPrevious, rigid.browser->cmdNext,
                           rigid.browser->cmdLast, soft.browser->cmdFirst, soft.browser->cmdPrevious,
                           soft.browser->cmdNext, soft.browser->cmdLast})
        b->click();
    // None of the eight move buttons changes position 0 or raises a message.
    EXPECT_EQ(rigid.Position(), 0);
    EXPECT_EQ(soft.Position(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MaterialWindows, UpdateWithAFewerTintsStoresTheRestBlankAndRefreshesTheList)
{
    // The material starts with 8 tints, so cutting the count to 3 must blank stored tints 4 to 8.
    const int32_t id = AddRigid("Delta", 50, 8);
    frmEditRGP w;
    w.show();
    w.form->spxNumTints->SetValue(3);
    w.form->txtMatName->setText("Delta Two");
    w.browser->cmdUpdate->click();
    EXPECT_EQ(ui.messages.back().text, "The rigid material Delta Two has been updated.");
    RigidMat stored{};
    ASSERT_TRUE(DBFindRigidMatByID(id, stored));
    EXPECT_EQ(stored.num_tints, 3);
    EXPECT_EQ(stored.tint3.Trimmed(), "Delta tint 3");
    for (int i = 4; i <= 10; ++i)
        EXPECT_TRUE(stored.Tint(i).IsBlank()) << i;
    ASSERT_EQ(RigidMatList.Count(), 1);
    EXPECT_EQ(RigidMatList(1).mat_name.Trimmed(), "Delta Two");
    EXPECT_EQ(RigidMatList(1).num_tints, 3);
}

TEST_F(MaterialWindows, AStoredValueOutsideItsFieldIsShownAndKeptOnUpdate)
{
    AddRigid("Normal", 40);
    const int32_t wide = AddRigid("Wide", 280);
    frmEditRGP w;
    // Next from record 1 reaches "Wide", whose Dk of 280 lies above the field's normal maximum of
    // 250.
    w.browser->cmdNext->click();
    // The window still shows 280, and Update writes it back unchanged instead of clamping it.
    EXPECT_EQ(w.form->spxDkFatt->Text(), "280.0");
    w.browser->cmdUpdate->click();
    RigidMat stored{};
    ASSERT_TRUE(DBFindRigidMatByID(wide, stored));
    EXPECT_DOUBLE_EQ(stored.dk_fatt, 280);
    w.browser->cmdPrevious->click();
    EXPECT_EQ(w.form->spxDkFatt->Text(), "40.0");
    EXPECT_DOUBLE_EQ(w.form->spxDkFatt->Max(), 250); // back to the field's own limits

    AddSoft("Soft normal", 20);
    const int32_t softWide = AddSoft("Soft wide", 280);
    frmEditSoftMat s;
    s.browser->cmdLast->click();
    EXPECT_EQ(s.form->spxDk->Text(), "280.0");
    s.browser->cmdUpdate->click();
    SoftMat soft{};
    ASSERT_TRUE(DBFindSoftMatByID(softWide, soft));
    EXPECT_DOUBLE_EQ(soft.dk, 280);
}

TEST_F(MaterialWindows, DeletingAMaterialThatLensesUseAsksFirstNamingTheCount)
{
    const int32_t id = AddRigid("Used");
    // Two rigid lenses reference the id. The third row has is_rigid_lens 0, so it is not counted
    // and the message must say 2, not 3.
    for (int i = 0; i < 2; ++i)
        Exec("INSERT INTO Lens (mat_id, is_rigid_lens) VALUES (?, 1)", {id});
    Exec("INSERT INTO Lens (mat_id, is_rigid_lens) VALUES (?, 0)", {id}); // a soft lens: another table's id
    frmEditRGP w;
    // ui.answers supplies the reply to the Yes/No question. No leaves the row in place; Yes on the
    // second click deletes it.
    ui.answers = {MsgAnswer::No};
    w.browser->cmdDelete->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("2 stored lenses use the material Used"), std::string::npos);
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Rigid_mat").toInt(), 1);
    ui.answers = {MsgAnswer::Yes};
    w.browser->cmdDelete->click();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Rigid_mat").toInt(), 0);
}

// ---- Soft windows ----

TEST_F(MaterialWindows, SoftSaveAndUpdateWriteTheirOwnFixedValues)
{
    frmAddSoftMat add;
    add.show();
    SaveShot(add, "frmAddSoftMat");
    // Only the name is typed, so the remaining checks see the add window's own fixed values and
    // form defaults.
    add.form->txtMatName->setText("Hydro");
    add.cmdUpdate->click();
    EXPECT_EQ(ui.messages.back().text, "Material added to the database.");
    EXPECT_EQ(add.focusWidget(), add.cmdCancel);
    const int32_t id = Scalar("SELECT mat_id FROM soft_mat").toInt();
    SoftMat saved{};
    ASSERT_TRUE(DBFindSoftMatByID(id, saved));
    EXPECT_DOUBLE_EQ(saved.tensile_strength, 85);
    EXPECT_EQ(saved.elongation.Trimmed(), "165");
    // An empty comment is stored as "No comments entered" on add.
    EXPECT_EQ(saved.comments.Trimmed(), "No comments entered");
    EXPECT_FALSE(saved.uv_block);
    EXPECT_DOUBLE_EQ(saved.dk, 8);

    frmEditSoftMat edit;
    edit.show();
    SaveShot(edit, "frmEditSoftMat");
    EXPECT_EQ(Label(edit, "lblIndicator"), "Record 1 of 1");
    EXPECT_TRUE(edit.form->optUVBlockNo->isChecked());
    // Name and comments are cleared before the update. Unlike add, the update stores them blank,
    // and it writes its own fixed tensile strength 165, elongation "135" and dry ref index 1.51.
    edit.form->txtMatName->clear();
    edit.form->fptComments->clear();
    edit.browser->cmdUpdate->click();
    EXPECT_EQ(ui.messages.back().title, "Update Soft Lens Material");
    SoftMat updated{};
    ASSERT_TRUE(DBFindSoftMatByID(id, updated));
    EXPECT_DOUBLE_EQ(updated.tensile_strength, 165);
    EXPECT_EQ(updated.elongation.Trimmed(), "135");
    EXPECT_TRUE(updated.mat_name.IsBlank());
    EXPECT_TRUE(updated.comments.IsBlank());
    EXPECT_DOUBLE_EQ(updated.dry_ref_index, 1.51);
}

TEST_F(MaterialWindows, SoftAddRefusesWaterContentOfEightySixWithTheFocusOnIt)
{
    frmAddSoftMat add;
    add.show();
    // 86 is one above the accepted 85. The refusal must move focus to the spin box's text field
    // and leave the table empty.
    add.form->spxWaterContent->SetValue(86);
    add.cmdUpdate->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Error: Water Content");
    EXPECT_EQ(add.focusWidget(), add.form->spxWaterContent->TextField());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM soft_mat").toInt(), 0);
}
