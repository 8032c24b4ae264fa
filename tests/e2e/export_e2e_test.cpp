// Exports of the built program read back with Python's mailbox, email and
// json modules (export_readback.py) and held against what the reader shows
// of the same log: the index entries (titles, handles, dates, boards,
// threads) and the lines the article display writes into temp.002. Also the
// command's errors, and output that cannot be written under real conditions
// (a full device, a closed pipe, a file-size limit).
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "frame/host_menu.h"
#include "platform/bytes.h"
#include "platform/line_reader.h"
#include "platform/utf8_console.h"
#include "reader/article_display.h"
#include "support/e2e.h"
#include "support/sample_logs.h"
#include "support/test_session.h"
#include "support/utf8_literals.h"

namespace {

using Json = nlohmann::json;

std::vector<std::string> Split(std::string_view text, std::string_view end) {
  std::vector<std::string> lines;
  for (std::size_t at; (at = text.find(end)) != std::string_view::npos;) {
    lines.emplace_back(text.substr(0, at));
    text.remove_prefix(at + end.size());
  }
  if (!text.empty()) lines.emplace_back(text);
  return lines;
}

// What the reader shows of every article of a log read as host kind `letter`.
struct ShownArticle {
  ArticleEntry entry;
  std::vector<std::string> text;  // temp.002, in UTF-8
};
struct ShownLog {
  std::string host_type;
  std::map<int, std::pair<std::string, std::string>> boards;  // id, title in UTF-8
  std::vector<ShownArticle> articles;
};

ShownLog ShowEveryArticle(const std::string& log_bytes, char letter) {
  TestSession test;
  test.WriteFile("TEST.LOG", log_bytes);
  test.UseFileNames("TEST.LOG");
  const FileNames& files = test.setup().files;
  const std::unique_ptr<HostRun> host =
      BuildIndex(test.console(), files.LogPath.str(), *FindHostKind(letter));
  ShownLog shown{.host_type = std::string(CodeText(host->host_type)), .boards = {}, .articles = {}};
  LineReader log("TEST.LOG", LineReader::LineEnds::kLog);
  for (int slot = 1; slot <= host->index.ArticleCount; ++slot) {
    ReaderState state;
    state.CurrentArticle = static_cast<std::int16_t>(slot);
    ExtractArticle(files, *host, log, state);
    ShownArticle article{.entry = host->index.Entry(slot), .text = {}};
    for (const std::string& line : Split(test.ReadFile(files.Temp002.str()), "\r\n")) {
      article.text.push_back(ToUtf8(line));
    }
    const BoardEntry& board = host->index.Board(article.entry.Board);
    shown.boards[article.entry.Board] = {ToUtf8(board.BoardId), ToUtf8(board.BoardTitle)};
    shown.articles.push_back(article);
  }
  return shown;
}

// "YY/MM/DD hh:mm:ss" in Japan time as ISO 8601; a date to the minute (the
// 絵理香Ｋ版 mail list writes other bytes after the minutes) gets 0 seconds;
// null for the reset date.
Json ExpectedIsoDate(std::string_view date) {
  if (date == kResetDate) return nullptr;
  std::string d(date);
  if (d[14] != ':') d = d.substr(0, 14) + ":00";
  for (char& c : d) c = c == ' ' ? '0' : c;  // a blank-padded hour
  std::string century = d.substr(0, 2) >= "70" ? "19" : "20";
  return century + d.substr(0, 2) + "-" + d.substr(3, 2) + "-" + d.substr(6, 2) + "T" +
         d.substr(9, 8) + "+09:00";
}

// The readback of an mbox and a JSON export in the test's folder.
Json ReadBack(const E2e& e2e, const std::string& mbox, const std::string& json) {
  const std::string command = std::string(ORBEN_PYTHON3) + " '" +
                              E2e::SourcePath("tests/e2e/export_readback.py") + "' '" +
                              (e2e.dir() / mbox).string() + "' '" + (e2e.dir() / json).string() +
                              "' 2>'" + (e2e.dir() / "readback.err").string() + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return nullptr;
  std::string out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << e2e.ReadFile("readback.err");
  return Json::parse(out, nullptr, false);
}

// Exports `log_bytes` as LOG in both forms and returns the readback; every
// run must write nothing but the export (no work files, no UpText).
Json ExportAndReadBack(const std::string& log_bytes, const std::string& letter) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", log_bytes);
  e2e.WriteFile("TEST.UPT", "old post\r\n");
  e2e.WriteFile("orben.cfg", "SET TMP=\r\nSET ORBEN=287\r\n");
  E2eResult mbox = e2e.Run({"--export", "mbox", "--host", letter, "TEST.LOG"}, "");
  E2eResult json = e2e.Run({"--host", letter, "--export", "json", "TEST.LOG"}, "");
  for (const E2eResult* r : {&mbox, &json}) {
    EXPECT_EQ(r->exit_code, 0) << r->errors;
    EXPECT_EQ(r->errors, "");
  }
  EXPECT_EQ(e2e.Files(), (std::vector<std::string>{"TEST.LOG", "TEST.UPT", "orben.cfg"}));
  EXPECT_EQ(e2e.ReadFile("TEST.UPT"), "old post\r\n");
  e2e.WriteFile("out.mbox", mbox.screen);
  e2e.WriteFile("out.json", json.screen);
  return ReadBack(e2e, "out.mbox", "out.json");
}

