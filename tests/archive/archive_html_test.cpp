// orben-archive html end to end: the site of the archive of every sample
// log looked at as its readers see it (Debian's headless chromium opened on
// file://, tidy, a link check over every page), a hostile post that must
// stay text, and the runs after the first, which write only the pages that
// changed and leave a site equal to one made anew.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/html_text.h"
#include "support/archive_e2e.h"
#include "support/sample_logs.h"
#include "support/screen_matcher.h"
#include "support/site_browser.h"
#include "support/utf8_literals.h"

namespace {

using ::testing::AllOf;
using ::testing::Gt;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace fs = std::filesystem;

// A text of the archive as the browser serialises it in its DOM: the text
// as the page shows it (controls as "^[") with "&", "<" and ">" as references.
std::string InDom(const std::string& utf8) {
  std::string escaped;
  // AppendEscaped turns quotes into references too. The browser reads those as plain characters
  // and, when it writes text out again, makes references of "&", "<" and ">" but not of quotes, so
  // the loop below turns the quotes back.
  AppendEscaped(escaped, utf8);
  std::string dom;
  for (std::size_t at = 0; at < escaped.size();) {
    bool replaced = false;
    // A reference that the text itself spelled out is left alone: a typed "&quot;" arrives here as
    // "&amp;quot;", where no "&" is followed by "quot;", and is copied character by character.
    // After a replacement the next candidate is tested at the new position, which may be the end
    // of the string; compare accepts that.
    for (const auto& [reference, character] : {std::pair{"&quot;", "\""}, std::pair{"&#39;", "'"}}) {
      if (escaped.compare(at, std::char_traits<char>::length(reference), reference) == 0) {
        dom += character;
        at += std::char_traits<char>::length(reference);
        replaced = true;
      }
    }
    if (!replaced) dom += escaped[at++];
  }
  return dom;
}

// Every file of the site's folder but its record, with its bytes.
std::map<std::string, std::string> SiteFiles(const std::string& site) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    if (!entry.is_regular_file()) continue;
    // Names are relative to the site's folder, so the maps of two sites in different folders can
    // be compared key by key.
    const std::string name = fs::relative(entry.path(), site).string();
    // Matching the start of the name also leaves out files SQLite may put beside its database,
    // such as a journal.
    if (name.starts_with(".orben-site.sqlite")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// Every page of `site` stands as in `anew`, a site made from scratch, and
// no other page does.
void ExpectSameSite(const std::map<std::string, std::string>& site,
                    const std::map<std::string, std::string>& anew) {
  // This loop finds pages that are missing or out of date, and the one below finds pages that
  // should have been removed.
  for (const auto& [name, bytes] : anew) {
    const auto page = site.find(name);
    EXPECT_TRUE(page != site.end() && page->second == bytes) << name << " differs from the site made anew";
  }
  for (const auto& [name, bytes] : site) EXPECT_TRUE(anew.contains(name)) << name << " is not on the site made anew";
}

// The inode of each file under its relative name. A page replaced by renaming a new file over it
// gets another inode even when its bytes are the same, so comparing two of these maps shows a
// needless write that SiteFiles cannot show. The site's record is included here, unlike in
// SiteFiles.
std::map<std::string, ino_t> Inodes(const std::string& site) {
  std::map<std::string, ino_t> inodes;
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    struct stat about {};
    if (entry.is_regular_file() && ::stat(entry.path().c_str(), &about) == 0) {
      inodes[fs::relative(entry.path(), site).string()] = about.st_ino;
    }
  }
  return inodes;
}

std::vector<std::string> HtmlPages(const std::string& site) {
  std::vector<std::string> pages;
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    if (entry.path().extension() == ".html") pages.push_back(entry.path().string());
  }
  // Directory iteration has no fixed order; sorting makes the pages come in the same order in each
  // run.
  std::sort(pages.begin(), pages.end());
  return pages;
}

// "site: ページを 3 書き、5 はそのまま、0 を消しました" of a run's counts (CP932).
std::string CountsLine(const std::string& site, int written, int kept, int removed) {
  // This is the start of the line up to the page counts; the tests append the article counts
  // themselves where they check them.
  return site + ": ページを " + std::to_string(written) + " 書き、" + std::to_string(kept) + " はそのまま、" +
         std::to_string(removed) + " を消しました";
}

// ---- the site of every sample log ------------------------------------------

// Each sample log added under a site of its own name, and the site written
// once for every test of the suite.
class SampleSiteTest : public ::testing::Test {
 protected:
  // Adding the logs and writing the site is done once, and the tests of the suite then read the
  // same archive and site. They must leave both as they are, or the result of one test would
  // depend on which ran before it.
  static void SetUpTestSuite() {
    archive_ = std::make_unique<ArchiveE2e>();
    for (const SampleLog& sample : SampleLogs()) {
      archive_->WriteLog(sample.name, sample.Bytes());
      // The site is named after the file up to its first dot, so esemail.log becomes the site
      // "esemail".
      const std::string site = sample.name.substr(0, sample.name.find('.'));
      const E2eResult added = archive_->Run({"add", "--host", std::string(1, sample.letter), "--site", site, sample.name});
      ASSERT_EQ(added.exit_code, 0) << added.errors;
    }
    // The result is kept because SetUp checks its exit code and one test reads the counts it
    // printed.
    built_ = archive_->Run({"html", "site"});
  }
  // archive_ is static and would otherwise live until the program ends.
  static void TearDownTestSuite() { archive_.reset(); }

