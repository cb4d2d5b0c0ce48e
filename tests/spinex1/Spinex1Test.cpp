/*
 * Drives a Spinex1 inside a real, active window. A host widget holds the control beside a plain
 * QLineEdit so that focus can leave the field. Hooks record message boxes and beeps instead of
 * showing them. Every test runs once under en_US and once under de_DE, and expected texts are
 * written with '.' and converted by L() to the locale's separator. The tests cover display format,
 * values set from code, typed text committed when the field is left, arrow steps, Locked and
 * Enabled, layout, and reading and writing the settings bag.
 */
#include "spinex1/Spinex1.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Every test runs under a decimal-point and a decimal-comma locale.
class Spinex1Test : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // The default locale and the hooks are process-wide, so they are saved here and put back
        // in TearDown. If they were not, the next test would inherit de_DE, or hooks whose lambdas
        // capture a dead fixture.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        Spinex1::Hooks hooks;
        hooks.message = [this](QWidget*, const QString& text, const QString& title) {
            messages.append(text);
            titles.append(title);
        };
        hooks.beep = [this] { ++beeps; };
        m_savedHooks = Spinex1::SetHooks(hooks);

        // The host owns the layout, spx and other through Qt parenting, so host.reset() in
        // TearDown destroys all three.
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        spx = new Spinex1;
        other = new QLineEdit;
        layout->addWidget(spx);
        layout->addWidget(other);
        // A fixed 100x20 size gives the arrow buttons a known height, which the y coordinates
        // passed to PressArrow rely on.
        spx->setFixedSize(100, 20);
        spx->CreateSettings();
        host->show();
        host->activateWindow();
        // Simulated clicks and keys only move the focus inside an active window; without this
        // step, the focus assertions in the helpers below would fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        // The focus starts outside the control, so the first click into the field counts as
        // entering it.
        other->setFocus();
    }
    void TearDown() override
    {
        host.reset();
        Spinex1::SetHooks(m_savedHooks);
        QLocale::setDefault(m_savedLocale);
    }

    // "7.80" written with the locale's separator.
    static QString L(const char* pointText)
    {
        QString s = QString::fromLatin1(pointText);
        // For example, "7.80" becomes "7,80" under de_DE and stays "7.80" under en_US.
        return s.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    bool CommaLocale() const { return QLocale().decimalPoint() == QStringLiteral(","); }

    QLineEdit* Field() const { return spx->TextField(); }
    QWidget* Arrows() const { return spx->ArrowButtons(); }

    void SetUpNumber(double min, double max, double increment, int decimals, double value)
    {
        QVariantMap bag;
        bag.insert(QStringLiteral("Min"), min);
        bag.insert(QStringLiteral("Max"), max);
        bag.insert(QStringLiteral("Increment"), increment);
        bag.insert(QStringLiteral("DecimalPlaces"), decimals);
        bag.insert(QStringLiteral("Value"), value);
        // Setup goes through the bag rather than the setters, so it causes no beep or message
        // (BagEdgeCases checks that a read is silent) and no range check against the previous
        // limits.
        ASSERT_TRUE(spx->ReadSettings(bag));
    }
    // Clicks into the field, types over the selected text and tabs out.
    void TypeAndLeave(const QString& typed)
    {
        // Per the display and click tests, the shown number is fully selected, so the typed keys
        // replace it rather than append to it.
        QTest::mouseClick(Field(), Qt::LeftButton);
        ASSERT_TRUE(Field()->hasFocus());
        if (!typed.isEmpty())
            QTest::keyClicks(Field(), typed);
        else
            QTest::keyClick(Field(), Qt::Key_Delete);
        // Tab hands the focus to `other`; leaving the field is what commits the text.
        QTest::keyClick(Field(), Qt::Key_Tab);
        ASSERT_FALSE(Field()->hasFocus());
    }
    // The y coordinate picks the half: a small y such as 2 is the up half, and height - 2 is the
    // down half.
    void PressArrow(int y) { QTest::mouseClick(Arrows(), Qt::LeftButton, {}, QPoint(Arrows()->width() / 2, y)); }

    std::unique_ptr<QWidget> host;
    Spinex1* spx = nullptr;
    QLineEdit* other = nullptr;
    QStringList messages;
    QStringList titles;
    int beeps = 0;

private:
    QLocale m_savedLocale;
    Spinex1::Hooks m_savedHooks;
};

// --- Display ----------------------------------------------------------------

struct DisplayCase
{
    int decimals;
    bool isSigned;
    double value;
    const char* shown; // with '.' for the locale's separator
};

TEST_P(Spinex1Test, ShowsTheValueWithItsDecimalsAndSign)
{
    // {-1, false, 3.7, "4"}: a negative decimal count is shown with no decimals, so 3.7 rounds to
    // 4. {2, true, 0.001, "+0.00"}: a positive value keeps its '+' even when it prints as zero,
    // while an exact 0.0 gets no sign.
    const DisplayCase cases[] = {
        {2, false, 7.8, "7.80"},   {0, false, 0.0, "0"},        {1, true, 1.5, "+1.5"},
        {1, true, 0.0, "0.0"},     {1, true, -2.0, "-2.0"},     {2, true, 0.001, "+0.00"},
        {2, false, 7.836, "7.84"}, {0, false, 1234567.0, "1234567"}, {-1, false, 3.7, "4"},
    };
    for (const DisplayCase& c : cases) {
        spx->SetSigned(c.isSigned);
        spx->SetDecimalPlaces(c.decimals);
        spx->SetValue(c.value);
        EXPECT_EQ(spx->Text(), L(c.shown)) << c.shown;
        EXPECT_EQ(spx->SelLength(), spx->Text().size()) << "the shown number is selected";
    }
    EXPECT_EQ(spx->DecimalPlaces(), 0) << "a negative count becomes 0 when shown";
}

