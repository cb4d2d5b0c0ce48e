/*
 * Tests the optician dialogs and the helpers behind them. The name check warns through the fake
 * UI, the accept or cancel choice decides whether a new name is taken, and an id is picked from
 * the list selection. Against a database seeded with three opticians, the tests also drive both
 * windows and a package import whose chooser yields nothing. FakeUi collects each warning so tests
 * can count and read them. The fixture's ids are kept in insertion order, which differs from the
 * alphabetical order the list shows.
 */
#include "DefaultsFolderTest.h"
#include "FakeUi.h"
#include "SaveShot.h"

#include "exchange/Opticians.h"
#include "exchange/frmOpticianName.h"
#include "exchange/frmSelectOptician.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

TEST(OpticianName, OkWithAnEmptyNameAsksForOne)
{
    // The FakeUi here captures the warning AcceptOpticianName raises, so the count below shows
    // that one empty name gives exactly one message titled "Login".
    FakeUi ui;
    EXPECT_FALSE(AcceptOpticianName(""));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Please enter an optician's name");
    EXPECT_EQ(ui.messages[0].title, "Login");
    EXPECT_TRUE(AcceptOpticianName("Bob's Optics"));
    // A non-empty name passes without a further message, so the count stays at one.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(OpticianName, CancelInNewOpticianAddsNothingWhateverWasTyped)
{
    struct Case
    {
        bool accepted;
        const char* typed;
        bool added;
    };
    // Only an accepted dialog with a non-empty name adds. In every other row the output name must
    // still read "unchanged", so a cancelled or empty entry never overwrites the caller's string.
    const Case cases[] = {
        {false, "Bob's Optics", false},
        {false, "", false},
        {true, "", false},
        {true, "Bob's Optics", true},
    };
    for (const Case& c : cases) {
        std::string name = "unchanged";
        EXPECT_EQ(OpticianToAdd(c.accepted, c.typed, name), c.added) << c.accepted << c.typed;
        EXPECT_EQ(name, c.added ? c.typed : "unchanged");
    }
}

TEST(OpticianName, LastSelectedItemWinsAndNoneGivesZero)
{
    // The ids are not in list order, so the result must come from the selection. With Amy and Zed
    // both selected, Zed's 9 wins because it is the last selected item.
    const std::vector<OpticianItem> items = {{7, "Amy"}, {3, "Bob"}, {9, "Zed"}};
    EXPECT_EQ(ChosenOpticianId(items, {false, false, false}), 0);
    EXPECT_EQ(ChosenOpticianId(items, {false, true, false}), 3);
    EXPECT_EQ(ChosenOpticianId(items, {true, false, true}), 9);
    // An empty selection vector yields 0, the same as nothing selected.
    EXPECT_EQ(ChosenOpticianId(items, {}), 0);
}

class OpticianWindows : public DefaultsFolderTest
{
protected:
    void SetUp() override
    {
        DefaultsFolderTest::SetUp();
        QString path;
        ASSERT_TRUE(OpenDBAccess2000(path));
        // The names are inserted out of alphabetical order, one with an apostrophe and one with a
        // slash, so the list test can see them sorted and shown unaltered. ids holds each row key
        // in this order: Zed, Amy, Bob.
        for (const char* name : {"Zed Lenses", "Amy's Optics", "Bob / Eyes"}) {
            QSqlQuery q(DBConnection());
            ASSERT_TRUE(q.prepare("INSERT INTO Optician (name) VALUES (?)"));
            q.addBindValue(QString::fromLatin1(name));
            ASSERT_TRUE(q.exec());
            ids.push_back(q.lastInsertId().toInt());
        }
    }
    static void Save(QWidget& w, const char* file) { SaveShot(w, QString::fromLatin1(file)); }

    std::vector<int> ids;
};

TEST_F(OpticianWindows, NewOpticianKeepsItsTextAndClosesOnlyOnANamedOk)
{
    frmOpticianName w;
    EXPECT_EQ(w.windowTitle(), "New Optician");
    EXPECT_TRUE(w.cmdOK->isDefault());
    w.show();
    // OK with an empty name raises the "Login" warning and leaves the dialog open.
    w.cmdOK->click();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Login");
    w.txtName->setText("Bob's Optics");
    Save(w, "frmOpticianName.png");
    // Cancel hides and rejects the dialog, yet Name() still returns the typed text.
    w.cmdCancel->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(w.Name(), "Bob's Optics");
    // Shown again, the dialog keeps its text, so OK now accepts and closes without another
    // warning.
    w.show();
    w.cmdOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(OpticianWindows, SelectOpticianListsByNameAndStoresTheChosenId)
{
    frmSelectOptician w;
    EXPECT_EQ(w.windowTitle(), "Select Optician");
    ASSERT_EQ(w.lstOptician->count(), 3);
    EXPECT_EQ(w.lstOptician->item(0)->text(), "Amy's Optics");
    EXPECT_EQ(w.lstOptician->item(1)->text(), "Bob / Eyes");
    EXPECT_EQ(w.lstOptician->item(2)->text(), "Zed Lenses");
    // Row 1 of the sorted list is "Bob / Eyes", the third name inserted, hence ids[2] below.
    w.lstOptician->setCurrentRow(1);
    w.show();
    Save(w, "frmSelectOptician.png");
    w.cmdSelect->click();
    EXPECT_EQ(w.glOpticianID, ids[2]);
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // A fresh window with no current row stores 0 when Select is clicked.
    frmSelectOptician none;
    none.cmdSelect->click();
    EXPECT_EQ(none.glOpticianID, 0);
}

TEST_F(OpticianWindows, CancelledPackageChooserReadsNothing)
{
    // The package chooser yields no file here, so the call returns false without a warning and the
    // Patient table stays empty.
    EXPECT_FALSE(OpenOpticianZipFile(std::to_string(ids[0])));
    EXPECT_TRUE(ui.messages.empty());
    QSqlQuery q(DBConnection());
    ASSERT_TRUE(q.exec("SELECT Count(*) FROM Patient") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

} // namespace