  // A fatal failure in SetUp keeps the test body from running, so a failed build is reported as
  // such and not as a list of missing pages.
  void SetUp() override { ASSERT_EQ(built_.exit_code, 0) << built_.errors; }

  static std::string Site(const std::string& page = "") { return archive_->Path("site/" + page); }
  // Reads a one-column query row by row, since Text gives back a single value: the query is first
  // counted as a subquery, then run with LIMIT 1 and OFFSET 0, 1, 2 and so on. It must not end in
  // a LIMIT of its own, and a caller that depends on the order has to bring its ORDER BY.
  static std::vector<std::string> Texts(const std::string& sql) {
    std::vector<std::string> texts;
    for (std::int64_t row = 0, rows = archive_->Count("SELECT count(*) FROM (" + sql + ")"); row < rows; ++row) {
      texts.push_back(archive_->Text(sql + " LIMIT 1 OFFSET " + std::to_string(row)));
    }
    return texts;
  }
  // The page of an article, from its id.
  static std::string ArticlePage(const std::string& id) {
    // A date beginning "1996-12" gives the folder "199612", from characters 0 to 3 and 5 to 6, so
    // article 7 is at a/199612/7.html. Without a date it is at a/nodate/7.html. The tests find
    // pages through this, so it has to follow the layout the html command writes.
    const std::string iso = archive_->Text("SELECT coalesce(iso_date, '') FROM article WHERE id = " + id);
    const std::string month = iso.size() >= 7 ? iso.substr(0, 4) + iso.substr(5, 2) : "nodate";
    return "a/" + month + "/" + id + ".html";
  }
  // Opens a page of the site in the browser, with `query` passed on to FileUrl. Each page opened
  // this way is also checked to load and to leave the console empty. The checks are not fatal, so
  // the caller still gets the page and goes on.
  BrowserPage Open(const std::string& page, std::string_view query = {}) const {
    const Chromium browser(archive_->Path("profile"));
    BrowserPage shown = browser.Open(FileUrl(Site(page), query));
    EXPECT_TRUE(shown.loaded) << page << ": " << shown.errors;
    EXPECT_THAT(shown.console, IsEmpty()) << page;
    return shown;
  }

  static std::unique_ptr<ArchiveE2e> archive_;
  static E2eResult built_;
};

std::unique_ptr<ArchiveE2e> SampleSiteTest::archive_;
E2eResult SampleSiteTest::built_;

// The link check gives the pages found, the broken and external links, and how many links each
// page is away from the index. Three is enough for the way through the boards: index.html,
// b/N.html, b/N-1.html and then the article.
TEST_F(SampleSiteTest, EveryLocalLinkResolvesAndEveryArticleIsWithinThreeLinksOfTheIndex) {
  const SiteLinks links = CheckSiteLinks(Site());
  ASSERT_TRUE(links.checked) << links.errors;
  EXPECT_THAT(links.broken, IsEmpty());
  EXPECT_THAT(links.external, IsEmpty()) << "every link is relative";
  for (const std::string& page : links.pages) {
    // A page missing from `depth` exists on disk but cannot be reached by following links.
    EXPECT_TRUE(links.depth.contains(page)) << page << " is reached from no page";
  }
  const std::vector<std::string> ids = Texts("SELECT id FROM article ORDER BY id");
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(archive_->Count("SELECT count(*) FROM article")));
  for (const std::string& id : ids) {
    const auto depth = links.depth.find(ArticlePage(id));
    // Fatal, because the entry found is read on the next line.
    ASSERT_NE(depth, links.depth.end()) << ArticlePage(id);
    EXPECT_LE(depth->second, 3) << ArticlePage(id);
  }
  // On the first build each article is new, so the same number stands in both places.
  EXPECT_THAT(built_, ShowsText("(アーティクル " + std::to_string(ids.size()) + " 件、新しいアーティクル " +
                                std::to_string(ids.size()) + " 件)"));
}

TEST_F(SampleSiteTest, TidyFindsNoErrorInAnyPage) {
  const TidyReport tidy = TidyErrors(HtmlPages(Site()));
  if (!tidy.missing.empty()) GTEST_SKIP() << tidy.missing;
  // tidy exits with 1 for warnings and 2 for errors, so warnings are let through.
  EXPECT_LT(tidy.exit_code, 2) << tidy.messages;
  EXPECT_THAT(tidy.messages, Not(HasSubstr("Error:")));
}

TEST_F(SampleSiteTest, TheIndexListsEverySiteAndBoardWithItsCount) {
  if (!Chromium::Missing().empty()) GTEST_SKIP() << Chromium::Missing();
  const BrowserPage index = Open("index.html");
  EXPECT_THAT(index.dom, HasSubstr("<html lang=\"ja\">"));
  for (const std::string& site : Texts("SELECT DISTINCT site FROM board ORDER BY site")) {
    EXPECT_THAT(index.dom, HasSubstr(site));
  }
  // Boards without articles are left out, so nothing is said here about whether the index lists
  // them.
  const std::vector<std::string> boards =
      Texts("SELECT b.id FROM board b WHERE EXISTS (SELECT 1 FROM article a WHERE a.board = b.id) ORDER BY b.id");
  // Guards against a query that finds few boards or none, with which the loop below would check
  // next to nothing.
  ASSERT_THAT(boards.size(), Gt(10u));
  for (const std::string& board : boards) {
    const std::string title = archive_->Text("SELECT title FROM board WHERE id = " + board);
    const std::string count = archive_->Text("SELECT count(*) FROM article WHERE board = " + board);
    SCOPED_TRACE(title);
    // Cutting out the board's own list item keeps the title and count of another board from
    // satisfying the checks.
    const std::string line = Inside(index.dom, "<a href=\"b/" + board + ".html\">", "</li>");
    EXPECT_THAT(line, HasSubstr(InDom(title)));
    EXPECT_THAT(line, HasSubstr(count + Utf8(u8" 件")));
  }
  EXPECT_THAT(index.dom, AllOf(HasSubstr("href=\"months.html\""), HasSubstr("href=\"handles.html\""),
                               HasSubstr("href=\"filter.html\"")));
}

