/*
 * Checks the exchange XML helpers. It covers number forms that do not follow the locale, escaping
 * of six characters, document bytes in Windows-1252, and the order of the patient tag. It also
 * covers the exam, lens and patient readers: how they class values, cut them to width, and fail
 * strictly with the failing attribute's name as the error.
 */
#include "exchange/ExchangeXml.h"

#include "ScopedLocale.h"
#include "common/NumberFormat.h"

#include <QLocale>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace {

class LocaleTest : public ::testing::TestWithParam<const char*>
{
protected:
    // The ScopedLocale lives in an optional, so it is built after GetParam is available and
    // destroyed in TearDown before the next test.
    void SetUp() override { m_locale.emplace(GetParam()); }
    void TearDown() override { m_locale.reset(); }
    std::optional<ScopedLocale> m_locale;
};

TEST_P(LocaleTest, ValueFormsDoNotFollowTheLocale)
{
    struct Case
    {
        double v;
        const char* fixed;
        const char* general;
    };
    // The fixed form puts a blank before non-negative values, drops the zero before the point
    // (-0.25 gives "-.25"), and writes tiny values in exponent form; the general form has no
    // blank.
    for (const Case& c : {Case{0, " 0", "0"}, Case{11.8, " 11.8", "11.8"}, Case{-0.25, "-.25", "-0.25"},
                          Case{180, " 180", "180"}, Case{7.8, " 7.8", "7.8"}, Case{0.00001, " 1E-05", "1E-05"}}) {
        EXPECT_EQ(StrNumber(c.v), c.fixed) << c.v;
        EXPECT_EQ(GeneralNumber(c.v), c.general) << c.v;
        double back = 0;
        // The fixed form, leading blank included, reads back to the same value.
        ASSERT_TRUE(ReadExchangeReal(c.fixed, back));
        EXPECT_DOUBLE_EQ(back, c.v);
    }
    LensRecord lens;
    lens.back_surface.r(1) = 7.8;
    // Lens attributes use the general form: "7.8" with no blank.
    EXPECT_NE(LensXmlElementOf(lens).find("r1='7.8' "), std::string::npos);
}

// de_DE uses a decimal comma, so any form that followed the locale would differ between the two
// runs.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest, ::testing::Values("C", "de_DE"));

TEST(ExchangeXmlTest, EscapingReplacesTheSixCharactersOnly)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // An ampersand is escaped even inside an existing entity, the percent sign becomes a numeric
    // reference, and tab and CRLF pass through unchanged.
    for (const Case& c : {Case{"a&b'c<d>e%f\"g", "a&amp;b&apos;c&lt;d&gt;e&#37;f&quot;g"},
                          Case{"&amp;", "&amp;amp;"}, Case{"", ""}, Case{"tab\there\r\nx", "tab\there\r\nx"}}) {
        EXPECT_EQ(XmlEscape(c.in), c.out);
    }
    // Attributes are single-quoted, followed by one blank, even when empty.
    EXPECT_EQ(XmlAttribute("strNotes", ""), "strNotes='' ");
    EXPECT_EQ(XmlAttribute("a", "O'Neil"), "a='O&apos;Neil' ");
}

TEST(ExchangeXmlTest, DocumentBytesAreWindows1252WithReferencesForTheRest)
{
    // Characters Windows-1252 holds become single bytes, others become decimal references, the
    // control byte becomes a blank, and CRLF is appended.
    EXPECT_EQ(ExchangeDocumentBytes("<p a='Ren\xC3\xA9 \xE2\x82\xAC \xCE\xA9\x01' >"),
              "<p a='Ren\xE9 \x80 &#937; ' >\r\n");
}

TEST(ExchangeXmlTest, PatientTagCarriesItsAttributesInOrder)
{
    PatientRecord p;
    p.strPatientID = "P-1";
    p.LastName = "Smith";
    p.rt_axis = 180;
    p.lt_sph_pwr = -0.25;
    Date::Make(1970, 5, 6, 0, 0, 0, p.DOB);
    const std::string tag = PatientXmlOpenTag(p);
    // Attributes come in a fixed order, with booleans as 'False' and empty strings still written.
    EXPECT_EQ(tag.rfind("<patient strPatientID='P-1' blnIsMale='False' strTitle='' ", 0), 0u);
    // The date is day first: 6 May 1970 gives '06/05/1970'.
    EXPECT_NE(tag.find("dtmDOB='06/05/1970' "), std::string::npos);
    EXPECT_NE(tag.find("dblRtAxis=' 180' "), std::string::npos);
    EXPECT_NE(tag.find("dblLtSphPwr='-.25' "), std::string::npos);
    // An opening tag only, closed by PatientXmlCloseTag.
    EXPECT_EQ(tag.substr(tag.size() - 3), "' >");
}

pugi::xml_node Parse(pugi::xml_document& doc, const std::string& xml)
{
    // A failed parse is reported, but the first child is still returned, which is then an empty
    // node.
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    return doc.first_child();
}

