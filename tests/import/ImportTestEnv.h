#pragma once

#include "DatabaseTestEnv.h"
#include "FakeMainWindow.h"
#include "SyntheticTopography.h"
#include "import/KeratronImport.h"
#include "topography/Analyser.h"

#include <QDir>
#include <QSqlRecord>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// A toric cornea whose radii, flat axis and p the tests know.
inline KnownCornea ToricCornea()
{
    KnownCornea c;
    c.R0 = 7.8;
    c.R0Steep = 7.5;
    c.P = 0.8;
    c.FlatAxis = 20;
    return c;
}

// An import into the default database of a temporary program folder, with a scripted user,
// a recording main window and the map summaries collected instead of shown.
class ImportTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        OpenDefault();
        ASSERT_TRUE(InitialiseAnalyser());
        exports = (Root() + "/exports").toStdString();
        std::filesystem::create_directories(exports);
        SetKeratronSummaryHook([this](const KeratronMapSummary& s) { summaries.push_back(s); });
        ui.messages.clear();
    }
    void TearDown() override
    {
        SetKeratronSummaryHook(nullptr);
        DatabaseTest::TearDown();
    }

    static std::vector<std::string> FilesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Everything the database holds, as text, to show that a refused import changed nothing.
    static std::string DatabaseText()
    {
        std::string text;
        for (const char* table : {"Patient", "Exam"}) {
            QSqlQuery q = Sql(QString("SELECT * FROM ") + table + " ORDER BY id");
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    text += q.value(i).toString().toStdString() + "|";
            text += "\n";
        }
        return text;
    }

    std::string exports;
    FakeMainWindow window;
    std::vector<KeratronMapSummary> summaries;
    PatientRecord patient;
    int32_t left = 0, right = 0;
};