// The thread tree is checked as text: each article's link and title must be there, and an answer
// must come after its parent with a list opened between the two.
TEST_F(SampleSiteTest, ABoardsPageShowsItsThreadsAsTreesWithEveryArticle) {
  if (!Chromium::Missing().empty()) GTEST_SKIP() << Chromium::Missing();
  // The board with the most responses whose parent is on it.
  const std::string board = archive_->Text(
      "SELECT a.board FROM article a JOIN article p ON p.id = a.parent AND p.board = a.board"
      " GROUP BY a.board ORDER BY count(*) DESC, a.board LIMIT 1");
  ASSERT_FALSE(board.empty());
  const BrowserPage own = Open("b/" + board + ".html");
  EXPECT_THAT(own.dom, HasSubstr("href=\"../b/" + board + "-1.html\""));
  // The articles are looked for on this first page alone, so the board the query picks has to fit
  // on one page.
  const BrowserPage page = Open("b/" + board + "-1.html");
  // The cut ends at </main> and not at </ul>, because the lists are nested and the first </ul>
  // would close an inner one.
  const std::string tree = Inside(page.dom, "<ul class=\"threads\">", "</main>");
  for (const std::string& id : Texts("SELECT id FROM article WHERE board = " + board + " ORDER BY id")) {
    SCOPED_TRACE(id);
    const std::string title = archive_->Text("SELECT title FROM article WHERE id = " + id);
    // The slash in front of the id keeps article 5 from matching the link of article 15.
    const std::size_t at = tree.find("/" + id + ".html\">");
    ASSERT_NE(at, std::string::npos);
    // The title has to stand within 400 bytes of the link's id, which ties it to this link and not
    // to one further down.
    EXPECT_THAT(tree.substr(at, 400), HasSubstr(InDom(title)));
    // The parent counts only when it is on the same board. A thread's first article and an answer
    // to another board both give an empty string and skip the nesting check.
    const std::string parent =
        archive_->Text("SELECT coalesce(parent, '') FROM article WHERE id = " + id + " AND parent IN"
                       " (SELECT id FROM article WHERE board = " + board + ")");
    if (parent.empty()) continue;
    // A response stands in a list below its parent's line.
    const std::size_t parent_at = tree.find("/" + parent + ".html\">");
    ASSERT_NE(parent_at, std::string::npos);
    // Fatal, because the distance taken below is unsigned and would wrap to a huge length if the
    // parent stood after its answer.
    ASSERT_LT(parent_at, at);
    EXPECT_THAT(tree.substr(parent_at, at - parent_at), HasSubstr("<ul>"));
  }
}

TEST_F(SampleSiteTest, AnArticlesPageShowsItsFieldsItsTextAndItsLinks) {
  if (!Chromium::Missing().empty()) GTEST_SKIP() << Chromium::Missing();
  // On each site the article with the longest text.
  for (const std::string& id :
       Texts("SELECT (SELECT a.id FROM article a JOIN board b ON b.id = a.board WHERE b.site = s.site"
             " ORDER BY length(a.text) DESC, a.id LIMIT 1) FROM (SELECT DISTINCT site FROM board) s ORDER BY 1")) {
    SCOPED_TRACE(ArticlePage(id));
    const BrowserPage page = Open(ArticlePage(id));
    const std::string fields = Inside(page.dom, "<dl class=\"fields\">", "</dl>");
    for (const std::string column : {"title", "sender", "handle"}) {
      EXPECT_THAT(fields, HasSubstr(InDom(archive_->Text("SELECT " + column + " FROM article WHERE id = " + id))))
          << column;
    }
    EXPECT_THAT(fields, HasSubstr(InDom(archive_->Text("SELECT b.title FROM board b JOIN article a ON a.board = b.id"
                                                       " WHERE a.id = " + id))));
    // Compared as a whole, not by substring: the block must hold the archived text and nothing
    // else.
    EXPECT_EQ(Inside(page.dom, "<pre class=\"text\">", "</pre>"),
              InDom(archive_->Text("SELECT text FROM article WHERE id = " + id)));
    const std::string links = Inside(page.dom, "<ul class=\"links\">", "</ul>");
    const std::string parent = archive_->Text("SELECT coalesce(parent, '') FROM article WHERE id = " + id);
    if (!parent.empty()) {
      EXPECT_THAT(links, HasSubstr("/" + parent + ".html\""));
    }
    for (const std::string& response : Texts("SELECT id FROM article WHERE parent = " + id)) {
      EXPECT_THAT(links, HasSubstr("/" + response + ".html\""));
    }
    // An article can be seen in several logs; the query's first name is enough here.
    EXPECT_THAT(Inside(page.dom, "<ul class=\"logs\">", "</ul>"),
                HasSubstr(archive_->Text("SELECT l.name FROM log l JOIN seen s ON s.log = l.id WHERE s.article = " +
                                         id)));
  }
}

