// The tools that look at a site orben-archive html wrote as its readers
// do: Debian's headless chromium (the page's DOM after its scripts ran,
// its console messages; a page's layout and picture at a window's size),
// tidy (the markup's errors) and the link check of
// tests/archive/site_check.py. Layouts at a phone's width go through
// LayOut (the DevTools protocol): below 500 pixels the browser's own
// --window-size still lays a page out 500 wide. A tool that is missing
// gives the reason, and the test skips with it:
//
//   if (!Chromium::Missing().empty()) GTEST_SKIP() << Chromium::Missing();
//   Chromium browser(archive.Path("profile"));
//   const BrowserPage page = browser.Open(FileUrl(archive.Path("site/index.html")));
//   EXPECT_THAT(page.console, IsEmpty());
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// What the browser made of a page.
struct BrowserPage {
  std::string dom;                   // the document as it stands once loaded, serialised
  std::vector<std::string> console;  // the messages of its console (errors and others)
  bool loaded = false;               // the browser ran and ended well
  std::string errors;                // the browser's own standard error, when it did not
};

class Chromium {
 public:
  // Why the tests that need the browser cannot run here (empty: they can).
  static std::string Missing();

  // Every run keeps its profile in the folder `profile` (made as needed).
  explicit Chromium(std::string profile) : profile_(std::move(profile)) {}

  // Opens `url` and waits until its scripts have run.
  BrowserPage Open(const std::string& url) const;

 private:
  std::string profile_;
};

// How a page lays out in a window of a given size (site_viewport.py,
// through the browser's DevTools protocol): the page's width against the
// window's, and the elements that stand out past the window's edge outside
// a box that scrolls by itself.
struct PageLayout {
  std::string url;
  int scroll_width = 0;
  int width = 0;
  std::vector<std::string> wide;  // "pre.text 512"
};
struct Window {
  int width = 0, height = 0;
  bool phone = false;  // a phone's viewport (the viewport tag counts)
  bool dark = false;   // prefers-color-scheme: dark
};
// Lays out every page of `urls` in `window`; a page whose name in
// `screenshots` is not empty is saved there as a picture. Empty when the
// browser failed (`errors` says why).
std::vector<PageLayout> LayOut(const std::string& profile, const Window& window, const std::vector<std::string>& urls,
                               const std::vector<std::string>& screenshots, std::string& errors);

// The file:// address of an absolute path, with `query` (UTF-8, unescaped)
// as its ?q= when it is given.
std::string FileUrl(const std::string& path, std::string_view query = {});

// tidy -errors over `pages`: why it cannot run here, or its messages.
struct TidyReport {
  std::string missing;   // empty when tidy ran
  int exit_code = -1;    // 0 clean, 1 warnings, 2 errors
  std::string messages;  // "page:line:column: Error: ..." one a line
};
TidyReport TidyErrors(const std::vector<std::string>& pages);

// What tests/archive/site_check.py found in the site of the folder `site`.
struct SiteLinks {
  bool checked = false;
  std::string errors;                     // the checker's standard error, when it failed
  std::vector<std::string> pages;         // "index.html", "a/199612/6811723520.html", ...
  std::vector<std::string> broken;        // "page -> link" leading nowhere
  std::vector<std::string> external;      // "page -> link" leaving the site
  std::map<std::string, int> depth;       // the fewest links from index.html to a page
};
SiteLinks CheckSiteLinks(const std::string& site);

// The inside of the first element of `dom` that opens with `opening`
// ("<pre class=\"text\">"), up to its closing `closing` ("</pre>"); empty
// when there is none.
std::string Inside(const std::string& dom, std::string_view opening, std::string_view closing);