TEST_P(Spinex1Test, HalfwayNumbersAreShownRoundedUp)
{
    // 2.675 and 7.8 + 0.05 are stored just below their halves; shown as they read.
    SetUpNumber(-100.0, 100.0, 0.05, 2, 1.0);
    // 2.675 typed in is kept exactly as Value, while only the shown text is rounded to "2.68".
    TypeAndLeave(L("2.675"));
    EXPECT_DOUBLE_EQ(spx->Value(), 2.675);
    EXPECT_EQ(spx->Text(), L("2.68"));
    TypeAndLeave(L("-1.005"));
    EXPECT_EQ(spx->Text(), L("-1.01"));

    SetUpNumber(-100.0, 100.0, 0.05, 1, 7.8);
    // y = 2 is the up half: 7.8 + 0.05 gives about 7.85, which one decimal shows as "7.9", not
    // "7.8".
    PressArrow(2);
    EXPECT_NEAR(spx->Value(), 7.85, 1e-12);
    EXPECT_EQ(spx->Text(), L("7.9"));
}

TEST_P(Spinex1Test, SignedAloneWaitsForTheNextDisplay)
{
    spx->SetDecimalPlaces(1);
    spx->SetValue(1.5);
    // Signed alone leaves the shown "1.5" untouched; the '+' appears only when SetValue formats
    // the text again.
    spx->SetSigned(true);
    EXPECT_EQ(spx->Text(), L("1.5"));
    spx->SetValue(2.5);
    EXPECT_EQ(spx->Text(), L("+2.5"));
}

// --- Writing Value, Min and Max from code -------------------------------------

TEST_P(Spinex1Test, ValueOutsideTheLimitsBeepsTwiceAndChangesNothing)
{
    SetUpNumber(0.0, 10.0, 1.0, 2, 5.0);
    QSignalSpy changes(spx, &Spinex1::Change);
    QSignalSpy notices(spx, &Spinex1::PropertyChanged);
    // 10.001 and -0.001 lie just outside Max and Min, and NaN and infinity fail any comparison.
    // Each one is refused with two beeps, and it leaves Value, the text and both signals
    // untouched.
    for (const double bad : {10.001, -0.001, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
        beeps = 0;
        spx->SetValue(bad);
        EXPECT_EQ(beeps, 2) << bad;
        EXPECT_EQ(spx->Value(), 5.0);
        EXPECT_EQ(spx->Text(), L("5.00"));
    }
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(notices.count(), 0);

    beeps = 0;
    spx->SetValue(10.0);
    EXPECT_EQ(spx->Value(), 10.0);
    spx->SetValue(0.0);
    EXPECT_EQ(spx->Value(), 0.0);
    EXPECT_EQ(beeps, 0) << "the limits themselves are accepted";
    // The limits pass the range check: 10.0 and 0.0 each change the shown text once, and each
    // sends one PropertyChanged naming "Value".
    EXPECT_EQ(changes.count(), 2) << "each shown change raises Change";
    ASSERT_EQ(notices.count(), 2);
    EXPECT_EQ(notices.at(0).at(0).toString(), QStringLiteral("Value"));
}

TEST_P(Spinex1Test, MinAndMaxRefuseToCross)
{
    SetUpNumber(0.0, 10.0, 1.0, 0, 5.0);
    // Min 10 is not above Max 10, yet it is refused, so a Min equal to Max counts as crossing
    // here, and Max 0 equal to Min 0 likewise. Each refusal shows its own message and title
    // through the hook.
    spx->SetMin(10.0);
    spx->SetMax(0.0);
    EXPECT_EQ(spx->Min(), 0.0);
    EXPECT_EQ(spx->Max(), 10.0);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Min can not be bigger than max."),
                                     QStringLiteral("Max can not be smaller than min.")}));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Set min"), QStringLiteral("Set max")}));

    spx->SetMin(7.0); // above Value: Value stays where it is
    EXPECT_EQ(spx->Min(), 7.0);
    EXPECT_EQ(spx->Value(), 5.0);
    // Min 7 is taken although Value 5 is now below it; the value is neither clamped nor shown
    // again.
    EXPECT_EQ(spx->Text(), QStringLiteral("5"));
}

// --- Typed text -----------------------------------------------------------------

struct TypedCase
{
    const char* typed; // '#' stands for the locale's separator
    double min;
    double expected;
    bool outOfRange;
};

TEST_P(Spinex1Test, TypedTextIsCommittedWhenTheFieldIsLeft)
{
    // Min -100 and Max 2000 with Value 4: "abc" and "" read as 0, which is in range. With Min 1,
    // "abc" reads 0 and is below Min, so it is refused and the field shows 4 again. "5000" is
    // above Max, and "1e999" reads as infinity, so both are refused the same way. "1 000" reads
    // 1000 because the blank is skipped.
    const TypedCase cases[] = {
        {"12abc", -100.0, 12.0, false}, {"1 000", -100.0, 1000.0, false}, {"+1#50", -100.0, 1.5, false},
        {"-3#25", -100.0, -3.25, false}, {"abc", -100.0, 0.0, false},     {"", -100.0, 0.0, false},
        {"abc", 1.0, 4.0, true},         {"5000", -100.0, 4.0, true},     {"1e999", -100.0, 4.0, true},
    };
    for (const TypedCase& c : cases) {
        SetUpNumber(c.min, 2000.0, 1.0, 2, 4.0);
        messages.clear();
        titles.clear();
        QString typed = QString::fromLatin1(c.typed);
        typed.replace(QLatin1Char('#'), QLocale().decimalPoint());
        TypeAndLeave(typed);
        EXPECT_DOUBLE_EQ(spx->Value(), c.expected) << c.typed;
        // QByteArray::number prints the expected value with two decimals and a point, and L()
        // moves it into the locale.
        EXPECT_EQ(spx->Text(), L(QByteArray::number(c.expected, 'f', 2).constData())) << c.typed;
        if (c.outOfRange) {
            EXPECT_EQ(messages, QStringList{QStringLiteral("Value is out of range.")}) << c.typed;
            EXPECT_EQ(titles, QStringList{QStringLiteral("Numeric Entry")});
        } else {
            EXPECT_TRUE(messages.isEmpty()) << c.typed;
        }
    }
}