// Follows the two indexes from their start page down to the articles: months.html to the m/ pages,
// and handles.html to the page of the handle with the most articles.
TEST_F(SampleSiteTest, TheMonthAndHandleIndexesLeadToEveryArticle) {
  if (!Chromium::Missing().empty()) GTEST_SKIP() << Chromium::Missing();
  const BrowserPage months = Open("months.html");
  std::size_t on_month_pages = 0;
  // A missing date makes the whole joined value NULL, which coalesce turns into "nodate", the same
  // name ArticlePage uses.
  for (const std::string& month : Texts("SELECT DISTINCT coalesce(substr(iso_date, 1, 4) || substr(iso_date, 6, 2),"
                                        " 'nodate') FROM article ORDER BY 1")) {
    SCOPED_TRACE(month);
    EXPECT_THAT(months.dom, HasSubstr("href=\"m/" + month + ".html\""));
    const BrowserPage page = Open("m/" + month + ".html");
    const std::string list = Inside(page.dom, "<ul class=\"list\">", "</ul>");
    for (const std::string& id : Texts("SELECT id FROM article WHERE coalesce(substr(iso_date, 1, 4) ||"
                                       " substr(iso_date, 6, 2), 'nodate') = '" + month + "'")) {
      EXPECT_THAT(list, HasSubstr("/" + id + ".html\""));
      ++on_month_pages;
    }
  }
  // Each article falls under one month value, so the sum over the month pages must equal the
  // number of articles; a month left out of the loop would show here.
  EXPECT_EQ(on_month_pages, static_cast<std::size_t>(archive_->Count("SELECT count(*) FROM article")));

  const BrowserPage handles = Open("handles.html");
  const std::string busiest =
      archive_->Text("SELECT handle FROM article WHERE handle <> '' GROUP BY handle ORDER BY count(*) DESC LIMIT 1");
  const std::string line = Inside(handles.dom, InDom(busiest) + "</a>", "</li>");
  EXPECT_THAT(line, HasSubstr(archive_->Text("SELECT count(*) FROM article WHERE handle = '" + busiest + "'") +
                              Utf8(u8" 件")));
  // The number in a handle page's name is not looked up in the archive but read from the link
  // itself. The last link to h/ before the handle's name is the one around it.
  const std::string before = handles.dom.substr(0, handles.dom.find(InDom(busiest) + "</a>"));
  const std::size_t href = before.rfind("href=\"h/");
  ASSERT_NE(href, std::string::npos);
  // Adding 6 steps over the six characters of href=" and the cut ends before the closing quote, so
  // a link to h/3.html gives "h/3.html", which Open takes as it is.
  const std::string handle_page = before.substr(href + 6, before.find('"', href + 6) - href - 6);
  const BrowserPage page = Open(handle_page);
  for (const std::string& id : Texts("SELECT id FROM article WHERE handle = '" + busiest + "'")) {
    EXPECT_THAT(page.dom, HasSubstr("/" + id + ".html\""));
  }
}

TEST_F(SampleSiteTest, TheFilterPageFindsArticlesByAJapaneseTitleWordOpenedFromFile) {
  if (!Chromium::Missing().empty()) GTEST_SKIP() << Chromium::Missing();
  const std::string word = Utf8(u8"天気");
  // The filter is expected to look in titles and handles, so the query does the same; the text of
  // an article does not count.
  const std::vector<std::string> ids = Texts("SELECT id FROM article WHERE instr(title, '" + word +
                                             "') > 0 OR instr(handle, '" + word + "') > 0 ORDER BY id");
  ASSERT_THAT(ids.size(), Gt(1u));
  const BrowserPage page = Open("filter.html", word);
  const std::string found = Inside(page.dom, "<ul id=\"found\" class=\"list\">", "</ul>");
  for (const std::string& id : ids) EXPECT_THAT(found, HasSubstr(ArticlePage(id) + "\""));
  // The loop above would pass with extra results in the list; the number shown has to be exactly
  // that of the query.
  EXPECT_THAT(page.dom, HasSubstr("<span id=\"shown\">" + std::to_string(ids.size()) + "</span>"));
  EXPECT_THAT(page.dom,
              HasSubstr("<span id=\"all\">" + archive_->Text("SELECT count(*) FROM article") + "</span>"));
  // A word that no article has must leave the list empty, not show everything.
  const std::string nothing = Inside(Open("filter.html", Utf8(u8"存在しない語")).dom, "<ul id=\"found\" class=\"list\">",
                                     "</ul>");
  EXPECT_EQ(nothing, "");
}

// ---- a hostile post ------------------------------------------------------------