// A board's id or title as the export writes it: without the blanks that
// pad it to its column (or that a KTCBBS date line puts in front).
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string BoardText(int number, const std::pair<std::string, std::string>& board) {
  std::string text = std::to_string(number);
  if (!Trimmed(board.first).empty()) text += " " + Trimmed(board.first);
  if (!Trimmed(board.second).empty()) text += " " + Trimmed(board.second);
  return text;
}

// The export read back holds every article the reader shows, in table
// order, with the same texts; a response names its parent in In-Reply-To
// and the chain from its root in References, by the ids of those articles
// where the log holds them. The fields' cleaning is held against the samples
// in tests/export/log_articles_test.cpp; here the two forms agree on them.
void ExpectSameAsShown(const Json& back, const ShownLog& shown, const std::string& what) {
  ASSERT_TRUE(back.is_object()) << what;
  const Json& messages = back["mbox"];
  const Json& document = back["json"];
  const Json& articles = document["articles"];
  ASSERT_GT(shown.articles.size(), 0u) << what;
  ASSERT_EQ(messages.size(), shown.articles.size()) << what;
  ASSERT_EQ(articles.size(), shown.articles.size()) << what;
  EXPECT_EQ(document["host"], shown.host_type) << what;
  EXPECT_EQ(document["site"], "bbs") << what;
  EXPECT_EQ(document["log"], "TEST.LOG") << what;

  std::map<std::pair<int, int>, std::string> ids;  // board and number -> Message-ID
  for (std::size_t i = 0; i < shown.articles.size(); ++i) {
    const ArticleEntry& e = shown.articles[i].entry;
    EXPECT_TRUE(ids.emplace(std::pair(e.Board, e.Number), messages[i]["id"]).second) << what;
  }
  int linked = 0;
  for (std::size_t i = 0; i < shown.articles.size(); ++i) {
    const ShownArticle& a = shown.articles[i];
    const ArticleEntry& e = a.entry;
    const Json& m = messages[i];
    const Json& j = articles[i];
    const std::string at = what + " slot " + std::to_string(i + 1);
    // The mbox breaks a line at a line feed that a log line holds as data.
    std::vector<std::string> mbox_text;
    for (const std::string& line : a.text) {
      std::size_t from = 0;
      for (std::size_t feed; (feed = line.find('\n', from)) != std::string::npos; from = feed + 1) {
        mbox_text.push_back(line.substr(from, feed - from));
      }
      mbox_text.push_back(line.substr(from));
    }
    EXPECT_EQ(m["date"], ExpectedIsoDate(e.Date)) << at;
    EXPECT_EQ(m["text"], mbox_text) << at;
    EXPECT_EQ(m["board"], BoardText(e.Board, shown.boards.at(e.Board))) << at;
    EXPECT_EQ(m["content_type"], "text/plain; charset=UTF-8") << at;
    EXPECT_EQ(m["envelope"].get<std::string>().substr(0, m["address"].get<std::string>().size() + 1),
              m["address"].get<std::string>() + " ")
        << at;
    EXPECT_EQ(m["id"], j["message_id"]) << at;
    // Internet mail keeps its own To (and Cc); the others have none.
    EXPECT_EQ(m["to"].is_null() ? Json("") : m["to"], j["to"]) << at;
    EXPECT_EQ(m["cc"].is_null() ? Json("") : m["cc"], j["cc"]) << at;
    EXPECT_EQ(j["to"] != "", shown.host_type == "MAIL") << at;
    const int parent = j["parent"];
    const int root = j["root"];
    if (parent == 0) {
      EXPECT_TRUE(m["in_reply_to"].is_null()) << at;
      EXPECT_EQ(root, e.Number) << at;
    } else {
      EXPECT_EQ(m["in_reply_to"], j["in_reply_to"]) << at;
      const std::vector<std::string> references = j["references"];
      ASSERT_FALSE(references.empty()) << at;
      EXPECT_EQ(references.back(), m["in_reply_to"]) << at;
      EXPECT_EQ(m["references"].get<std::string>().find(references.front()), 0u) << at;
      auto answered = ids.find(std::pair(static_cast<int>(e.Board), parent));
      if (answered != ids.end()) {
        EXPECT_EQ(m["in_reply_to"], answered->second) << at;
        ++linked;
      }
      auto top = ids.find(std::pair(static_cast<int>(e.Board), root));
      if (top != ids.end()) {
        EXPECT_EQ(references.front(), top->second) << at;
      }
    }
    EXPECT_EQ(j["slot"], i + 1) << at;
    EXPECT_EQ(j["board"], e.Board) << at;
    EXPECT_EQ(j["number"], e.Number) << at;
    EXPECT_EQ(j["res_count"], e.ResCount) << at;
    EXPECT_EQ(j["unread"], e.Unread) << at;
    EXPECT_EQ(j["handle"], m["handle"]) << at;
    EXPECT_EQ(j["title"], m["title"]) << at;
    EXPECT_EQ(ToUtf8(e.Date).find(j["date"].get<std::string>()), 0u) << at;
    EXPECT_EQ(j["iso_date"], m["date"]) << at;
    EXPECT_EQ(j["text"], a.text) << at;
  }
  for (const auto& [number, board] : shown.boards) {
    bool listed = false;
    for (const Json& b : document["boards"]) {
      if (b["number"] == number) {
        listed = b["id"] == Trimmed(board.first) && b["title"] == Trimmed(board.second);
      }
    }
    EXPECT_TRUE(listed) << what << " board " << number;
  }
  if (shown.host_type != "MAIL") {
    EXPECT_GT(linked, 0) << what << ": no thread linked";
  }
}

