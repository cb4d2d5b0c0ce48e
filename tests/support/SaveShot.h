#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

// Keeps a picture of the window, as shown, in the artefacts folder under `file`.
inline void SaveShot(QWidget& window, const QString& file)
{
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    EXPECT_TRUE(window.grab().toImage().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/") + file));
}