TEST(ArchiveHtmlTest, AHostilePostShowsAsTextAndRunsNothing) {
  ArchiveE2e archive;
  // The start of a script that would set an attribute on the page's root element. If one of the
  // posts' scripts ran, the attribute would appear in the DOM, so no dialog or output has to be
  // caught.
  const std::string mark = "document.documentElement.setAttribute('data-pwned',";
  // In order: a plain script element; a quote and bracket that would end an attribute and start an
  // image; references that must show as they were typed; and control characters followed by an end
  // of the text block. The last is built with a length of 16 because its fourth character is a
  // NUL, at which a plain literal would end.
  const std::vector<std::string> lines = {
      "<script>" + mark + "'script')</script>",
      "\"><img src=x onerror=\"" + mark + "'img')\">",
      "&#60;script&#62; &lt; &#x3C; &amp;",
      std::string("NUL\0ESC\x1b[2J BEL\x07", 16) + "</pre><script>" + mark + "'pre')</script>",
  };
  archive.WriteLog("hostile.log",
                   KtLog({KtMessage{.number = 1, .handle = "<i>悪</i>",
                                    .title = "<b>危険</b>な題", .lines = lines},
                          KtMessage{.number = 2, .title = "Re(1) \"><script>" + mark + "'re')</script>",
                                    .lines = {"</textarea>'\"<!--"}}}));
  ASSERT_EQ(archive.Run({"add", "--host", "k", "hostile.log"}).exit_code, 0);
  const E2eResult built = archive.Run({"html", "site"});
  ASSERT_EQ(built.exit_code, 0) << built.errors;
  const std::string id = archive.Text("SELECT id FROM article WHERE number = 1");
  const std::string text = archive.Text("SELECT text FROM article WHERE number = 1");
  // Makes sure the NUL reached the archive, as the checks for it on the pages mean nothing
  // otherwise. The one-character string matters: a literal "\0" would convert to an empty string,
  // which is found in any text.
  ASSERT_THAT(text, HasSubstr(std::string(1, '\0')));

  for (const std::string& page : HtmlPages(archive.Path("site"))) {
    // ReadFile is given a name relative to the test's folder, while HtmlPages returns full paths.
    const std::string bytes = archive.e2e().ReadFile(fs::relative(page, archive.e2e().dir()).string());
    // Looks for the start of the posts' own script and not for script elements as such, since a
    // page of the site may have its own.
    EXPECT_THAT(bytes, Not(HasSubstr("<script>document"))) << page;
    EXPECT_THAT(bytes, Not(HasSubstr("<img"))) << page;
    EXPECT_EQ(bytes.find('\0'), std::string::npos) << page;
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << page;
  }
  const TidyReport tidy = TidyErrors(HtmlPages(archive.Path("site")));
  // Without tidy just this check is left out; a skip here would drop the link and browser checks
  // as well.
  if (tidy.missing.empty()) {
    EXPECT_THAT(tidy.messages, Not(HasSubstr("Error:")));
  }
  const SiteLinks links = CheckSiteLinks(archive.Path("site"));
  ASSERT_TRUE(links.checked) << links.errors;
  EXPECT_THAT(links.broken, IsEmpty());

  // The skip comes this late so that the checks on the bytes and links run on machines without the
  // browser.
  if (!Chromium::Missing().empty()) GTEST_SKIP() << Chromium::Missing();
  const Chromium browser(archive.Path("profile"));
  const std::string article = "site/a/199612/" + id + ".html";
  const std::string thread = "site/t/" + id + ".html";
  // Six kinds of page that show the title of #1: article, thread, board, month, handle and filter.
  // The archive is new, so its first board and first handle have the number 1 in their page names.
  for (const auto& [page, query] : std::vector<std::pair<std::string, std::string>>{
           {article, ""}, {thread, ""}, {"site/b/1-1.html", ""}, {"site/m/199612.html", ""},
           {"site/h/1.html", ""}, {"site/filter.html", Utf8(u8"危険")}}) {
    SCOPED_TRACE(page);
    const BrowserPage shown = browser.Open(FileUrl(archive.Path(page), query));
    ASSERT_TRUE(shown.loaded) << shown.errors;
    // The equals sign is needed: the post's text, which pages do show, has data-pwned followed by
    // a quote and a comma, while a real attribute is written with "=".
    EXPECT_THAT(shown.dom, Not(HasSubstr("data-pwned="))) << "a script of the post ran";
    EXPECT_THAT(shown.dom, HasSubstr("<html lang=\"ja\">"));
    EXPECT_THAT(shown.console, IsEmpty());
    EXPECT_THAT(shown.dom, HasSubstr(InDom(Utf8(u8"<b>危険</b>な題"))));
  }
  const BrowserPage shown = browser.Open(FileUrl(archive.Path(article)));
  EXPECT_EQ(Inside(shown.dom, "<pre class=\"text\">", "</pre>"), InDom(text));
  // A control character is shown as "^" and the character 64 places higher: NUL is ^@, ESC (27) is
  // ^[ because 91 is "[", and BEL (7) is ^G. In "^[[2J" the first bracket belongs to ESC and the
  // second is the text's own.
  EXPECT_THAT(Inside(shown.dom, "<pre class=\"text\">", "</pre>"),
              HasSubstr("NUL^@ESC^[[2J BEL^G&lt;/pre&gt;&lt;script&gt;"));
  // References typed in the post are escaped once more, so the reader sees the characters "&#60;"
  // and not a "<".
  EXPECT_THAT(shown.dom, HasSubstr("&amp;#60;script&amp;#62; &amp;lt; &amp;#x3C; &amp;amp;"));
  EXPECT_THAT(shown.dom, HasSubstr("&lt;i&gt;" + Utf8(u8"悪") + "&lt;/i&gt;"));
}

// ---- on a phone and a desktop --------------------------------------------------