// The sample with its lines ended by a line feed alone.
std::string WithLfLineEnds(std::string bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

// Every sample, its letter in lower case; the first once more with LF line
// ends, its letter as the table has it (upper case).
TEST(ExportE2eTest, EverySampleLogReadsBackAsTheReaderShowsIt) {
  struct Case {
    const SampleLog& sample;
    char letter;
    bool lf_line_ends = false;
  };
  std::vector<Case> cases;
  for (const SampleLog& sample : SampleLogs()) {
    cases.push_back({sample, bytes::LowerAscii(sample.letter)});
  }
  cases.push_back({SampleLogs().front(), SampleLogs().front().letter, true});
  for (const Case& c : cases) {
    std::string log = c.sample.Bytes();
    if (c.lf_line_ends) log = WithLfLineEnds(log);
    const std::string what = c.sample.name + (c.lf_line_ends ? " (LF)" : "");
    ExpectSameAsShown(ExportAndReadBack(log, std::string(1, c.letter)),
                      ShowEveryArticle(log, c.letter), what);
  }
}

// A title and a handle cut in the middle of a double-byte character, body
// lines that look like the start of a message, bytes that are not CP932 and
// a line feed held in a line: the export stays valid UTF-8 (the readback
// decodes strictly) and every line comes back.
TEST(ExportE2eTest, CutCharactersAndFromLinesSurviveTheRoundTrip) {
  const std::string title = "x" + std::string("今日の天気はいかがでしたかみなさんのところ");  // 43 bytes
  const std::string handle = "aみずきみずきみ";                                        // 15 bytes
  const std::string log = Join({
      "   2  CHAT     雑談ボード                        検索中",
      "Message  #1230 is from: USR00012 " + handle,
      "Time: 96/12/20 22:10:45 Sec     2: 雑談ボード",
      "Subj: " + title,
      "",
      "From here on it snowed.",
      ">From the quoted mail",
      "From",
      "noise \x80\xFF end",
      "before\nFrom after",
      "",
      "Message  #1231 is from: USR00034 ゆうき",
      "Time: 96/12/20 23:31:02 Sec     2: 雑談ボード",
      "Subj: Re(1230) 今日の天気",
      "",
      "From me too.",
      "",
      "MAIN COMMAND (?=Help) > Q",
  });
  const Json back = ExportAndReadBack(log, "k");
  const ShownLog shown = ShowEveryArticle(log, 'k');
  ExpectSameAsShown(back, shown, "fixture");

  ASSERT_EQ(back["mbox"].size(), 2u);
  const std::string fffd = Utf8(u8"\uFFFD");
  const Json& root = back["mbox"][0];
  // A character cut in half at the end of a field is dropped from it.
  EXPECT_EQ(root["title"], Utf8(u8"x今日の天気はいかがでしたかみなさんのと"));
  EXPECT_EQ(root["handle"], Utf8(u8"aみずきみずき"));
  const std::vector<std::string> body = root["text"];
  for (const std::string& line :
       {std::string("From here on it snowed."), std::string(">From the quoted mail"),
        std::string("From"), "noise " + fffd + fffd + " end", std::string("before"),
        std::string("From after")}) {
    EXPECT_NE(std::find(body.begin(), body.end(), line), body.end()) << line;
  }
  EXPECT_EQ(back["json"]["articles"][0]["text"][8], "before\nFrom after");
  EXPECT_EQ(back["mbox"][1]["in_reply_to"], root["id"]);
  EXPECT_EQ(back["mbox"][1]["text"][4], "From me too.");
}

TEST(ExportE2eTest, UsageErrorsAndUnreadableLogs) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", SampleBytes("ktbbs.log"));
  e2e.MakeDir("dir.log");
  ASSERT_EQ(::mkfifo((e2e.dir() / "fifo.log").c_str(), 0644), 0);
  const std::string kLongName = std::string(70, 'a') + ".log";
  e2e.WriteFile(kLongName, SampleBytes("ktbbs.log"));
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;  // the first line on standard error
  } cases[] = {
      {{"--export", "xml", "--host", "k", "TEST.LOG"}, 2,
       "orben: unknown export format \"xml\"\n"},
      {{"--export", "mbox", "--host", "z", "TEST.LOG"}, 2, "orben: unknown host letter \"z\"\n"},
      {{"--export", "mbox", "--host", "k"}, 2, "orben: LOG missing\n"},
      {{"--host", "k", "TEST.LOG"}, 2, "orben: --export FORMAT missing\n"},
      {{"--export", "json", "--host", "k", "none.log"}, 1,
       "orben: none.log: No such file or directory\n"},
      {{"--export", "json", "--host", "k", "dir.log"}, 1, "orben: dir.log: Is a directory\n"},
      {{"--export", "mbox", "--host", "k", "fifo.log"}, 1,
       "orben: fifo.log (not a regular file): Invalid argument\n"},
      {{"--export", "mbox", "--host", "k", kLongName}, 0, ""},  // a long path as it stands
      // The kind named finds no article: the kind that does is named.
      {{"--export", "json", "--host", "i", "TEST.LOG"}, 1,
       "orben: TEST.LOG: no article of host kind I (IRIS) in this log; it reads as K (KT)\n"},
  };
  for (const Case& c : cases) {
    E2eResult r = e2e.Run(c.args, "", {}, 20);
    const std::string what = c.args.back();
    EXPECT_EQ(r.exit_code, c.exit_code) << what;
    EXPECT_EQ(r.screen.empty(), c.exit_code != 0) << what;
    EXPECT_EQ(r.errors.substr(0, r.errors.find('\n') + 1).substr(0, c.message.size()), c.message)
        << what << ": " << r.errors;
    EXPECT_EQ(r.errors.find("usage: orben --export FORMAT --host LETTER LOG\n") !=
                  std::string::npos,
              c.exit_code == 2)
        << what;
  }
  EXPECT_EQ(e2e.Files(), (std::vector<std::string>{"TEST.LOG", kLongName, "fifo.log"}));
}

