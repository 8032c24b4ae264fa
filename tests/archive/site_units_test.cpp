// The pieces of the archive's web site that decide what a log's text can
// do on a page: the escaping of texts into markup and into the filter
// page's script strings, and the names of the pages (ids of the program's
// own, never a log's text) with the relative way back to the site's folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "archive/html_text.h"
#include "archive/site_paths.h"
#include "platform/cp932_utf8_table.h"
#include "support/case_name.h"
#include "support/utf8_literals.h"

namespace {

struct EscapeCase {
  std::string name;
  std::string utf8;
  std::string markup;  // what AppendEscaped makes of it
  std::string script;  // what AppendScriptString makes of it
};

// GoogleTest prints a failing parameter through this overload, found by the type's namespace; the
// name is easier to read than the control bytes of some cases.
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class SiteEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(SiteEscapeTest, ATextOfALogBecomesTextInMarkupAndInAScriptString) {
  const EscapeCase& c = GetParam();
  // Starts from a text that is not empty, so a function that overwrote its target instead of
  // appending would fail.
  std::string markup = "<pre>";
  AppendEscaped(markup, c.utf8);
  EXPECT_EQ(markup, "<pre>" + c.markup);
  std::string script;
  AppendScriptString(script, c.utf8);
  EXPECT_EQ(script, c.script);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SiteEscapeTest,
    ::testing::Values(
        EscapeCase{"Japanese", Utf8(u8"今日は雪でした。"), Utf8(u8"今日は雪でした。"), Utf8(u8"今日は雪でした。")},
        EscapeCase{"Script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
                   "\\u003cscript>alert(1)\\u003c/script>"},
        EscapeCase{"AttributeBreakout", "\"><img src=x onerror='alert(2)'>",
                   "&quot;&gt;&lt;img src=x onerror=&#39;alert(2)&#39;&gt;",
                   "\\\">\\u003cimg src=x onerror='alert(2)'>"},
        EscapeCase{"References", "&#60; &lt; &amp;", "&amp;#60; &amp;lt; &amp;amp;", "&#60; &lt; &amp;"},
        EscapeCase{"ControlBytes", std::string("a\0b\x1b[2J\x07\x7f", 9), "a^@b^[[2J^G^?",
                   "a\\u0000b\\u001b[2J\\u0007\\u007f"},
        EscapeCase{"LineFeedAndTabStay", "a\tb\nc", "a\tb\nc", "a\\u0009b\\u000ac"},
        EscapeCase{"BackslashInAScript", "C:\\TEMP\\", "C:\\TEMP\\", "C:\\\\TEMP\\\\"},
        EscapeCase{"ScriptEndInAScript", "</script><script>x()", "&lt;/script&gt;&lt;script&gt;x()",
                   "\\u003c/script>\\u003cscript>x()"}),
    [](const auto& instance) { return CaseName(instance.param.name); });

// Tag adds its text as it stands, so it must be given the program's own markup and not a log's
// text. Say converts from CP932 and escapes, Show escapes UTF-8, and ScriptString also adds the
// quotes around the string.
TEST(SiteEscapeTest, TheProgramsWordsAreConvertedAndEscapedTheArchivesTextsEscaped) {
  Cp932Utf8Table words;
  HtmlText text(words);
  text.Tag("<p>").Say("題名 <なし>").Tag("</p>").Show("<b>").ScriptString("\"q\"").Number(-12);
  EXPECT_EQ(text.text(), "<p>" + Utf8(u8"題名 &lt;なし&gt;") + "</p>&lt;b&gt;\"\\\"q\\\"\"-12");
}

struct PathCase {
  std::string name;
  std::string path;
  std::string up;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.path; }

class SitePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(SitePathTest, EveryPageIsNamedByIdsAndReachesTheSitesFolderRelatively) {
  // Names keep to lower-case letters, digits and three signs, so they need no escaping in a link
  // or on a file system.
  EXPECT_EQ(GetParam().path.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-./"), std::string::npos);
  // One step up for each folder in the path: none for the index, one for b/7.html, two for
  // a/199612/42.html.
  EXPECT_EQ(site_path::UpFrom(GetParam().path), GetParam().up);
}

// 6811723520 is more than 32 bits hold, so an id cut short on the way into a name would show.
INSTANTIATE_TEST_SUITE_P(
    Pages, SitePathTest,
    ::testing::Values(PathCase{"Index", std::string(site_path::kIndex), ""},
                      PathCase{"Board", site_path::Board(7), "../"},
                      PathCase{"BoardPage", site_path::BoardPage(7, 3), "../"},
                      PathCase{"Thread", site_path::Thread(6811723520), "../"},
                      PathCase{"Article", site_path::Article(199612, 6811723520), "../../"},
                      PathCase{"ArticleWithoutDate", site_path::Article(0, 5), "../../"},
                      PathCase{"Month", site_path::Month(199612), "../"},
                      PathCase{"Handle", site_path::Handle(12), "../"},
                      PathCase{"List", site_path::List(0), "../"}),
    [](const auto& instance) { return CaseName(instance.param.name); });

// These names are links between pages and are read back by the sweep, so a change here has to be
// made in NumberOfName and MonthOfName too. Month 0 stands for articles without a date and is
// written nodate.
TEST(SitePathTest, ThePagesOfEachKindHaveTheirOwnNames) {
  EXPECT_EQ(site_path::Board(7), "b/7.html");
  EXPECT_EQ(site_path::BoardPage(7, 3), "b/7-3.html");
  EXPECT_EQ(site_path::Thread(42), "t/42.html");
  EXPECT_EQ(site_path::Article(199612, 42), "a/199612/42.html");
  EXPECT_EQ(site_path::Article(0, 42), "a/nodate/42.html");
  EXPECT_EQ(site_path::Month(199304), "m/199304.html");
  EXPECT_EQ(site_path::Month(0), "m/nodate.html");
  EXPECT_EQ(site_path::Handle(12), "h/12.html");
  EXPECT_EQ(site_path::List(199612), "f/199612.js");
}

// The sweep of a site's folder takes away only names the site could have
// written: these tell them from others.
TEST(SitePathTest, OnlyTheSitesOwnNamesAreReadBack) {
  using site_path::MonthOfName;
  using site_path::NumberOfName;
  // A number is read back just in the form it is written: 0 itself is good, but a leading zero, a
  // sign or anything after the suffix is not.
  EXPECT_EQ(NumberOfName("123.html", ".html"), std::optional<std::int64_t>(123));
  EXPECT_EQ(NumberOfName("0.html", ".html"), std::optional<std::int64_t>(0));
  // The name with 19 digits is refused although its value would still fit into 64 bits, so the
  // length is limited below that.
  for (const char* other : {"0123.html", "12a.html", ".html", "123.htm", "123.html~", "-1.html",
                            "1234567890123456789.html", "index.html"}) {
    EXPECT_EQ(NumberOfName(other, ".html"), std::nullopt) << other;
  }
  EXPECT_EQ(MonthOfName("199612"), std::optional<int>(199612));
  // 0 is a real answer here, the folder without a date; a foreign name gives nullopt, and callers
  // must keep the two apart.
  EXPECT_EQ(MonthOfName("nodate"), std::optional<int>(0));
  // Months 13 and 00 are refused, as are five and seven digits.
  for (const char* other : {"199613", "199600", "19961", "1996120", "notes"}) {
    EXPECT_EQ(MonthOfName(other), std::nullopt) << other;
  }
  EXPECT_EQ(site_path::MonthName(0), "nodate");
  EXPECT_EQ(site_path::MonthName(199304), "199304");
}

}  // namespace
