/*
 * Runs the browser, tidy and two Python scripts as child processes and turns what they print into
 * plain structs. Each of them goes through RunTool, which hands back the exit code and both output
 * streams; the callers then read these as a DOM, as JSON or as messages. A tool that exits with a
 * failure is told through the returned struct or `errors`, not by failing the test here, so the
 * caller has to look. The children get a short fixed environment instead of the test's own.
 */
#include "support/site_browser.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/e2e.h"

namespace {

constexpr std::string_view kChromium = "/usr/bin/chromium";
constexpr std::string_view kTidy = "/usr/bin/tidy";
constexpr int kBrowserSeconds = 90;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Ran {
  int exit_code = -1;
  std::string out, err;
};

// Runs `args` (the program first) in a process group of its own, its
// output captured in files beside `scratch`; the whole group is killed
// when it takes longer than `seconds` (the browser starts helpers that
// would outlive it).
Ran RunTool(std::vector<std::string> args, const std::string& scratch, const std::vector<std::string>& env,
            int seconds) {
  // Numbers the output files, so that runs sharing one `scratch` within this process do not
  // overwrite each other's.
  static int runs = 0;
  const std::string out = scratch + ".out" + std::to_string(runs), err = scratch + ".err" + std::to_string(runs);
  ++runs;
  std::vector<std::string> environment = env;
  // Both lists point into `args` and `environment`, which must stay unchanged until execve; they
  // are made before the fork, so the child need not build them.
  std::vector<char*> argv = e2e_support::PointersOf(args);
  std::vector<char*> envp = e2e_support::PointersOf(environment);
  const pid_t pid = ::fork();
  // Child and parent both call setpgid, so the group exists whichever of them runs first, and the
  // kill of -pid below finds it.
  if (pid == 0) {
    ::setpgid(0, 0);
    e2e_support::DefaultSignals();
    const int in = ::open("/dev/null", O_RDONLY);
    // A file takes output of any length, whereas a full pipe would block the child while the
    // parent waits for its end.
    const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 126 tells that a file could not be opened, 127 further down that execve failed.
    if (in < 0 || to < 0 || errors < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(to, 1);
    ::dup2(errors, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  Ran ran;
  // Has to return before the kill below: with pid -1, -pid would be process 1. The caller sees
  // exit code -1 and empty texts.
  if (pid < 0) return ran;
  ::setpgid(pid, pid);
  E2eResult result;
  e2e_support::WaitForEnd(pid, e2e_support::MonotonicSeconds() + seconds, result);
  ::kill(-pid, SIGKILL);  // helpers left behind, if any
  ran.exit_code = result.exit_code;
  ran.out = ReadWhole(out);
  ran.err = ReadWhole(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return ran;
}

bool IsProgram(std::string_view path) { return ::access(std::string(path).c_str(), X_OK) == 0; }

// The console's messages in the browser's log ("...:INFO:CONSOLE:12] "text", source: ...").
std::vector<std::string> ConsoleLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    // Messages of all severities are kept; of one that spans several lines, just the line with the
    // mark is.
    if (line.find(":CONSOLE") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

std::string Hex(unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The byte 0xE3 gives "%E3": the high half is 14, the low half 3.
  return {'%', kDigits[byte >> 4], kDigits[byte & 15]};
}

}  // namespace

std::string Chromium::Missing() {
  if (!IsProgram(kChromium)) {
    return "chromium is not installed (apt-get install chromium fonts-noto-cjk): the site is not looked at in a browser";
  }
  return {};
}

BrowserPage Chromium::Open(const std::string& url) const {
  // The output files of the run lie in this folder, so it must exist before RunTool opens them.
  std::filesystem::create_directories(profile_);
  // The DOM goes to standard output and the log to standard error, which keeps the two apart. The
  // time budget is virtual: timers of the page are run forward for up to 5000 ms without waiting
  // that long.
  const Ran ran = RunTool({std::string(kChromium), "--headless", "--no-sandbox", "--disable-gpu",
                           "--no-first-run", "--enable-logging=stderr", "--v=0", "--user-data-dir=" + profile_,
                           "--virtual-time-budget=5000", "--dump-dom", url},
                          profile_ + "/run", {"PATH=/usr/bin:/bin", "HOME=" + profile_, "LANG=C.UTF-8", "TZ=UTC"},
                          kBrowserSeconds);
  BrowserPage page;
  page.dom = ran.out;
  page.console = ConsoleLines(ran.err);
  page.loaded = ran.exit_code == 0 && !ran.out.empty();
  if (!page.loaded) page.errors = ran.err;
  return page;
}

std::vector<PageLayout> LayOut(const std::string& profile, const Window& window, const std::vector<std::string>& urls,
                               const std::vector<std::string>& screenshots, std::string& errors) {
  std::filesystem::create_directories(profile);
  // The script takes its arguments by position: these first, then a pair of address and picture
  // name for each page.
  std::vector<std::string> args = {ORBEN_PYTHON3,
                                   E2e::SourcePath("tests/archive/site_viewport.py"),
                                   std::string(kChromium),
                                   profile,
                                   std::to_string(window.width),
                                   std::to_string(window.height),
                                   window.phone ? "1" : "0",
                                   window.dark ? "1" : "0"};
  for (std::size_t i = 0; i < urls.size(); ++i) {
    args.push_back(urls[i]);
    // "-" stands for no picture. `screenshots` may be shorter than `urls`: with three pages and
    // one name, the last two get "-".
    args.push_back(i < screenshots.size() && !screenshots[i].empty() ? screenshots[i] : "-");
  }
  const Ran ran = RunTool(args, profile + "/layout", {"PATH=/usr/bin:/bin", "HOME=" + profile, "LANG=C.UTF-8"},
                          kBrowserSeconds * 2);
  std::vector<PageLayout> layouts;
  std::istringstream lines(ran.out);
  for (std::string line; std::getline(lines, line);) {
    // Without exceptions, a line that is not JSON gives a discarded value, which is no object and
    // is skipped.
    const nlohmann::json page = nlohmann::json::parse(line, nullptr, false);
    if (!page.is_object()) continue;
    layouts.push_back(PageLayout{.url = page["url"].get<std::string>(),
                                 .scroll_width = page["scroll_width"].get<int>(),
                                 .width = page["width"].get<int>(),
                                 .wide = page["wide"].get<std::vector<std::string>>()});
  }
  // All or nothing: two layouts for three addresses count as a failure too, so a list that is not
  // empty has one entry per address. `errors` is left untouched on success.
  if (ran.exit_code != 0 || layouts.size() != urls.size()) {
    errors = ran.err;
    layouts.clear();
  }
  return layouts;
}

std::string FileUrl(const std::string& path, std::string_view query) {
  std::string url = "file://";
  const auto unreserved = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
  };
  // Escapes byte by byte but keeps the slashes: "/a b/é" in UTF-8 becomes "/a%20b/%C3%A9".
  for (const char c : path) url += unreserved(static_cast<unsigned char>(c)) || c == '/' ? std::string(1, c) : Hex(c);
  if (query.empty()) return url;
  url += "?q=";
  // Here a slash is escaped as well, and "&" or "#" become %26 and %23, so they cannot end the
  // value early.
  for (const char c : query) url += unreserved(static_cast<unsigned char>(c)) ? std::string(1, c) : Hex(c);
  return url;
}

TidyReport TidyErrors(const std::vector<std::string>& pages) {
  TidyReport report;
  if (!IsProgram(kTidy)) {
    report.missing = "tidy is not installed (apt-get install tidy): the pages' markup is not checked";
    return report;
  }
  std::vector<std::string> args = {std::string(kTidy), "-errors", "-quiet", "-utf8", "-gnu-emacs", "yes"};
  args.insert(args.end(), pages.begin(), pages.end());
  // The process number keeps test programs that run at the same time from sharing these files.
  const std::string scratch = std::filesystem::temp_directory_path() / ("orben-tidy-" + std::to_string(::getpid()));
  const Ran ran = RunTool(args, scratch, {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"}, kBrowserSeconds);
  report.exit_code = ran.exit_code;
  report.messages = ran.out + ran.err;
  return report;
}

SiteLinks CheckSiteLinks(const std::string& site) {
  SiteLinks links;
  // Puts the output files beside the site's folder, not in it; this holds as long as `site` has no
  // trailing slash.
  const std::string scratch = site + ".check";
  const Ran ran = RunTool({ORBEN_PYTHON3, E2e::SourcePath("tests/archive/site_check.py"), site}, scratch,
                          {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"}, kBrowserSeconds);
  const nlohmann::json found = nlohmann::json::parse(ran.out, nullptr, false);
  if (ran.exit_code != 0 || !found.is_object()) {
    links.errors = ran.err;
    return links;
  }
  links.checked = true;
  links.pages = found["pages"].get<std::vector<std::string>>();
  links.broken = found["broken"].get<std::vector<std::string>>();
  links.external = found["external"].get<std::vector<std::string>>();
  links.depth = found["depth"].get<std::map<std::string, int>>();
  return links;
}

// Stops at the first `closing` after the opening, so nested elements of one name are cut short:
// "<div><div>a</div>b</div>" gives "<div>a". A missing closing gives an empty string, as a missing
// opening does.
std::string Inside(const std::string& dom, std::string_view opening, std::string_view closing) {
  const std::size_t start = dom.find(opening);
  if (start == std::string::npos) return {};
  const std::size_t from = start + opening.size();
  const std::size_t end = dom.find(closing, from);
  return end == std::string::npos ? std::string() : dom.substr(from, end - from);
}