// Runs the export of TEST.LOG as `format` with standard output on `out_fd`
// (closed here after the start); returns the exit code, and standard error
// in `errors`.
int RunWithOutput(const E2e& e2e, int out_fd, std::string& errors,
                  const char* format = "json") {
  const std::string binary = E2e::Binary();
  const std::string log = (e2e.dir() / "TEST.LOG").string();
  const std::string err_path = (e2e.dir().parent_path() / "export.err").string();
  pid_t pid = ::fork();
  if (pid == 0) {
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0) ::_exit(126);
    ::dup2(out_fd, 1);
    ::dup2(err, 2);
    ::execl(binary.c_str(), binary.c_str(), "--export", format, "--host", "k", log.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out_fd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::FILE* file = std::fopen(err_path.c_str(), "rb");
  char buffer[512] = {};
  errors.assign(buffer, file ? std::fread(buffer, 1, sizeof buffer, file) : 0);
  if (file) std::fclose(file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExportE2eTest, OutputThatCannotBeWrittenIsAnError) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", SampleBytes("ktbbs.log"));
  {
    std::string errors;
    int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_EQ(RunWithOutput(e2e, full, errors), 1);
    EXPECT_EQ(errors, "orben: writing standard output: No space left on device\n");
  }
  {
    std::string errors;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);  // nobody reads
    EXPECT_EQ(RunWithOutput(e2e, ends[1], errors), 1);
    EXPECT_EQ(errors, "orben: writing standard output: Broken pipe\n");
  }
  {
    e2e.SetFileSizeLimit(1000);
    E2eResult r = e2e.Run({"--export", "mbox", "--host", "k", "TEST.LOG"}, "");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.errors, "orben: writing standard output: File too large\n");
  }
}