// A table of full-width and half-width characters, a line far wider than
// a phone, a title of one long word and a chain of twelve answers.
std::string WideLog() {
  std::vector<KtMessage> messages = {KtMessage{
      .number = 1,
      .title = "忘年会の出欠表",
      .lines = {"+--------------+--------+", "| 名前         | 出欠   |", "| みずき       | 出席   |",
                "| Taro Yamada  | 欠席   |", "| ＡＢＣ商店   | 出席   |", "+--------------+--------+",
                "ｶﾀｶﾅ: ｱｲｳｴｵ", "とても長い行: " + std::string(60, 'x') + "あいうえおかきくけこさしすせそたちつてと"}}};
  // Each message answers the one before it, so #13 stands twelve levels deep. The hour is 1
  // followed by the last digit of the number, which keeps it between 10 and 19 but not in order:
  // #9 is at 19:00 and #10 at 10:00. The chain therefore rests on the Re numbers and not on the
  // dates. The thirty letters W have no place to break a line.
  for (int number = 2; number <= 13; ++number) {
    messages.push_back(KtMessage{.number = number,
                                 .date = "96/12/21 1" + std::to_string(number % 10) + ":00:00",
                                 .title = "Re(" + std::to_string(number - 1) + ") " + std::string(30, 'W'),
                                 .lines = {"返事です。"}});
  }
  return KtLog(messages);
}

TEST(ArchiveHtmlTest, OnAPhoneOnlyTheTextBlockScrollsSideways) {
  if (!Chromium::Missing().empty()) GTEST_SKIP() << Chromium::Missing();
  ArchiveE2e archive;
  archive.WriteLog("wide.log", WideLog());
  ASSERT_EQ(archive.Run({"add", "--host", "k", "wide.log"}).exit_code, 0);
  ASSERT_EQ(archive.Run({"html", "site"}).exit_code, 0);
  // The first and last articles are the two extremes of the log: the one with the wide text and
  // the one deepest in the thread.
  const std::string top = archive.Text("SELECT id FROM article WHERE number = 1");
  const std::string last = archive.Text("SELECT id FROM article WHERE number = 13");
  std::vector<std::string> urls;
  for (const std::string page : {"index.html", "months.html", "handles.html", "b/1.html", "b/1-1.html",
                                 "m/199612.html", "h/1.html"}) {
    urls.push_back(FileUrl(archive.Path("site/" + page)));
  }
  urls.push_back(FileUrl(archive.Path("site/t/" + top + ".html")));
  urls.push_back(FileUrl(archive.Path("site/a/199612/" + top + ".html")));
  urls.push_back(FileUrl(archive.Path("site/a/199612/" + last + ".html")));
  // The query "W" matches the titles of the twelve answers, so the filter page is measured with
  // its list filled.
  urls.push_back(FileUrl(archive.Path("site/filter.html"), "W"));
  for (const Window window : {Window{.width = 390, .height = 844, .phone = true},
                              Window{.width = 390, .height = 844, .phone = true, .dark = true},
                              Window{.width = 1280, .height = 800}}) {
    SCOPED_TRACE(std::to_string(window.width) + (window.dark ? " dark" : " light"));
    std::string errors;
    const std::vector<PageLayout> pages = LayOut(archive.Path("profile"), window, urls, {}, errors);
    // The loop below runs over what came back, so with pages missing it would pass without having
    // looked at them.
    ASSERT_EQ(pages.size(), urls.size()) << errors;
    for (const PageLayout& page : pages) {
      EXPECT_EQ(page.width, window.width) << page.url;
      // The page scrolls sideways as soon as its content is wider than the window, so the two
      // widths must be equal.
      EXPECT_EQ(page.scroll_width, window.width) << page.url;
      EXPECT_THAT(page.wide, IsEmpty()) << page.url;
    }
  }
}

// ---- the runs after the first ------------------------------------------------------

// Two logs of one board and a second board: the later one answers articles
// of the earlier one, holds a longer copy of one of them, starts a thread
// and a month of its own.
void WriteTwoLogs(const ArchiveE2e& archive) {
  archive.WriteLog("one.log",
                   KtLog({KtMessage{.number = 1, .date = "96/11/20 20:00:00", .title = "今日の天気"},
                          KtMessage{.number = 2, .date = "96/11/20 21:00:00", .title = "Re(1) 雪", .lines = {"雪。"}},
                          KtMessage{.number = 3, .date = "96/11/21 10:00:00", .title = "晴れ", .lines = {"晴れ。"}},
                          KtMessage{.number = 4, .board = 3, .board_title = "パソコン通信", .sender = "USR00056",
                                    .handle = "たくみ", .date = "96/11/22 10:00:00", .title = "モデム"}}));
  // #3 is already in one.log, so this log adds two articles, #5 and #6, to the four there. #5
  // answers #2 from the month before, which changes pages of November as well as making some for
  // December.
  archive.WriteLog("two.log",
                   KtLog({KtMessage{.number = 3, .date = "96/11/21 10:00:00", .title = "晴れ",
                                    .lines = {"晴れ。", "風は冷たい。"}},
                          KtMessage{.number = 5, .date = "96/12/01 11:00:00", .title = "Re(2) 雪",
                                    .lines = {"積もりました。"}},
                          KtMessage{.number = 6, .sender = "USR00077", .handle = "ゆき", .date = "96/12/02 11:00:00",
                                    .title = "初雪", .lines = {"初雪です。"}}}));
}

