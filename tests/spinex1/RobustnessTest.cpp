// Odd stored settings: a read either applies the bag or stops with the key named; the field
// never shows or keeps a NaN or infinity, and what it then writes reads back.
#include "spinex1/Spinex1.h"

#include <QFont>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

const char* const Keys[] = {"BackColor", "ForeColor", "Enabled", "Font", "BorderStyle", "WhatsThisHelpID", "Value",
                            "ToolTipText", "Text", "SelText", "SelStart", "SelLength", "RightToLeft", "PasswordChar",
                            "MousePointer", "MouseIcon", "Min", "Max", "Locked", "LinkTopic", "LinkTimeout",
                            "LinkMode", "LinkItem", "FontUnderline", "FontStrikethru", "FontSize", "FontName",
                            "FontItalic", "FontBold", "SpinVisible", "FillStyle", "Appearance", "Alignment",
                            "Increment", "DecimalPlaces", "Signed"};

QVariant OddValue(std::mt19937& rng)
{
    const double inf = std::numeric_limits<double>::infinity();
    switch (rng() % 16) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return rng() % 2 ? inf : -inf;
    case 2: return rng() % 2 ? 1e308 : -1e308;
    case 3: return QVariant::fromValue<qint64>(rng() % 2 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
    case 4: return static_cast<int>(rng()) - 1000;
    case 5: return QStringLiteral("1e999");
    case 6: return QString(100000, QLatin1Char('9'));
    case 7: return QByteArray("\xff\xfe\x80\x00\x31", 5);
    case 8: return QStringLiteral("nan");
    case 9: return QVariant();
    case 10: return QVariantList{1, 2};
    case 11: return rng() % 2 == 0;
    case 12: return QStringLiteral("Liberation Sans,-1,99999999,5,700,0,0,0,0,0");
    case 13: return static_cast<double>(std::numeric_limits<float>::max()) * 4;
    case 14: return QString();
    default: return static_cast<double>(static_cast<int>(rng() % 2001) - 1000) / 8;
    }
}

bool NoNonFiniteText(const QString& s)
{
    const QString l = s.toLower();
    return !l.contains(QLatin1String("nan")) && !l.contains(QLatin1String("inf"));
}

} // namespace

TEST(Robustness, OddSettingsBagsNeverCrash)
{
    // A fixed seed, so every run builds the same 300 bags and a failing bag number from the trace
    // repeats.
    std::mt19937 rng(7707);
    for (int k = 0; k < 300; ++k) {
        QVariantMap bag;
        // One to six entries per bag; a repeated key replaces its earlier value, while keys
        // differing only in case stay as separate entries.
        const int entries = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < entries; ++e) {
            // About one key in three is lowercased, so the read is tried on names in any case.
            QString key = QString::fromLatin1(Keys[rng() % std::size(Keys)]);
            if (rng() % 3 == 0)
                key = key.toLower();
            bag.insert(key, OddValue(rng));
        }
        // Copy taken before the read, so the later comparison checks that ReadSettings leaves the
        // caller's map as it was.
        const QVariantMap stored = bag;
        SCOPED_TRACE(k);
        Spinex1 box;
        QString error;
        // A refused bag is not a failure; only the error's wording is checked.
        if (!box.ReadSettings(bag, &error)) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Invalid property value for"))) << error.toStdString();
        }
        EXPECT_TRUE(bag == stored);
        // Even after a refused or odd bag, the four numeric properties must hold finite values.
        for (double v : {box.Value(), box.Min(), box.Max(), box.Increment()})
            EXPECT_TRUE(std::isfinite(v));
        // A stored text is shown as it is; otherwise the field shows the number.
        bool storedText = false;
        // A key counts as a stored text when it equals "Text" or "SelText" ignoring case.
        for (auto it = bag.cbegin(); it != bag.cend(); ++it)
            storedText = storedText || it.key().compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0 ||
                         it.key().compare(QLatin1String("SelText"), Qt::CaseInsensitive) == 0;
        if (!storedText) {
            EXPECT_TRUE(NoNonFiniteText(box.TextField()->text())) << box.TextField()->text().left(80).toStdString();
        }
        // Whatever was taken is written so that it reads back.
        QVariantMap written;
        box.WriteSettings(written);
        // A fresh box reads what the first wrote; it must take it without error.
        Spinex1 again;
        QString againError;
        EXPECT_TRUE(again.ReadSettings(written, &againError)) << againError.toStdString();
    }
}

TEST(Robustness, StoredFontOfUnusableSizeIsRefused)
{
    // A pixel-sized font, one of 4096 points and one of 2048 points; each is tried both as a QFont
    // and as its string form.
    QFont pixelSized(QStringLiteral("Liberation Sans"));
    pixelSized.setPixelSize(500000);
    QFont huge(QStringLiteral("Liberation Sans"));
    huge.setPointSizeF(4096);
    QFont usable(QStringLiteral("Liberation Sans"));
    usable.setPointSizeF(2048);
    const std::vector<std::pair<QVariant, bool>> cases = {
        {pixelSized, false}, {huge, false}, {pixelSized.toString(), false}, {huge.toString(), false},
        {usable, true}, {usable.toString(), true}};
    for (const auto& [font, taken] : cases) {
        SCOPED_TRACE(font.toString().toStdString());
        Spinex1 box;
        QString error;
        // The bag holds only the font, and the return must match the expected taken flag.
        EXPECT_EQ(box.ReadSettings({{QStringLiteral("Font"), font}}, &error), taken);
        if (taken) {
            // An accepted font must also survive a write and a fresh read.
            QVariantMap written;
            box.WriteSettings(written);
            Spinex1 again;
            EXPECT_TRUE(again.ReadSettings(written));
        } else {
            // After a refused font, the box keeps a usable size within (0, 2048] points.
            EXPECT_EQ(error, QStringLiteral("Invalid property value for \"Font\"."));
            EXPECT_GT(box.FontSize(), 0.0f);
            EXPECT_LE(box.FontSize(), 2048.0f);
        }
    }
}
