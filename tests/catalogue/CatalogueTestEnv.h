#pragma once

#include "ProgramFolderTest.h"
#include "common/Preferences.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <string>

// Each test gets its own program folder and settings folder, a scripted user and
// fresh preference values.
class CatalogueTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ResetPreferences();
    }
    void TearDown() override
    {
        ResetPreferences();
        ProgramFolderTest::TearDown();
    }

    // The catalogue's files are read and written as plain strings.
    static void WriteBytes(const QString& path, const std::string& bytes)
    {
        ProgramFolderTest::WriteBytes(path, QByteArray::fromStdString(bytes));
    }
    static std::string ReadBytes(const QString& path) { return ProgramFolderTest::ReadBytes(path).toStdString(); }
};