// A KT log of 370 messages with long texts: its mbox is far larger than a
// pipe and the program's output buffer together.
std::string LargeKtLog() {
  Lines lines;
  for (int n = 1; n <= 370; ++n) {
    lines.push_back("Message  #" + std::to_string(1000 + n) + " is from: USR00012 みずき");
    lines.push_back("Time: 96/12/20 22:10:45 Sec     2: 雑談ボード");
    lines.push_back("Subj: 今日の天気");
    lines.push_back("");
    for (int k = 0; k < 8; ++k) lines.push_back(std::string(60, static_cast<char>('a' + k % 26)));
  }
  lines.push_back("MAIN COMMAND (?=Help) > Q");
  return Join(lines);
}

// A generated KT log of 3,000 messages, far more than orben's table of
// 370: every one is exported, each once, and the threads link by parent.
TEST(ExportE2eTest, EveryArticleOfALargeLogIsExported) {
  constexpr int kMessages = 3000;
  Lines lines;
  for (int n = 1; n <= kMessages; ++n) {
    lines.push_back("Message  #" + std::to_string(1000 + n) + " is from: USR00012 みずき");
    lines.push_back("Time: 96/12/20 22:10:45 Sec     2: 雑談ボード");
    lines.push_back(n % 2 == 0 ? "Subj: Re(" + std::to_string(999 + n) + ") 続き" : "Subj: 話題");
    lines.push_back("本文 " + std::to_string(n));
    lines.push_back("");
  }
  lines.push_back("MAIN COMMAND (?=Help) > Q");
  E2e e2e;
  e2e.WriteFile("TEST.LOG", Join(lines));
  E2eResult mbox = e2e.Run({"--export", "mbox", "--host", "k", "TEST.LOG"}, "");
  E2eResult json = e2e.Run({"--export", "json", "--host", "k", "TEST.LOG"}, "");
  ASSERT_EQ(mbox.exit_code, 0) << mbox.errors;
  ASSERT_EQ(json.exit_code, 0) << json.errors;
  e2e.WriteFile("out.mbox", mbox.screen);
  e2e.WriteFile("out.json", json.screen);
  const Json back = ReadBack(e2e, "out.mbox", "out.json");
  ASSERT_TRUE(back.is_object());
  ASSERT_EQ(back["mbox"].size(), static_cast<std::size_t>(kMessages));
  ASSERT_EQ(back["json"]["articles"].size(), static_cast<std::size_t>(kMessages));
  std::map<std::string, int> ids;
  for (const Json& m : back["mbox"]) ids[m["id"]] += 1;
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kMessages));
  int linked = 0;
  for (const Json& m : back["mbox"]) {
    if (m["in_reply_to"].is_null()) continue;
    EXPECT_EQ(ids.count(m["in_reply_to"].get<std::string>()), 1u) << m["id"];
    ++linked;
  }
  EXPECT_EQ(linked, kMessages / 2);
}

