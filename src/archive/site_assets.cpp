// The two files every site of the archive holds as they are: the style
// sheet (a light and a dark scheme, a layout for phones, the fixed-width
// block of an article's text) and the script of the filter page (which
// reads the lists of f/*.js, loaded by the page with script elements, as a
// page opened from file:// may not fetch a file). Both are ASCII, so they
// need no conversion.
#include "archive/site_pages.h"

namespace {

// The text block's fonts hold Japanese at two columns and Latin at one,
// so that a host's layout of full-width and half-width characters stands
// as it did on the terminal: Noto Sans Mono CJK (Debian's fonts-noto-cjk),
// Source Han Code, BIZ UDGothic, Osaka-Mono and MS Gothic, where a system
// has them.
constexpr std::string_view kStyleSheet = R"css(:root {
  color-scheme: light dark;
  --paper: #fbfaf6; --ink: #1d1d1f; --faint: #5f5e5a; --rule: #d9d6cc;
  --link: #1a55a8; --visited: #6b3fa0; --block: #f1efe7;
}
@media (prefers-color-scheme: dark) {
  :root {
    --paper: #17181b; --ink: #e6e4de; --faint: #a09d94; --rule: #3a3b40;
    --link: #8cb4ff; --visited: #c7a4ff; --block: #212328;
  }
}
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }
body {
  margin: 0 auto; max-width: 62rem; padding: 0 1rem 2rem;
  background: var(--paper); color: var(--ink);
  font: 1rem/1.65 "Noto Sans CJK JP", "Hiragino Sans", "Hiragino Kaku Gothic ProN", "Yu Gothic",
    Meiryo, sans-serif;
  overflow-wrap: anywhere;
}
a { color: var(--link); }
a:visited { color: var(--visited); }
header { border-bottom: 1px solid var(--rule); padding: .5rem 0; margin-bottom: 1rem; }
header nav a { margin-right: .9em; }
.crumbs { font-size: .9rem; margin-top: .2rem; }
header .crumbs a { margin-right: 0; }
h1 { font-size: 1.4rem; line-height: 1.35; margin: .5rem 0 1rem; }
h2 { font-size: 1.15rem; margin: 1.5rem 0 .5rem; }
h3 { font-size: 1rem; margin: 1rem 0 .3rem; }
.when, .count, .who, .board, .label, .meta { color: var(--faint); font-size: .9rem; }
.when { font-variant-numeric: tabular-nums; white-space: nowrap; }
.list, .boards, .months, .handles, .pages, .threads, .menu, .links, .logs {
  list-style: none; padding-left: 0; margin: 0 0 1rem;
}
.list > li, .boards > li, .months > li, .handles > li, .pages > li, .links > li {
  padding: .2rem 0; border-bottom: 1px solid var(--rule);
}
.threads > li { padding: .4rem 0 .6rem; border-bottom: 1px solid var(--rule); }
.whole { font-size: .85rem; }
.tree, .tree ul { list-style: none; margin: 0; padding-left: 0; }
.tree ul { padding-left: 1rem; margin-left: .4rem; border-left: 1px solid var(--rule); }
.pager { display: flex; flex-wrap: wrap; gap: .3rem 1.5rem; margin: .5rem 0 1rem; }
dl.fields { display: grid; grid-template-columns: max-content 1fr; gap: .1rem 1rem; margin: 0 0 1rem; }
dl.fields dt { color: var(--faint); }
dl.fields dd { margin: 0; }
pre.text {
  font-family: "Noto Sans Mono CJK JP", "Source Han Code JP", "BIZ UDGothic", "Osaka-Mono",
    "MS Gothic", monospace;
  font-size: .95rem; line-height: 1.5; tab-size: 8;
  background: var(--block); border: 1px solid var(--rule); border-radius: 4px;
  padding: .75rem; margin: 0 0 1rem;
  white-space: pre; overflow-x: auto; overflow-wrap: normal; word-break: normal;
}
article { margin: 1.5rem 0; }
article h2 { font-size: 1.05rem; margin-bottom: .2rem; }
article .meta { margin: 0 0 .4rem; }
.filter input { font: inherit; padding: .3rem .5rem; width: min(100%, 24rem); }
footer { margin-top: 2rem; padding-top: .5rem; border-top: 1px solid var(--rule); color: var(--faint); font-size: .85rem; }
@media (max-width: 40rem) {
  body { padding: 0 .6rem 1.5rem; }
  h1 { font-size: 1.2rem; }
  pre.text { font-size: .8rem; padding: .5rem; }
  .tree ul { padding-left: .6rem; margin-left: .2rem; }
  dl.fields { gap: 0 .8rem; }
}
)css";

// The lists (f/*.js) call orbenList with their rows: the page's path, the
// date, the handle, the title and the board. The rows are shown as text
// (textContent), never as markup.
constexpr std::string_view kFilterScript = R"js("use strict";
var orbenArticles = [];
function orbenList(rows) {
  for (var i = 0; i < rows.length; i++) orbenArticles.push(rows[i]);
}
document.addEventListener("DOMContentLoaded", function () {
  var limit = 500;
  var input = document.getElementById("q");
  var found = document.getElementById("found");
  var shown = document.getElementById("shown");
  var more = document.getElementById("more");
  document.getElementById("all").textContent = String(orbenArticles.length);
  function span(kind, text) {
    var part = document.createElement("span");
    part.className = kind;
    part.textContent = text;
    return part;
  }
  function holds(row, words) {
    var text = (row[3] + "\n" + row[2]).toLowerCase();
    for (var i = 0; i < words.length; i++) {
      if (text.indexOf(words[i]) < 0) return false;
    }
    return true;
  }
  function show() {
    var words = input.value.toLowerCase().split(/\s+/).filter(function (word) {
      return word.length > 0;
    });
    while (found.firstChild) found.removeChild(found.firstChild);
    var count = 0;
    for (var i = orbenArticles.length - 1; words.length > 0 && i >= 0; i--) {
      var row = orbenArticles[i];
      if (!holds(row, words)) continue;
      if (++count > limit) continue;
      var item = document.createElement("li");
      var link = document.createElement("a");
      link.href = row[0];
      link.textContent = row[3];
      item.appendChild(span("when", row[1]));
      item.appendChild(document.createTextNode(" "));
      item.appendChild(link);
      item.appendChild(document.createTextNode(" "));
      item.appendChild(span("who", row[2]));
      item.appendChild(document.createTextNode(" "));
      item.appendChild(span("board", row[4]));
      found.appendChild(item);
    }
    shown.textContent = String(count);
    more.hidden = count <= limit;
  }
  var asked = new URLSearchParams(window.location.search).get("q");
  if (asked) input.value = asked;
  input.addEventListener("input", show);
  show();
});
)js";

}  // namespace

std::string_view SitePages::StyleSheet() { return kStyleSheet; }
std::string_view SitePages::FilterScript() { return kFilterScript; }