TEST_P(Spinex1Test, SeparatorsOfTheLocale)
{
    struct Case
    {
        const char* typed;
        double expected;
    };
    // Under a comma locale, ",5" reads 0 because a leading separator is not converted, and "1.25"
    // still reads as a point decimal. Under a point locale, "7,80" stops at the comma and reads 7.
    const Case comma[] = {{"1,25", 1.25}, {",5", 0.0}, {"1.25", 1.25}};
    const Case point[] = {{"1.25", 1.25}, {"7,80", 7.0}};
    const bool isComma = CommaLocale();
    const Case* begin = isComma ? comma : point;
    const Case* end = isComma ? std::end(comma) : std::end(point);
    for (const Case* c = begin; c != end; ++c) {
        SetUpNumber(-100.0, 100.0, 1.0, 2, 9.0);
        TypeAndLeave(QString::fromLatin1(c->typed));
        EXPECT_DOUBLE_EQ(spx->Value(), c->expected) << c->typed;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(Spinex1Test, LeavingWithoutTypingCommitsTheShownText)
{
    SetUpNumber(-100.0, 100.0, 1.0, 2, 7.836);
    QTest::mouseClick(Field(), Qt::LeftButton);
    QTest::keyClick(Field(), Qt::Key_Tab);
    // Leaving commits the shown, rounded text "7.84", so Value loses the hidden digits of 7.836.
    EXPECT_DOUBLE_EQ(spx->Value(), 7.84);
}

TEST_P(Spinex1Test, CommitComesBeforeTheHostsLostFocus)
{
    SetUpNumber(-100.0, 100.0, 1.0, 1, 2.0);
    double seenValue = -1.0;
    QString seenText;
    // The handler records what the host sees when LostFocus arrives: by then "42" is committed and
    // shown again with one decimal as "42.0".
    QObject::connect(spx, &Spinex1::LostFocus, [&] {
        seenValue = spx->Value();
        seenText = spx->Text();
    });
    QTest::mouseClick(Field(), Qt::LeftButton);
    QTest::keyClicks(Field(), QStringLiteral("42"));
    EXPECT_EQ(spx->Value(), 2.0) << "Value waits until the field is left";
    QTest::keyClick(Field(), Qt::Key_Tab);
    EXPECT_EQ(seenValue, 42.0);
    EXPECT_EQ(seenText, L("42.0"));
    EXPECT_TRUE(other->hasFocus());
}

TEST_P(Spinex1Test, HostTextIsShownUncheckedAndCommittedOnLeaving)
{
    SetUpNumber(1.0, 100.0, 1.0, 0, 5.0);
    QSignalSpy changes(spx, &Spinex1::Change);
    // SetText shows any text without checking it and raises Change, but Value stays 5 until the
    // field is left.
    spx->SetText(QStringLiteral("not a number"));
    EXPECT_EQ(spx->Text(), QStringLiteral("not a number"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(spx->Value(), 5.0);
    spx->SetText(QString());
    spx->setFocus();
    QTest::keyClick(Field(), Qt::Key_Tab);
    // The empty text reads as 0, below Min 1, so it is refused with the range message and the
    // field shows Value 5 again.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Value is out of range.")}) << "an empty text reads as 0";
    EXPECT_EQ(spx->Text(), QStringLiteral("5"));
}

TEST_P(Spinex1Test, ValidateCancelKeepsTheFocusAndCommitsNothing)
{
    SetUpNumber(-100.0, 100.0, 1.0, 0, 5.0);
    // Setting cancel in Validate stops the leave: the focus stays in the field, "9" is neither
    // committed nor reformatted, and LostFocus is never raised.
    QObject::connect(spx, &Spinex1::Validate, [](bool& cancel) { cancel = true; });
    QSignalSpy lost(spx, &Spinex1::LostFocus);
    QTest::mouseClick(Field(), Qt::LeftButton);
    QTest::keyClicks(Field(), QStringLiteral("9"));
    QTest::keyClick(Field(), Qt::Key_Tab);
    EXPECT_TRUE(Field()->hasFocus());
    EXPECT_EQ(spx->Value(), 5.0);
    EXPECT_EQ(spx->Text(), QStringLiteral("9"));
    EXPECT_EQ(lost.count(), 0);
}

TEST_P(Spinex1Test, KeyPressHandlerDecidesTheCharacter)
{
    // KeyPress may change the character: 0 drops it and another code replaces it, so typing "1xa"
    // leaves "17".
    QObject::connect(spx, &Spinex1::KeyPress, [](short& keyAscii) {
        if (keyAscii == 'x')
            keyAscii = 0;
        else if (keyAscii == 'a')
            keyAscii = '7';
    });
    short lastKeyDown = 0;
    QObject::connect(spx, &Spinex1::KeyDown, [&](short& keyCode, short&) { lastKeyDown = keyCode; });
    QTest::mouseClick(Field(), Qt::LeftButton);
    QTest::keyClicks(Field(), QStringLiteral("1xa"));
    EXPECT_EQ(spx->Text(), QStringLiteral("17"));
    // KeyDown still sees the key as pressed: for the last key, 'a', the code is 'A', because the
    // handler's replacement with '7' applies only to the character typed.
    EXPECT_EQ(lastKeyDown, short('A'));
}

TEST_P(Spinex1Test, ClickSelectsTheWholeTextBeforeClick)
{
    SetUpNumber(-100.0, 100.0, 1.0, 2, 12.5);
    qint32 selectedAtClick = -1;
    QObject::connect(spx, &Spinex1::Click, [&] { selectedAtClick = spx->SelLength(); });
    QSignalSpy downs(spx, &Spinex1::MouseDown);
    QTest::mouseClick(Field(), Qt::LeftButton, {}, QPoint(3, 5));
    // By the time Click fires, the whole "12.50" (or "12,50") is already selected.
    EXPECT_EQ(selectedAtClick, L("12.50").size());
    ASSERT_EQ(downs.count(), 1);
    // The first MouseDown argument is 1 for the left button, and the third is x in twips: 3 pixels
    // times TwipsPerPixel.
    EXPECT_EQ(downs.at(0).at(0).toInt(), 1);
    EXPECT_FLOAT_EQ(downs.at(0).at(2).toFloat(), 3.0f * Spinex1::TwipsPerPixel);
}

TEST_P(Spinex1Test, RightClickShowsNoMenuAndTheHostSeesNone)
{
    host->setContextMenuPolicy(Qt::CustomContextMenu);
    spx->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy hostMenu(host.get(), &QWidget::customContextMenuRequested);
    QSignalSpy controlMenu(spx, &QWidget::customContextMenuRequested);
    // A context-menu event sent straight to the field must open no popup and must not reach the
    // customContextMenuRequested signal of either the control or the host.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), Field()->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(Field(), &event);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(hostMenu.count(), 0);
    EXPECT_EQ(controlMenu.count(), 0);
}

// --- Arrows -------------------------------------------------------------------------

TEST_P(Spinex1Test, ArrowHalvesStepUpDownAndTheMiddleLineStaysPut)
{
    // An even height leaves no doubt about which row is the middle one.
    ASSERT_EQ(Arrows()->height() % 2, 0);
    const int middle = Arrows()->height() / 2;
    struct Case
    {
        int y;
        double expected;
        const char* shown;
    };
    // From 7.8 with Increment 0.05: a press in the top or bottom half steps up to 7.85 or down to
    // 7.75. A press on the exact middle row leaves 7.80 but still raises Spin, and the rows just
    // above and below it step normally.
    const Case cases[] = {{2, 7.85, "7.85"}, {Arrows()->height() - 2, 7.75, "7.75"}, {middle, 7.8, "7.80"},
                          {middle - 1, 7.85, "7.85"}, {middle + 1, 7.75, "7.75"}};
    for (const Case& c : cases) {
        SetUpNumber(0.0, 10.0, 0.05, 2, 7.8);
        QSignalSpy spins(spx, &Spinex1::Spin);
        QSignalSpy notices(spx, &Spinex1::PropertyChanged);
        PressArrow(c.y);
        EXPECT_NEAR(spx->Value(), c.expected, 1e-12) << c.y;
        EXPECT_EQ(spx->Text(), L(c.shown)) << c.y;
        EXPECT_EQ(spins.count(), 1) << c.y;
        EXPECT_EQ(notices.count(), 0) << "a step is not a change of the stored settings";
    }
}

TEST_P(Spinex1Test, ChangeComesBeforeSpinAndSeesTheNewValue)
{
    SetUpNumber(0.0, 10.0, 0.5, 1, 1.0);
    QStringList order;
    double valueInChange = 0.0;
    QObject::connect(spx, &Spinex1::Change, [&] {
        order << QStringLiteral("Change");
        valueInChange = spx->Value();
    });
    QObject::connect(spx, &Spinex1::Spin, [&] { order << QStringLiteral("Spin"); });
    PressArrow(2);
    // Change fires first and already sees 1.5, that is 1.0 plus Increment 0.5; Spin follows it.
    EXPECT_EQ(order, (QStringList{QStringLiteral("Change"), QStringLiteral("Spin")}));
    EXPECT_EQ(valueInChange, 1.5);
}

TEST_P(Spinex1Test, StepsAreClampedAtTheLimits)
{
    const int up = 2;
    const int down = Arrows()->height() - 2;
    SetUpNumber(0.0, 10.0, 3.0, 0, 9.0);
    QSignalSpy spins(spx, &Spinex1::Spin);
    PressArrow(up);
    // 9 + 3 = 12 is clamped to Max 10. The next press stays at 10 but still raises Spin.
    EXPECT_EQ(spx->Value(), 10.0);
    PressArrow(up);
    EXPECT_EQ(spx->Value(), 10.0);
    EXPECT_EQ(spx->Text(), QStringLiteral("10"));
    EXPECT_EQ(spins.count(), 2) << "Spin also when nothing moved";

    SetUpNumber(0.0, 10.0, 3.0, 0, 1.0);
    PressArrow(down);
    // 1 - 3 = -2 is clamped to Min 0.
    EXPECT_EQ(spx->Value(), 0.0);

    // Min raised above the value: down lands on Min, up adds with no check against Min.
    // Each press comes from outside the field, so no text is committed first.
    other->setFocus();
    SetUpNumber(0.0, 10.0, 1.0, 0, 3.0);
    spx->SetMin(5.0);
    PressArrow(down);
    // With Min raised to 5 above Value 3, a down step of 3 - 1 = 2 is below Min and lands on Min,
    // 5.
    EXPECT_EQ(spx->Value(), 5.0);
    other->setFocus();
    SetUpNumber(0.0, 10.0, 1.0, 0, 3.0);
    spx->SetMin(5.0);
    PressArrow(up);
    // An up step from 3 gives 4, below Min 5, and it is kept: an up step is checked only against
    // Max.
    EXPECT_EQ(spx->Value(), 4.0);

    SetUpNumber(0.0, 10.0, 0.0, 0, 3.0);
    spins.clear();
    PressArrow(up);
    PressArrow(down);
    // Increment 0 makes both presses steps of nothing: Value stays 3, Spin is still raised twice,
    // and no message is shown.
    EXPECT_EQ(spx->Value(), 3.0);
    EXPECT_EQ(spins.count(), 2);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(Spinex1Test, ArrowPressCommitsTypedTextFirst)
{
    SetUpNumber(0.0, 10.0, 0.5, 1, 1.0);
    QTest::mouseClick(Field(), Qt::LeftButton);
    QTest::keyClicks(Field(), L("3.0"));
    PressArrow(2);
    // The press first commits the typed "3.0", then steps by 0.5 to 3.5, not from the old Value of
    // 1.0.
    EXPECT_EQ(spx->Value(), 3.5);
    EXPECT_TRUE(Field()->hasFocus()) << "the arrows never keep the focus";
}

TEST_P(Spinex1Test, OnlyTheLeftButtonStepsTheArrows)
{
    SetUpNumber(0.0, 10.0, 1.0, 0, 4.0);
    QSignalSpy spins(spx, &Spinex1::Spin);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        // Both halves are tried with the right and middle buttons; none of these presses may step
        // or raise Spin.
        QTest::mouseClick(Arrows(), button, {}, QPoint(Arrows()->width() / 2, 2));
        QTest::mouseClick(Arrows(), button, {}, QPoint(Arrows()->width() / 2, Arrows()->height() - 2));
    }
    EXPECT_EQ(spx->Value(), 4.0);
    EXPECT_EQ(spins.count(), 0);
    PressArrow(2);
    EXPECT_EQ(spx->Value(), 5.0);
    EXPECT_EQ(spins.count(), 1);
}

TEST_P(Spinex1Test, ArrowPressWhileTheFieldHasTheFocusCommitsTheShownNumberFirst)
{
    // The press passes the focus through the arrows and back, so the field is left.
    SetUpNumber(0.0, 10.0, 0.05, 2, 7.836);
    PressArrow(2); // the focus comes into the field: nothing committed
    // From outside, the press steps the stored 7.836 by 0.05 to 7.886, shown as "7.89", and leaves
    // the focus in the field.
    EXPECT_NEAR(spx->Value(), 7.886, 1e-12);
    EXPECT_EQ(spx->Text(), L("7.89"));
    ASSERT_TRUE(Field()->hasFocus());
    QSignalSpy validates(spx, &Spinex1::Validate);
    QSignalSpy lost(spx, &Spinex1::LostFocus);
    PressArrow(2); // 7.89 committed, then stepped
    // Now the field is left for the arrows, so the shown "7.89" is committed first through
    // Validate, then stepped to 7.94. The focus returns to the field, so LostFocus never fires.
    EXPECT_NEAR(spx->Value(), 7.94, 1e-12);
    EXPECT_EQ(spx->Text(), L("7.94"));
    EXPECT_EQ(validates.count(), 1);
    EXPECT_EQ(lost.count(), 0) << "the focus stays inside the control";
}

// --- Locked and Enabled -----------------------------------------------------------

TEST_P(Spinex1Test, LockedRefusesTypingButTheArrowsStillStep)
{
    SetUpNumber(0.0, 10.0, 1.0, 0, 4.0);
    spx->SetLocked(true);
    QSignalSpy spins(spx, &Spinex1::Spin);
    QTest::mouseClick(Field(), Qt::LeftButton);
    QTest::keyClicks(Field(), QStringLiteral("9"));
    // With Locked set, the typed "9" is refused and the field still shows "4", yet the arrows
    // change Value and the text.
    EXPECT_EQ(spx->Text(), QStringLiteral("4"));
    PressArrow(2);
    EXPECT_EQ(spx->Value(), 5.0);
    EXPECT_EQ(spx->Text(), QStringLiteral("5"));
    EXPECT_EQ(spins.count(), 1);
}

TEST_P(Spinex1Test, SelectionShowsOnlyWhileTheFieldHasTheFocus)
{
    SetUpNumber(0.0, 100.0, 1.0, 0, 88.0);
    ASSERT_TRUE(Field()->hasSelectedText());
    // The colour to look for is the active highlight colour of the palette the field would use.
    const QColor highlight = QApplication::palette(Field()).color(QPalette::Active, QPalette::Highlight);
    // Scans every pixel of a grab of the field for the highlight colour, so it tests what is
    // drawn, not the selection state.
    auto showsHighlight = [&] {
        const QImage shot = Field()->grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == highlight)
                    return true;
        return false;
    };
    EXPECT_FALSE(showsHighlight());
    QTest::mouseClick(Field(), Qt::LeftButton);
    ASSERT_TRUE(Field()->hasFocus());
    EXPECT_TRUE(showsHighlight());
    QTest::keyClick(Field(), Qt::Key_Tab);
    EXPECT_TRUE(Field()->hasSelectedText());
    // The selection itself outlives the lost focus; only its highlight disappears.
    EXPECT_FALSE(showsHighlight());
}

TEST_P(Spinex1Test, OnlyTheFieldWithTheFocusShowsATextCursor)
{
    // A second control beside the first; the first gets the focus, then both are refilled
    // and edited the way a window fills its page.
    auto* second = new Spinex1;
    host->layout()->addWidget(second);
    second->setFixedSize(100, 20);
    second->CreateSettings();
    SetUpNumber(0.0, 100.0, 1.0, 2, 12.5);
    // Pending layout and paint events run before any grab, so the pictures match what is on
    // screen.
    QApplication::processEvents();
    // The cursor is what the field paints only while it is editable: a read-only field
    // never draws one, so any difference between the two pictures is the cursor.
    auto paintsCursor = [](QLineEdit* field) {
        const QImage editable = field->grab().toImage();
        field->setReadOnly(true);
        const QImage readOnly = field->grab().toImage();
        field->setReadOnly(false);
        return editable != readOnly;
    };
    QTest::mouseClick(Field(), Qt::LeftButton);
    ASSERT_TRUE(Field()->hasFocus());
    QTest::keyClick(Field(), Qt::Key_End);
    // Checks the check: at the end of the focused text, a cursor must be found.
    EXPECT_TRUE(paintsCursor(Field())); // the check sees a cursor where there is one
    for (int round = 0; round < 2; ++round) {
        // Each round changes both controls from code, as a page refresh would, and the focus must
        // stay in the first field. Neither the second field nor `other` may draw a cursor.
        spx->SetValue(3.25 + round);
        second->SetValue(7.5 + round);
        second->SetText(QStringLiteral("8"));
        QApplication::processEvents();
        EXPECT_TRUE(Field()->hasFocus());
        EXPECT_FALSE(second->TextField()->hasFocus());
        EXPECT_FALSE(paintsCursor(second->TextField())) << round;
        EXPECT_FALSE(paintsCursor(other)) << round;
    }
    // The focus moves on: the cursor goes with it.
    QTest::mouseClick(second->TextField(), Qt::LeftButton);
    ASSERT_TRUE(second->TextField()->hasFocus());
    QTest::keyClick(second->TextField(), Qt::Key_End);
    spx->SetValue(1.0);
    QApplication::processEvents();
    // After the click into the second field, it shows the cursor and the first field no longer
    // does, even though SetValue just changed the first field.
    EXPECT_TRUE(paintsCursor(second->TextField()));
    EXPECT_FALSE(paintsCursor(Field()));
}

TEST_P(Spinex1Test, DisabledTakesNoInputAndKeepsItsColours)
{
    SetUpNumber(0.0, 10.0, 1.0, 0, 4.0);
    // In 0x00BBGGRR, 0x0000FFFF has red and green at FF and blue at 00, which is why the probe
    // expects QColor(255, 255, 0).
    spx->SetBackColor(0x0000FFFFu); // yellow, as 0x00BBGGRR
    const QPoint probe(Field()->width() / 4, Field()->height() / 2);
    const QColor enabledPixel = Field()->grab().toImage().pixelColor(probe);
    EXPECT_EQ(enabledPixel, QColor(255, 255, 0));

    spx->SetEnabled(false);
    EXPECT_FALSE(spx->Enabled());
    // Disabled keeps the enabled look: the same background pixel, and a disabled text colour equal
    // to the active one.
    EXPECT_EQ(Field()->grab().toImage().pixelColor(probe), enabledPixel);
    EXPECT_EQ(Field()->palette().color(QPalette::Disabled, QPalette::Text),
              Field()->palette().color(QPalette::Active, QPalette::Text));

    QSignalSpy spins(spx, &Spinex1::Spin);
    // While disabled, an arrow press, a click and typing change nothing, and the field never gets
    // the focus.
    PressArrow(2);
    QTest::mouseClick(Field(), Qt::LeftButton);
    QTest::keyClicks(Field(), QStringLiteral("9"));
    EXPECT_EQ(spins.count(), 0);
    EXPECT_EQ(spx->Value(), 4.0);
    EXPECT_EQ(spx->Text(), QStringLiteral("4"));
    EXPECT_FALSE(Field()->hasFocus());

    spx->SetEnabled(true);
    PressArrow(2);
    EXPECT_EQ(spx->Value(), 5.0);
}

// --- Layout ---------------------------------------------------------------------------

TEST_P(Spinex1Test, LayoutKeepsTheSmallestSizeAndPutsTheArrowsRight)
{
    Spinex1 box;
    box.CreateSettings();
    box.show();
    // Asking for 200x100 twips is below the smallest size, so the box stays at 360x285 twips,
    // converted to pixels.
    box.resize(200 / Spinex1::TwipsPerPixel, 100 / Spinex1::TwipsPerPixel);
    EXPECT_EQ(box.size(), QSize(360 / Spinex1::TwipsPerPixel, 285 / Spinex1::TwipsPerPixel));

    box.resize(90, 24);
    // At 90x24 the arrows take the rightmost 16 pixels at full height, and the field takes the
    // other 74.
    EXPECT_EQ(box.ArrowButtons()->geometry(), QRect(90 - 16, 0, 16, 24));
    EXPECT_EQ(box.TextField()->geometry(), QRect(0, 0, 90 - 16, 24));

    box.SetSpinButtonVisible(false);
    EXPECT_FALSE(box.ArrowButtons()->isVisibleTo(&box));
    // With the arrows hidden, the field spans the whole width, now and after the next resize.
    EXPECT_EQ(box.TextField()->width(), 90);
    box.resize(120, 24);
    EXPECT_EQ(box.TextField()->width(), 120);

    box.SetFontSize(40.0f);
    // A 40-point font leaves both the box and the field at 24 pixels high.
    EXPECT_EQ(box.size(), QSize(120, 24));
    EXPECT_EQ(box.TextField()->height(), 24);
}

// --- Stored settings ----------------------------------------------------------------

TEST_P(Spinex1Test, EmptyBagGivesTheReadDefaults)
{
    Spinex1 box;
    int reads = 0;
    // ReadProperties is raised exactly once per read, even for an empty bag.
    QObject::connect(&box, &Spinex1::ReadProperties, [&](const QVariantMap&) { ++reads; });
    ASSERT_TRUE(box.ReadSettings(QVariantMap()));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(box.Value(), 0.0);
    EXPECT_EQ(box.Min(), -99999999.0);
    EXPECT_EQ(box.Max(), 99999999.0);
    EXPECT_EQ(box.Increment(), 0.0);
    EXPECT_EQ(box.DecimalPlaces(), 0);
    EXPECT_FALSE(box.Signed());
    EXPECT_TRUE(box.SpinButtonVisible());
    EXPECT_TRUE(box.ArrowButtons()->isVisibleTo(&box));
    // The default Value 0 with no decimals shows "0", fully selected, so SelLength is 1.
    EXPECT_EQ(box.Text(), QStringLiteral("0"));
    EXPECT_EQ(box.SelLength(), 1);
    EXPECT_FLOAT_EQ(box.FontSize(), 8.25f);
    EXPECT_EQ(box.FontName(), QStringLiteral("MS Sans serif"));
    EXPECT_EQ(box.BackColor(), Spinex1::SystemWindowBackground);
    EXPECT_EQ(box.LinkTimeout(), 50);
    EXPECT_EQ(box.Appearance(), 1);
}

TEST_P(Spinex1Test, KeysMatchWithoutRegardToCase)
{
    const char* keys[] = {"Value", "Min", "Max", "Increment", "DecimalPlaces", "Signed", "SpinVisible"};
    const QVariant values[] = {7.3, 1.0, 50.0, 0.1, 2, true, false};
    QVariantMap asWritten;
    QVariantMap lower;
    // The same seven keys are stored once as written and once in lowercase, and both boxes must
    // end up in the same state.
    for (int i = 0; i < 7; ++i) {
        asWritten.insert(QString::fromLatin1(keys[i]), values[i]);
        lower.insert(QString::fromLatin1(keys[i]).toLower(), values[i]);
    }
    Spinex1 a;
    Spinex1 b;
    ASSERT_TRUE(a.ReadSettings(asWritten));
    ASSERT_TRUE(b.ReadSettings(lower));
    for (Spinex1* box : {&a, &b}) {
        EXPECT_EQ(box->Value(), 7.3);
        EXPECT_EQ(box->Min(), 1.0);
        EXPECT_EQ(box->Max(), 50.0);
        EXPECT_EQ(box->Increment(), 0.1);
        EXPECT_TRUE(box->Signed());
        EXPECT_FALSE(box->SpinButtonVisible());
        // Signed with two decimals and Value 7.3 gives "+7.30" in both boxes.
        EXPECT_EQ(box->Text(), L("+7.30"));
    }
}

TEST_P(Spinex1Test, BagEdgeCases)
{
    {
        Spinex1 box;
        box.resize(90, 24);
        box.show();
        // Lowercase keys for decimals and arrow visibility take effect on a shown box, including
        // the relayout that gives the field the full width of 90.
        ASSERT_TRUE(box.ReadSettings({{QStringLiteral("decimalplaces"), 2}, {QStringLiteral("spinvisible"), false}}));
        EXPECT_EQ(box.Text(), L("0.00"));
        EXPECT_FALSE(box.ArrowButtons()->isVisibleTo(&box));
        EXPECT_EQ(box.TextField()->width(), 90);
    }
    {
        // Min above Max and a Value outside both are taken as stored, silently.
        Spinex1 box;
        ASSERT_TRUE(box.ReadSettings(
            {{QStringLiteral("Min"), 5}, {QStringLiteral("Max"), 2}, {QStringLiteral("Value"), 9}}));
        EXPECT_EQ(box.Min(), 5.0);
        EXPECT_EQ(box.Max(), 2.0);
        EXPECT_EQ(box.Text(), QStringLiteral("9"));
    }
    {
        Spinex1 box;
        ASSERT_TRUE(box.ReadSettings({{QStringLiteral("Text"), QStringLiteral("7.8")},
                                      {QStringLiteral("Value"), 7.3},
                                      {QStringLiteral("DecimalPlaces"), 2}}));
        // The stored Text "7.8" does not win: the text shown is Value 7.3 formatted with two
        // decimals.
        EXPECT_EQ(box.Text(), L("7.30"));
    }
    {
        Spinex1 box;
        ASSERT_TRUE(box.ReadSettings({{QStringLiteral("DecimalPlaces"), -3}, {QStringLiteral("Value"), 2.6}}));
        EXPECT_EQ(box.DecimalPlaces(), 0);
        // -3 decimals reads back as 0, so 2.6 is shown rounded as "3".
        EXPECT_EQ(box.Text(), QStringLiteral("3"));
    }
    {
        // A 16-bit integer stored for a Double key is converted.
        Spinex1 box;
        ASSERT_TRUE(box.ReadSettings({{QStringLiteral("VALUE"), QVariant::fromValue<short>(4)}}));
        EXPECT_EQ(box.Value(), 4.0);
    }
    // None of these odd but accepted bags may beep or show a message.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(beeps, 0);
}

TEST_P(Spinex1Test, WrongTypeStopsReadingAtThatKey)
{
    struct Case
    {
        const char* key;
        QVariant value;
    };
    // Each case is a value Min, Text, SelStart or MousePointer refuses: a string, NaN or a list
    // for Min, a list for Text, a word for SelStart, and both 70000 and 50 for MousePointer.
    const Case cases[] = {{"Min", QStringLiteral("abc")},
                          {"Min", std::numeric_limits<double>::quiet_NaN()},
                          {"Min", QVariantList{1, 2}},
                          {"Text", QVariantList{1}},
                          {"SelStart", QStringLiteral("one")},
                          {"MousePointer", 70000},
                          {"MousePointer", 50}};
    for (const Case& c : cases) {
        Spinex1 box;
        QString error;
        QVariantMap bag{{QStringLiteral("Value"), 3.0}, {QStringLiteral("Max"), 50.0}};
        bag.insert(QString::fromLatin1(c.key), c.value);
        EXPECT_FALSE(box.ReadSettings(bag, &error)) << c.key;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.key))) << error.toStdString();
        // Value 3 from the bag is taken while Max stays at its default, so the read stops at the
        // bad key: Value is read before every key tested here, and Max is read after.
        EXPECT_EQ(box.Value(), 3.0) << "keys before it are applied";
        EXPECT_EQ(box.Max(), 99999999.0) << "keys after it are not";
    }
    Spinex1 box;
    // Infinity for Value is refused as well, and Value stays at its default of 0.
    EXPECT_FALSE(box.ReadSettings({{QStringLiteral("Value"), std::numeric_limits<double>::infinity()}}));
    EXPECT_EQ(box.Value(), 0.0);
}

