#pragma once

#include "spinex1/Spinex1.h"

#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Numbers typed into Spinex1 fields under a chosen locale (decimal point or decimal comma),
// the control's messages and beeps recorded instead of shown. Begin in SetUp, End in
// TearDown.
class TypedNumbers
{
protected:
    void Begin(const char* locale)
    {
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        Spinex1::Hooks hooks;
        hooks.message = [this](QWidget*, const QString& text, const QString&) { spinMessages.append(text); };
        hooks.beep = [this] { ++beeps; };
        m_hooks = Spinex1::SetHooks(hooks);
    }
    void End()
    {
        Spinex1::SetHooks(m_hooks);
        QLocale::setDefault(m_locale);
    }

    // A number written with a point, with the locale's decimal separator in its place.
    static QString L(const char* pointText)
    {
        return QString::fromLatin1(pointText).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    // Clicks into the field, replaces its text by `text` and leaves it with Tab.
    static void TypeAndLeave(Spinex1* s, const QString& text)
    {
        QTest::mouseClick(s->TextField(), Qt::LeftButton);
        ASSERT_TRUE(s->TextField()->hasFocus());
        QTest::keyClick(s->TextField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(s->TextField(), text);
        QTest::keyClick(s->TextField(), Qt::Key_Tab);
    }

    QStringList spinMessages;
    int beeps = 0;

private:
    QLocale m_locale;
    Spinex1::Hooks m_hooks;
};

// The window Window shown and active over the fixture Base, for typing under the locale the
// test's parameter names ("en_US", "de_DE").
template <class Base, class Window>
class TypedWindowTest : public Base, public TypedNumbers, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        Begin(this->GetParam());
        window = std::make_unique<Window>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        End();
        Base::TearDown();
    }

    std::unique_ptr<Window> window;
};

// Names the instances of a TypedWindowTest after their locale.
inline std::string LocaleName(const ::testing::TestParamInfo<const char*>& info)
{
    return info.param;
}
