#pragma once

#include "spinex1/Spinex1.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

// Finds a named child or fails the test.
template <class T>
T* Child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

inline std::string LabelText(QWidget* w, const char* name)
{
    QLabel* l = Child<QLabel>(w, name);
    return l ? l->text().toStdString() : std::string();
}

inline Spinex1* Spin(QWidget* w, const char* name)
{
    return Child<Spinex1>(w, name);
}

// Renders the window offscreen into the artefacts folder and returns the picture.
inline QImage SaveShot(QWidget* w, const char* file)
{
    w->show();
    w->resize(w->size().expandedTo(w->sizeHint()));
    QImage shot(w->size(), QImage::Format_ARGB32);
    shot.fill(Qt::white);
    w->render(&shot);
    EXPECT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/") + QString::fromLatin1(file)));
    return shot;
}

// Runs a typed-number test under a decimal-point and then a decimal-comma locale.
class LocaleTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }
    // A typed decimal in the locale's form: "2.5" becomes "2,5" under a decimal comma.
    static QString Typed(const char* text)
    {
        return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }

private:
    QLocale m_saved;
};
