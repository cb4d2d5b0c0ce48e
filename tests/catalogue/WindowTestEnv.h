#pragma once

#include "CatalogueTestEnv.h"
#include "SaveShot.h"

#include <QDir>
#include <QString>
#include <QWidget>

// Window tests: a temporary program folder that exists, and screenshots kept as artefacts.
class WindowTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Home()));
    }
    QString File(const char* name) const { return Home() + '/' + name; }

    static void SaveShot(QWidget& window, const char* name)
    {
        ::SaveShot(window, QString::fromLatin1(name) + ".png");
    }
};