TEST(ArchiveHtmlTest, TheSecondRunWritesNothingAndTheFirstWritesEveryPage) {
  ArchiveE2e archive;
  WriteTwoLogs(archive);
  ASSERT_EQ(archive.Run({"add", "--host", "k", "one.log"}).exit_code, 0);
  const E2eResult first = archive.Run({"html", "site"});
  ASSERT_EQ(first.exit_code, 0) << first.errors;
  // SiteFiles leaves out the site's record, so this is the number of pages the run should report
  // as written.
  const int pages = static_cast<int>(SiteFiles(archive.Path("site")).size());
  EXPECT_THAT(first, ShowsText(CountsLine("site", pages, 0, 0) + " (アーティクル 4 件、新しいアーティクル 4 件)。\n"));
  EXPECT_EQ(first.errors, "");
  const std::map<std::string, ino_t> before = Inodes(archive.Path("site"));
  const E2eResult second = archive.Run({"html", "site"});
  EXPECT_THAT(second, ShowsText(CountsLine("site", 0, pages, 0) + " (アーティクル 4 件、新しいアーティクル 0 件)。\n"));
  // The second run's counts are the program's own word; the inodes show from outside that no file
  // was replaced, the record included.
  EXPECT_EQ(Inodes(archive.Path("site")), before) << "no page is touched";
}

TEST(ArchiveHtmlTest, AfterANewLogOnlyTheChangedPagesAreWrittenAndTheSiteIsAsIfMadeAnew) {
  ArchiveE2e archive;
  WriteTwoLogs(archive);
  ASSERT_EQ(archive.Run({"add", "--host", "k", "one.log"}).exit_code, 0);
  ASSERT_EQ(archive.Run({"html", "site"}).exit_code, 0);
  // Bytes and inodes have to be taken before the second log is added, since the next html run
  // changes the site in place.
  const std::map<std::string, std::string> old_bytes = SiteFiles(archive.Path("site"));
  const std::map<std::string, ino_t> old_inodes = Inodes(archive.Path("site"));
  ASSERT_EQ(archive.Run({"add", "--host", "k", "two.log"}).exit_code, 0);
  const E2eResult update = archive.Run({"html", "site"});
  ASSERT_EQ(update.exit_code, 0) << update.errors;
  // The comparison site comes from the same archive into an empty folder, so a difference can only
  // come from the way the first site was updated.
  ASSERT_EQ(archive.Run({"html", "anew"}).exit_code, 0);

  const std::map<std::string, std::string> updated = SiteFiles(archive.Path("site"));
  ExpectSameSite(updated, SiteFiles(archive.Path("anew")));
  // The pages are sorted into changed and unchanged by their bytes, and the inodes must agree: the
  // same for an unchanged page, another one for a changed page. The two totals are then compared
  // with the line the run printed.
  int changed = 0, same = 0;
  const std::map<std::string, ino_t> new_inodes = Inodes(archive.Path("site"));
  for (const auto& [name, bytes] : updated) {
    const auto old = old_bytes.find(name);
    if (old != old_bytes.end() && old->second == bytes) {
      ++same;
      EXPECT_EQ(new_inodes.at(name), old_inodes.at(name)) << name << " was written again unchanged";
    } else {
      // New pages are counted here too, as the printed number does not tell them from rewritten
      // ones.
      ++changed;
      // A page is made whole under another name and renamed over the old one.
      if (old != old_bytes.end()) {
        EXPECT_NE(new_inodes.at(name), old_inodes.at(name)) << name;
      }
    }
  }
  // With no unchanged page, the check that such pages are left alone would not have run.
  EXPECT_THAT(same, Gt(0));
  // Two of the six articles are new: #3 was there already, and its longer copy does not count as a
  // new article.
  EXPECT_THAT(update, ShowsText(CountsLine("site", changed, same, 0) +
                                " (アーティクル 6 件、新しいアーティクル 2 件)。\n"));
  // Temporary names begin with ".orben-" like the record, so the record is the one such file that
  // may remain after a run.
  for (const auto& entry : fs::recursive_directory_iterator(archive.Path("site"))) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".orben-") &&
                 entry.path().filename() != ".orben-site.sqlite")
        << entry.path() << " is left over";
  }
}

TEST(ArchiveHtmlTest, ThreadsThatMoveBetweenPagesOfABoardLeaveTheSiteAsIfMadeAnew) {
  ArchiveE2e archive;
  // 125 threads on each of twenty boards: two pages each; the second log
  // adds 80 threads a board, which moves threads from page to page and
  // opens a third page.
  archive.WriteLog("large.log", LargeKtLog(2500));
  archive.WriteLog("more.log", LargeKtLog(1600, 200));
  ASSERT_EQ(archive.Run({"add", "--host", "k", "large.log"}).exit_code, 0);
  ASSERT_EQ(archive.Run({"html", "site"}).exit_code, 0);
  // These checks set up the case: 125 threads must fill two pages and 205 must need a third, which
  // holds for a page size from 63 to 102 threads. With another size the test would no longer move
  // threads as it means to.
  EXPECT_TRUE(archive.e2e().Exists("site/b/1-2.html"));
  EXPECT_FALSE(archive.e2e().Exists("site/b/1-3.html"));
  ASSERT_EQ(archive.Run({"add", "--host", "k", "more.log"}).exit_code, 0);
  const E2eResult update = archive.Run({"html", "site"});
  ASSERT_EQ(update.exit_code, 0) << update.errors;
  ASSERT_EQ(archive.Run({"html", "anew"}).exit_code, 0);
  EXPECT_TRUE(archive.e2e().Exists("site/b/1-3.html"));
  ExpectSameSite(SiteFiles(archive.Path("site")), SiteFiles(archive.Path("anew")));
}