TEST_P(Spinex1Test, WriteLeavesOutDefaultsAndReadsBackTheSame)
{
    Spinex1 source;
    source.CreateSettings();
    QVariantMap bag;
    int writes = 0;
    QObject::connect(&source, &Spinex1::WriteProperties, [&](QVariantMap&) { ++writes; });
    source.WriteSettings(bag);
    EXPECT_EQ(writes, 1);
    // A fresh control writes no key whose value equals its read default, but it always writes its
    // font size and name.
    for (const char* key : {"Value", "Enabled", "SpinVisible", "Min", "Max", "Increment"})
        EXPECT_FALSE(bag.contains(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(bag.contains(QStringLiteral("FontSize")));
    EXPECT_TRUE(bag.contains(QStringLiteral("FontName")));

    source.SetMin(-5.0);
    source.SetMax(20.0);
    source.SetIncrement(0.25);
    source.SetDecimalPlaces(2);
    source.SetSigned(true);
    source.SetValue(12.5);
    source.SetSpinButtonVisible(false);
    source.SetLocked(true);
    source.SetBackColor(0x00112233u);
    source.SetAlignment(1);
    source.SetToolTipText(QStringLiteral("radius"));
    source.SetEnabled(false);
    bag.clear();
    // The same bag is reused after clear(), so the keys left out above cannot mask the round trip.
    source.WriteSettings(bag);

    Spinex1 copy;
    ASSERT_TRUE(copy.ReadSettings(bag));
    EXPECT_EQ(copy.Min(), -5.0);
    EXPECT_EQ(copy.Max(), 20.0);
    EXPECT_EQ(copy.Increment(), 0.25);
    EXPECT_EQ(copy.Value(), 12.5);
    EXPECT_EQ(copy.Text(), L("+12.50"));
    EXPECT_FALSE(copy.SpinButtonVisible());
    EXPECT_TRUE(copy.Locked());
    EXPECT_EQ(copy.BackColor(), 0x00112233u);
    EXPECT_EQ(copy.Alignment(), 1);
    EXPECT_EQ(copy.ToolTipText(), QStringLiteral("radius"));
    // Enabled false and Locked true survive the write and read, along with the limits, the sign
    // and the format.
    EXPECT_FALSE(copy.Enabled());
    EXPECT_EQ(copy.FontName(), source.FontName());
    EXPECT_FLOAT_EQ(copy.FontSize(), source.FontSize());
}

TEST_P(Spinex1Test, WritingReplacesKeysStoredInAnotherCase)
{
    // A bag as stored windows hold it, written over with the field's current settings.
    QVariantMap bag{{QStringLiteral("value"), 3.0},
                    {QStringLiteral("decimalplaces"), 1},
                    {QStringLiteral("spinvisible"), false}};
    ASSERT_TRUE(spx->ReadSettings(bag));
    TypeAndLeave(L("7.5"));
    ASSERT_EQ(spx->Value(), 7.5);
    spx->SetSpinButtonVisible(true);
    // Writing into the old bag must drop the lowercase keys it replaces; otherwise the copy could
    // read the stale "value" 3 or "spinvisible" false.
    spx->WriteSettings(bag);
    for (const char* key : {"value", "spinvisible"})
        EXPECT_FALSE(bag.contains(QString::fromLatin1(key))) << key;

    Spinex1 copy;
    ASSERT_TRUE(copy.ReadSettings(bag));
    EXPECT_EQ(copy.Value(), 7.5);
    EXPECT_EQ(copy.DecimalPlaces(), 1);
    EXPECT_TRUE(copy.SpinButtonVisible());
    EXPECT_EQ(copy.Text(), L("7.5"));
}

// --- Pass-through members ------------------------------------------------------------

TEST_P(Spinex1Test, PassThroughMembers)
{
    QSignalSpy notices(spx, &Spinex1::PropertyChanged);
    // Values outside each setter's range are refused with false and no PropertyChanged.
    EXPECT_FALSE(spx->SetBorderStyle(2));
    EXPECT_FALSE(spx->SetAlignment(3));
    EXPECT_FALSE(spx->SetSelStart(-1));
    EXPECT_EQ(notices.count(), 0) << "a refused value sends no notice";

    spx->SetToolTipText(QStringLiteral("step 0.25"));
    EXPECT_EQ(spx->ToolTipText(), QStringLiteral("step 0.25"));
    // ToolTipText is stored, but it is not put on the control or on its field as a Qt tool tip.
    EXPECT_TRUE(spx->toolTip().isEmpty());
    EXPECT_TRUE(spx->TextField()->toolTip().isEmpty());
    EXPECT_EQ(spx->TextWidth(QString()), 0.0f);
    EXPECT_EQ(spx->TextHeight(QString(200, QLatin1Char('W'))), 0.0f);

    spx->SetText(QStringLiteral("12345"));
    ASSERT_TRUE(spx->SetSelStart(1));
    ASSERT_TRUE(spx->SetSelLength(3));
    // Over "12345", start 1 and length 3 select "234". Replacing that selection with "x" leaves
    // "1x5".
    EXPECT_EQ(spx->SelText(), QStringLiteral("234"));
    spx->SetSelText(QStringLiteral("x"));
    EXPECT_EQ(spx->Text(), QStringLiteral("1x5"));
    // The first notice names ToolTipText, since the three refused setters above sent none.
    EXPECT_EQ(notices.at(0).at(0).toString(), QStringLiteral("ToolTipText"));
}

INSTANTIATE_TEST_SUITE_P(Locales, Spinex1Test, ::testing::Values("en_US", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Drops the underscore, so the instances are named enUS and deDE,
                             // because parameter names may hold only letters and digits.
                             return QString::fromLatin1(info.param).remove(QLatin1Char('_')).toStdString();
                         });

} // namespace
