// Where each page of the archive's web site stands in its folder. Every
// name is made of ids of the program's own (an article's id, a board's row,
// a month, a handle's row), never of a text from a log:
//
//   index.html  months.html  handles.html  filter.html  style.css  filter.js
//   b/7.html        the board of row 7: its pages of threads, newest first
//   b/7-3.html      its third page of threads, counted from the oldest
//   t/ID.html       the thread whose top is article ID, every text in it
//   a/199612/ID.html  article ID (of December 1996; a/nodate/ without a date)
//   m/199612.html   the articles of December 1996 (m/nodate.html)
//   h/12.html       the articles of handle 12
//   f/199612.js     the titles and handles of a month, for the filter page
//
// Links are relative (a page in a/199612/ reaches the index as
// "../../index.html"), so the site works from file:// and from any folder
// of any web server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The threads on one page of a board.
inline constexpr std::int64_t kThreadsPerPage = 100;
// The pages of a board of `threads` threads (none for none).
inline constexpr std::int64_t PagesOf(std::int64_t threads) {
  return (threads + kThreadsPerPage - 1) / kThreadsPerPage;
}

namespace site_path {

inline constexpr std::string_view kIndex = "index.html";
inline constexpr std::string_view kMonths = "months.html";
inline constexpr std::string_view kHandles = "handles.html";
inline constexpr std::string_view kFilter = "filter.html";
inline constexpr std::string_view kStyle = "style.css";
inline constexpr std::string_view kScript = "filter.js";

// The folders of the pages of each kind.
inline constexpr std::string_view kBoards = "b";
inline constexpr std::string_view kThreads = "t";
inline constexpr std::string_view kArticles = "a";
inline constexpr std::string_view kMonthPages = "m";
inline constexpr std::string_view kHandlePages = "h";
inline constexpr std::string_view kLists = "f";

// "199612", or "nodate" for month 0.
std::string MonthName(int month);
// The month of such a name followed by `suffix` ("199612.html"), or
// nothing.
std::optional<int> MonthOfName(std::string_view name, std::string_view suffix = "");

std::string Board(std::int64_t board);
std::string BoardPage(std::int64_t board, std::int64_t page);
std::string Thread(std::int64_t top);
std::string Article(int month, std::int64_t id);
std::string Month(int month);
std::string Handle(std::int64_t handle);
std::string List(int month);

// What leads from a page at `path` back to the site's folder: "", "../"
// or "../../".
std::string UpFrom(std::string_view path);

// The number of a name made of digits followed by `suffix` ("123.html"),
// or nothing.
std::optional<std::int64_t> NumberOfName(std::string_view name, std::string_view suffix);

}  // namespace site_path