TEST(ArchiveHtmlTest, ANarrowerSelectionRemovesThePagesOfArticlesNoLongerSelected) {
  ArchiveE2e archive;
  WriteTwoLogs(archive);
  ASSERT_EQ(archive.Run({"add", "--host", "k", "one.log", "two.log"}).exit_code, 0);
  ASSERT_EQ(archive.Run({"html", "site"}).exit_code, 0);
  const std::map<std::string, std::string> whole = SiteFiles(archive.Path("site"));
  // The board leaves out #4 and the date leaves out #5 and #6 of December, so #1, #2 and #3
  // remain: the three articles in the line checked below.
  const E2eResult narrower = archive.Run({"html", "--board", "2", "--until", "1996-11-30", "site"});
  ASSERT_EQ(narrower.exit_code, 0) << narrower.errors;
  ASSERT_EQ(archive.Run({"html", "--board", "2", "--until", "1996-11-30", "anew"}).exit_code, 0);
  const std::map<std::string, std::string> site = SiteFiles(archive.Path("site"));
  ExpectSameSite(site, SiteFiles(archive.Path("anew")));
  int removed = 0;
  for (const auto& [name, bytes] : whole) removed += site.contains(name) ? 0 : 1;
  // Makes sure the selection really took pages away, so the count compared with the printed line
  // is not a trivial one.
  EXPECT_THAT(removed, Gt(5));
  EXPECT_THAT(narrower, ShowsText(" を消しました (アーティクル 3 件"));
  EXPECT_THAT(narrower, ShowsText("、" + std::to_string(removed) + " を消しました"));
  // #4 is from November and #6 from December, so each id is looked for in both month folders and
  // the loop need not know which is which.
  for (const std::string& id : {archive.Text("SELECT id FROM article WHERE number = 4"),
                                archive.Text("SELECT id FROM article WHERE number = 6")}) {
    EXPECT_FALSE(fs::exists(archive.Path("site/a/199611/" + id + ".html")));
    EXPECT_FALSE(fs::exists(archive.Path("site/a/199612/" + id + ".html")));
  }
  EXPECT_FALSE(fs::exists(archive.Path("site/a/199612"))) << "a month's folder left empty goes";
  // The full selection must bring back the removed pages with the same bytes as before, and has
  // nothing to remove.
  const E2eResult again = archive.Run({"html", "site"});
  EXPECT_THAT(again, ShowsText("、0 を消しました (アーティクル 6 件"));
  EXPECT_EQ(SiteFiles(archive.Path("site")), whole);
}

// A target that cannot be a site ends with exit code 1 and is left as it was; a missing folder
// argument is an error of usage and ends with 2.
TEST(ArchiveHtmlTest, AFolderOfOtherFilesOrAFileIsNotWrittenInto) {
  ArchiveE2e archive;
  WriteTwoLogs(archive);
  ASSERT_EQ(archive.Run({"add", "--host", "k", "one.log"}).exit_code, 0);
  archive.e2e().WriteFile("mine/notes.txt", "mine");
  const E2eResult foreign = archive.Run({"html", "mine"});
  EXPECT_EQ(foreign.exit_code, 1);
  EXPECT_THAT(foreign.errors, HasSubstr("mine には orben-archive html のサイトでないファイルがあります。"));
  EXPECT_EQ(archive.e2e().ReadFile("mine/notes.txt"), "mine");
  EXPECT_FALSE(archive.e2e().Exists("mine/index.html"));
  const E2eResult file = archive.Run({"html", "one.log"});
  EXPECT_EQ(file.exit_code, 1);
  EXPECT_THAT(file.errors, HasSubstr("one.log はフォルダではありません。"));
  const E2eResult none = archive.Run({"html"});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_THAT(none.errors, HasSubstr("フォルダを一つ指定して下さい。"));
  // A site's own folder may hold other files of the site's folders (a
  // server's .htaccess): they stay.
  ASSERT_EQ(archive.Run({"html", "site"}).exit_code, 0);
  archive.e2e().WriteFile("site/.htaccess", "Options -Indexes\n");
  archive.e2e().WriteFile("site/a/README", "mine");
  // The narrower selection makes the run remove pages below site/a, so it passes through the very
  // folder the foreign README is in.
  ASSERT_EQ(archive.Run({"html", "--board", "3", "site"}).exit_code, 0);
  EXPECT_EQ(archive.e2e().ReadFile("site/.htaccess"), "Options -Indexes\n");
  EXPECT_EQ(archive.e2e().ReadFile("site/a/README"), "mine");
}

TEST(ArchiveHtmlTest, HtmlShowsItsProgressOnATerminalOnly) {
  ArchiveE2e archive;
  WriteTwoLogs(archive);
  ASSERT_EQ(archive.Run({"add", "--host", "k", "one.log"}).exit_code, 0);
  const E2eResult plain = archive.Run({"html", "site"});
  EXPECT_EQ(plain.errors, "");
  // A folder not used before, so that there are pages to write and progress to show; a second run
  // on "site" would write none.
  const E2eResult r = archive.RunOnTerminal("html site2");
  EXPECT_EQ(r.exit_code, 0);
  // The carriage return and the escape sequence go back to the start of the line and clear it, so
  // each progress line replaces the one before, and the final counts replace the last.
  EXPECT_THAT(r, ShowsText("\r\x1b[Kページ 1/"));
  EXPECT_THAT(r, ShowsText("\r\x1b[Ksite2: ページを "));
}

}  // namespace