// The export notices a log replaced or cut short while it reads the
// articles: the program blocks on a full pipe half way through its output,
// the log is changed then, and only after that is the pipe read.
TEST(ExportE2eTest, ALogChangedWhileItIsExportedIsAnError) {
  enum class Change { kReplaced, kCutShort };
  for (Change change : {Change::kReplaced, Change::kCutShort}) {
    E2e e2e;
    const std::string log = LargeKtLog();
    e2e.WriteFile("TEST.LOG", log);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string errors;
    pid_t reader = ::fork();
    if (reader == 0) {
      ::close(ends[0]);
      ::_exit(RunWithOutput(e2e, ends[1], errors, "mbox") == 1 ? 0 : 1);
    }
    ::close(ends[1]);
    // The first output means the index is built and the articles are being read.
    for (int waiting = 0; waiting == 0;) {
      ASSERT_EQ(::ioctl(ends[0], FIONREAD, &waiting), 0);
      if (waiting == 0) ::usleep(1000);
    }
    const std::filesystem::path path = e2e.dir() / "TEST.LOG";
    if (change == Change::kReplaced) {
      e2e.WriteFile("NEW.LOG", log);
      std::filesystem::rename(e2e.dir() / "NEW.LOG", path);
    } else {
      std::filesystem::resize_file(path, log.size() / 2);
    }
    char buffer[65536];
    while (::read(ends[0], buffer, sizeof buffer) > 0) {
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit code 1 expected";
    std::FILE* file = std::fopen((e2e.dir().parent_path() / "export.err").c_str(), "rb");
    ASSERT_TRUE(file);
    std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, got),
              "orben: " + path.string() +
                  " (replaced or cut short while it was read): Stale file handle\n");
  }
}

}  // namespace
