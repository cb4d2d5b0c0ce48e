#pragma once

#include "ProgramFolderTest.h"
#include "ScopedLocale.h"
#include "common/Preferences.h"
#include "common/WorkingState.h"
#include "orders/OrderRecords.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

// Each test gets its own program folder, a scripted user and fresh working state.
class OrdersTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Home() + QStringLiteral("/pdf")));
        ResetPreferences();
        ResetWorkingState();
        ResetOrderState();
    }
    void TearDown() override
    {
        ResetOrderState();
        ResetWorkingState();
        ResetPreferences();
        ProgramFolderTest::TearDown();
    }
};
