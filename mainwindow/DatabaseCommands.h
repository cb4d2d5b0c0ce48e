#pragma once

#include <QString>

// The File menu's database commands (New, Open, Save As) and the caption they set. The
// paths come from the user through Ui()'s choosers; the window only shows the results.

// What the commands ask of the window.
class DatabaseCommandsHost
{
public:
    virtual ~DatabaseCommandsHost() = default;
    virtual void ShowCaption(const QString& caption) = 0;
    // Refills the patient tree from the database just opened.
    virtual void RefillPatientTree() = 0;
    // Before the open database changes: unsaved changes on the pages are saved into it or
    // dropped. False when the user chose to stay (or the save failed): nothing changes.
    virtual bool SettlePendingEdits() = 0;
    // Another database is open: nothing loaded from the one before stays in view.
    virtual void ForgetShownRecords() = 0;
};

inline constexpr const char* ReservedFileMessage =
    "Sorry, this is a reserved file and cannot be opened or edited.  No file has been opened.";

// "CORVIA: " and CurrentDatabasePath without its outer blanks while a database is open;
// "CORVIA" alone when none is.
QString WindowCaption();

// True when the path's file name (the part after the last "/" or "\"), in lower case,
// begins with `reservedStart` ("blankdatabase.mdb" for Open, "blankdatabase" for Save As).
bool IsReservedDatabaseName(const QString& path, const QString& reservedStart);

// True when the path is the program's own blank template database file.
bool IsTemplateDatabase(const QString& path);

// A chosen path without an extension gets ".mdb" unless a file of that exact name exists.
QString WithDatabaseExtension(const QString& path);

class DatabaseCommands
{
public:
    explicit DatabaseCommands(DatabaseCommandsHost& host) : m_host(host) {}

    // "&New Database": a new database pair from the blank template, then opened.
    void NewDatabase();
    // "Open D&atabase ...". True when a database was chosen and opened.
    bool OpenDatabase();
    // "Save Database As ...": moves the open database pair, then opens it at its new place.
    void SaveDatabaseAs();

    // Opens `path`. On success it becomes CurrentDatabasePath, the tree is refilled, the
    // settings store and the caption name it. On failure the database that was open before
    // is opened again, and CurrentDatabasePath, the settings store and the caption keep
    // naming it: a database that did not open is never recorded.
    bool OpenAndRecord(const QString& path);

private:
    DatabaseCommandsHost& m_host;
};
