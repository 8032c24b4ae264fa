/*
 * Turns ids and months into page paths relative to the site's folder, and reads them back out of
 * file names. The makers join folder and number unchecked, while NumberOfName, and MonthOfName
 * through it, refuse a number spelled any other way, so that one page has one name.
 */
#include "archive/site_paths.h"

#include <algorithm>

namespace site_path {

namespace {

constexpr std::string_view kNoDate = "nodate";

std::string In(std::string_view folder, std::string name) {
  return std::string(folder) + "/" + std::move(name);
}

}  // namespace

std::string MonthName(int month) { return month == 0 ? std::string(kNoDate) : std::to_string(month); }

std::optional<int> MonthOfName(std::string_view name, std::string_view suffix) {
  if (!name.ends_with(suffix)) return std::nullopt;
  name.remove_suffix(suffix.size());
  if (name == kNoDate) return 0;
  const std::optional<std::int64_t> month = NumberOfName(name, "");
  // Six digits without a leading zero, the last two from 01 to 12: 199613 % 100 is 13, so "199613"
  // is refused, as is "19961".
  if (!month || name.size() != 6 || *month % 100 < 1 || *month % 100 > 12) return std::nullopt;
  return static_cast<int>(*month);
}

std::string Board(std::int64_t board) { return In(kBoards, std::to_string(board) + ".html"); }

std::string BoardPage(std::int64_t board, std::int64_t page) {
  return In(kBoards, std::to_string(board) + "-" + std::to_string(page) + ".html");
}

std::string Thread(std::int64_t top) { return In(kThreads, std::to_string(top) + ".html"); }

std::string Article(int month, std::int64_t id) {
  return In(kArticles, MonthName(month) + "/" + std::to_string(id) + ".html");
}

std::string Month(int month) { return In(kMonthPages, MonthName(month) + ".html"); }

std::string Handle(std::int64_t handle) { return In(kHandlePages, std::to_string(handle) + ".html"); }

std::string List(int month) { return In(kLists, MonthName(month) + ".js"); }

std::string UpFrom(std::string_view path) {
  std::string up;
  for (std::size_t i = 0, n = static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')); i < n; ++i) {
    up += "../";
  }
  return up;
}

std::optional<std::int64_t> NumberOfName(std::string_view name, std::string_view suffix) {
  if (!name.ends_with(suffix)) return std::nullopt;
  name.remove_suffix(suffix.size());
  // At most 18 digits stay below 10^18, which std::int64_t holds, so the sum below cannot
  // overflow. "007" is refused, but "0" alone passes.
  if (name.empty() || name.size() > 18 || (name.size() > 1 && name[0] == '0')) return std::nullopt;
  std::int64_t number = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace site_path
