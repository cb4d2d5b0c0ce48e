/*
 * Drives the main window's New, Open and Save As commands while the patient page holds unsaved
 * edits, and checks the result of each answer to the keep-changes question. Each parameterised
 * case edits a patient's last name, queues one answer and one path in the fake UI, and runs the
 * command through RunCommand. It then reads the stored name back through LastNameIn, which uses a
 * separate SQLite connection so the window's own connection is not touched.
 */
#include "WindowTestEnv.h"

#include <QSqlDatabase>

// Changed details on the patient page when New, Open or Save As changes the database: they
// go into the database they came from, or are dropped, or nothing changes at all.

namespace {

enum class Command { Open, SaveAs, New };

// One parameter set: the command to run and the answer queued for the question. Every pairing of
// the three commands with Yes, No and Cancel is instantiated below.
struct SwitchCase
{
    Command command;
    MsgAnswer answer;
};

// The last name stored for the patient in a database file, read through a connection of its own.
QString LastNameIn(const QString& file, int32_t id)
{
    // The result is "(none)" when the query fails or finds no row. It stays an empty string when
    // the file cannot be opened.
    QString name;
    {
        // The inner scope destroys db and q before removeDatabase runs, because Qt expects no
        // objects to be using a named connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "reader");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare("SELECT LastName FROM Patient WHERE id = ?");
            q.addBindValue(id);
            name = q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("(none)");
            db.close();
        }
    }
    QSqlDatabase::removeDatabase("reader");
    return name;
}

class DatabaseSwitchTest : public TreeTest, public ::testing::WithParamInterface<SwitchCase>
{
protected:
    // Runs the command on a chosen file; returns the file the command was given.
    QString RunCommand(Command command)
    {
        // Open needs an existing file, so an empty database is made first. Save As and New get
        // paths that do not exist yet, which lets the Cancel branch check that no file appeared.
        QString target;
        switch (command) {
        case Command::Open:
            target = Root() + "/other.mdb";
            EXPECT_TRUE(CreateDatabase(target));
            break;
        case Command::SaveAs: target = Root() + "/moved.mdb"; break;
        case Command::New: target = Root() + "/new.mdb"; break;
        }
        // The chooser hands out this one path. New is reached through the command set rather than
        // through a menu action.
        ui.paths = {target.toStdString()};
        switch (command) {
        case Command::Open: window.mnuOpenDatabase->trigger(); break;
        case Command::SaveAs: window.mnuSaveDatabaseAs->trigger(); break;
        case Command::New: window.DatabaseCommandSet().NewDatabase(); break;
        }
        return target;
    }
};

} // namespace

TEST_P(DatabaseSwitchTest, ChangedDetailsAreSavedIntoTheirOwnDatabaseOrDroppedOrTheCommandIsCancelled)
{
    const SwitchCase c = GetParam();
    // The typed name makes the patient page dirty, which is what makes the command ask its
    // question.
    Click(PatientNodeKey(anna.id));
    window.picPatient->txtPxLastName->setText("Edited");
    const QString before = DBConnection().databaseName();
    ui.messages.clear();
    ui.answers = {c.answer};

    const QString target = RunCommand(c.command);
    // The question comes before the switch whatever the answer, so messages[0] is checked in every
    // case.
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text, "Patient details / notes have been changed. Do you want to keep the new values?");
    EXPECT_EQ(ui.messages[0].title, "Patient Details Changed");
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);

    // Cancel must leave everything as it was: the same database, the edit still on the page with
    // its save button on, the same current patient, and the stored name untouched.
    if (c.answer == MsgAnswer::Cancel) {
        EXPECT_EQ(DBConnection().databaseName(), before);
        // For Open the target was created by RunCommand, so only Save As and New can show that no
        // file was written.
        if (c.command != Command::Open) {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        EXPECT_TRUE(window.picPatient->isVisible());
        EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Edited");
        EXPECT_TRUE(window.picPatient->cmdSavePxDetails->isEnabled());
        EXPECT_EQ(CurrentPatient.id, anna.id);
        EXPECT_EQ(LastNameIn(before, anna.id), "Berg");
        return;
    }
    EXPECT_EQ(DBConnection().databaseName(), target);
    // Anna's own database: where she was, or where Save As moved it.
    const QString own = c.command == Command::SaveAs ? target : before;
    // Yes must store the edit in that database and No must leave the old name. For example, Save
    // As with Yes gives "Edited" in the new copy.
    EXPECT_EQ(LastNameIn(own, anna.id), c.answer == MsgAnswer::Yes ? "Edited" : "Berg");
    if (c.command != Command::SaveAs) {
        EXPECT_EQ(LastNameIn(target, anna.id), "(none)");
    }
    // Nothing of the database before stays in view or in the working state.
    EXPECT_TRUE(window.picTitle->isVisible());
    EXPECT_FALSE(window.picPatient->isVisible());
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "");
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
    EXPECT_EQ(window.lblCurrentPatient->text(), "");
    EXPECT_EQ(window.lblTopBar->text(), "");
    EXPECT_EQ(CurrentPatient.id, 0);
    EXPECT_EQ(CurrentExam.id, 0);
    EXPECT_EQ(CurrentLens.id, 0);
}

std::string SwitchCaseName(const ::testing::TestParamInfo<SwitchCase>& info)
{
    // Both arrays are indexed by the enums' underlying values, so their order must match the
    // enums' declaration order. With that order, the case {SaveAs, No} gets the name SaveAsNo.
    static const char* const commands[] = {"Open", "SaveAs", "New"};
    static const char* const answers[] = {"OK", "Cancel", "Yes", "No"};
    return std::string(commands[static_cast<int>(info.param.command)]) + answers[static_cast<int>(info.param.answer)];
}

INSTANTIATE_TEST_SUITE_P(Commands, DatabaseSwitchTest,
                         ::testing::Values(SwitchCase{Command::Open, MsgAnswer::Yes},
                                           SwitchCase{Command::Open, MsgAnswer::No},
                                           SwitchCase{Command::Open, MsgAnswer::Cancel},
                                           SwitchCase{Command::SaveAs, MsgAnswer::Yes},
                                           SwitchCase{Command::SaveAs, MsgAnswer::No},
                                           SwitchCase{Command::SaveAs, MsgAnswer::Cancel},
                                           SwitchCase{Command::New, MsgAnswer::Yes},
                                           SwitchCase{Command::New, MsgAnswer::No},
                                           SwitchCase{Command::New, MsgAnswer::Cancel}),
                         SwitchCaseName);

// With no edits on the page no question is asked, and the switch still clears the current exam
// label and patient.
TEST_F(TreeTest, OpeningAnotherDatabaseWithoutChangesAsksNothingAndShowsTheTitlePage)
{
    Click(ExamKey(anna));
    ui.messages.clear();
    const QString other = Root() + "/other.mdb";
    ASSERT_TRUE(CreateDatabase(other));
    ui.paths = {other.toStdString()};
    window.mnuOpenDatabase->trigger();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(DBConnection().databaseName(), other);
    EXPECT_TRUE(window.picTitle->isVisible());
    EXPECT_EQ(window.lblCurrentExam->text(), "");
    EXPECT_EQ(CurrentPatient.id, 0);
}

// ui.choosers records the kind of each chooser shown. Both commands must ask for the "new" kind.
TEST_F(TreeTest, SaveAsAndNewUseAChooserThatDoesNotOfferToReplaceAFile)
{
    window.mnuSaveDatabaseAs->trigger();
    window.DatabaseCommandSet().NewDatabase();
    EXPECT_EQ(ui.choosers, (std::vector<std::string>{"new", "new"}));
}