TEST(ExchangeXmlTest, ExamEyeIsRightOnlyForCapitalR)
{
    struct Case
    {
        const char* eye;
        bool left;
    };
    // Only a capital R means right: a lower-case r, an empty value or a missing attribute all read
    // as left.
    for (const Case& c : {Case{"eye='R'", false}, Case{"eye='L'", true}, Case{"eye='r'", true}, Case{"eye=''", true},
                          Case{"", true}}) {
        pugi::xml_document doc;
        // The reader accepts a decimal comma and a padded value, and keeps the time of the date.
        const std::string xml = std::string("<exam strTopographer='Medmont' strFileName='f.mxf' dtmDate='05/03/2026 14:07:09' ") +
                                c.eye + " dblR0Flat='7,8' dblR0Steep='7.6' dblPFlat='0.8' dblPSteep=' 0.7 ' dblFlatAxis='180' />";
        ExamRecord e;
        std::string error;
        ASSERT_TRUE(ReadExamNode(e, Parse(doc, xml), error)) << error;
        EXPECT_EQ(e.IsLeftEye, c.left) << c.eye;
        EXPECT_EQ(e.R0Flat, 7.8);
        EXPECT_EQ(e.PSteep, 0.7);
        EXPECT_EQ(e.date.hour, 14);
    }
}

TEST(ExchangeXmlTest, LensReaderClassesCutsAndStrictFailures)
{
    LensRecord src;
    src.back_surface.n = 3;
    src.back_surface.r(3) = 8.5;
    src.bvp = -2.5;
    src.comments = std::string(255, 'c');
    std::string xml = LensXmlElementOf(src);
    auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = xml.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        xml.replace(at, from.size(), to);
    };
    // The altered XML feeds the reader a comment longer than 255 characters, a side word, boolean
    // spellings other than 'False', and no r3.
    replace("comments='" + std::string(255, 'c'), "comments='" + std::string(300, 'c'));
    replace("LeftRight=' '", "LeftRight='Right'");
    replace("is_lens_ok='False'", "is_lens_ok='true'");
    replace("cd='False'", "cd='1'");
    replace("blended_junction='False'", "blended_junction='-1'");
    replace("r3='8.5' ", "");
    {
        pugi::xml_document doc;
        LensRecord l;
        std::string error;
        // The comment is cut to 255 characters and the side to "R". 'true' and '1' read as false,
        // and '-1' reads as true. The missing r3 reads as 0.
        ASSERT_TRUE(ReadLensNode(l, Parse(doc, xml), error)) << error;
        EXPECT_EQ(l.comments.Raw(), std::string(255, 'c'));
        EXPECT_EQ(l.LeftRight.Raw(), "R");
        EXPECT_FALSE(l.is_lens_ok);
        EXPECT_FALSE(l.cd);
        EXPECT_TRUE(l.front_surface.blended_junction);
        EXPECT_EQ(l.back_surface.r(3), 0);
        EXPECT_EQ(l.bvp, -2.5);
        EXPECT_EQ(l.back_surface.n, 3);
    }
    struct Bad
    {
        const char* from;
        const char* to;
        const char* error;
    };
    // A missing or non-numeric bvp, an n of 11, a negative nf, a design id beyond 32 bits, an
    // infinite tc and an unreadable date each fail, with the attribute's name as the error.
    for (const Bad& b : {Bad{"bvp='-2.5' ", "", "bvp"}, Bad{"bvp='-2.5'", "bvp='x'", "bvp"},
                         Bad{"n='3'", "n='11'", "n"}, Bad{"nf='0'", "nf='-1'", "nf"},
                         Bad{"design_id='0'", "design_id='5000000000'", "design_id"},
                         Bad{"tc='0'", "tc='inf'", "tc"}, Bad{"date_fitted='01/01/1900'", "date_fitted='soon'", "date_fitted"}}) {
        std::string bad = xml;
        const auto at = bad.find(b.from);
        ASSERT_NE(at, std::string::npos) << b.from;
        bad.replace(at, std::string(b.from).size(), b.to);
        pugi::xml_document doc;
        LensRecord l;
        std::string error;
        EXPECT_FALSE(ReadLensNode(l, Parse(doc, bad), error)) << b.from;
        EXPECT_EQ(error, b.error);
    }
}

TEST(ExchangeXmlTest, PatientLastNameGainsTheImportDayAndBadRealsFail)
{
    PatientRecord src;
    src.LastName = "Smith";
    src.Notes = "one\r\ntwo";
    src.rt_hvid = 11.8;
    const std::string xml = PatientXmlOpenTag(src) + PatientXmlCloseTag();
    pugi::xml_document doc;
    PatientRecord p;
    std::string error;
    ASSERT_TRUE(ReadPatientNode(p, Parse(doc, xml), error)) << error;
    const Date today = Date::Now();
    // The import day is joined as year-month-day without zero padding.
    EXPECT_EQ(p.LastName, "Smith " + std::to_string(today.year) + "-" + std::to_string(today.month) + "-" +
                              std::to_string(today.day));
    EXPECT_EQ(p.rt_hvid, 11.8);
    EXPECT_EQ(p.Notes, "one two"); // a line break reads back as one blank
    std::string bad = xml;
    // 17 is the length of "dblRtHVID=' 11.8'"; a second decimal point makes the value unreadable.
    bad.replace(bad.find("dblRtHVID=' 11.8'"), 17, "dblRtHVID='11.8.1'");
    pugi::xml_document doc2;
    EXPECT_FALSE(ReadPatientNode(p, Parse(doc2, bad), error));
    EXPECT_EQ(error, "dblRtHVID");
}

} // namespace
