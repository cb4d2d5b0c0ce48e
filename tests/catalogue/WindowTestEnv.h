#pragma once

#include "CatalogueTestEnv.h"

#include <QDir>
#include <QImage>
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
        ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
        EXPECT_TRUE(window.grab().toImage().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/") + name + ".png"));
    }
};
