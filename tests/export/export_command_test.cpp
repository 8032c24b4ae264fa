/*
 * Checks how an export's command line is recognised, turned into a request or refused.
 * ParseExportArgs returns a request with the format, the host kind and the log's path, or returns
 * nothing and puts a message in its problem argument, so one table holds good argument lists and
 * another bad ones. IsExportRun answers separately whether the arguments ask for an export at all.
 * The usage text is compared as a whole, which ties its letters and wording to this test.
 */
#include "export/export_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parsers/host_kinds.h"
#include "parsers/parsers.h"
#include "support/text_diff.h"

namespace {

using Args = std::vector<std::string>;

// The cases vary the order of the options, put the log before --host and give the letter in either
// case: "K" and "n" both find their host.
TEST(ExportCommandTest, TheRequestOfACommandLine) {
  struct Case {
    Args args;
    ExportFormat format;
    HostCode code;
    HostLogReader read;
  } cases[] = {
      {{"--export", "mbox", "--host", "K", "a.log"}, ExportFormat::kMbox, HostCode::KT,
       ReadHostLog<KtFamily>},
      {{"--export", "json", "--host", "n", "a.log"}, ExportFormat::kJson, HostCode::MAIL,
       ReadHostLog<MailFamily>},
      {{"--host", "u", "--export", "mbox", "a.log"}, ExportFormat::kMbox, HostCode::mmU,
       ReadHostLog<MmFamily>},
      {{"--export", "json", "a.log", "--host", "c"}, ExportFormat::kJson, HostCode::NC,
       ReadHostLog<NetCookFamily>},
  };
  for (const Case& c : cases) {
    std::string problem;
    std::optional<ExportRequest> request = ParseExportArgs(c.args, problem);
    // A failed parse has to end the test here, because the checks below dereference the request.
    ASSERT_TRUE(request) << problem;
    EXPECT_TRUE(IsExportRun(c.args));
    EXPECT_EQ(request->format, c.format);
    ASSERT_NE(request->kind, nullptr);
    EXPECT_EQ(request->kind->code, c.code);
    EXPECT_EQ(request->kind->read, c.read);
    EXPECT_EQ(request->log, "a.log");
  }
}

TEST(ExportCommandTest, TheUsageListsEveryHostLetter) {
  EXPECT_TEXT_EQ(ExportUsage(),
                 "usage: orben --export FORMAT --host LETTER LOG\n"
                 "  FORMAT  mbox or json\n"
                 "  LETTER  the host kind, a letter of the host menu (any case):\n"
                 "          K B I H M U G C E N\n"
                 "  LOG     the log file, a path as given\n"
                 "The articles go to standard output in UTF-8.\n");
}

// Format names must match in case, unlike host letters, so "MBOX" is refused. An empty host is a
// value that was given, so it is reported as an unknown letter and not as a missing option.
TEST(ExportCommandTest, UsageErrorsSayWhatIsWrong) {
  struct Case {
    Args args;
    std::string problem;
  } cases[] = {
      {{"--export"}, "--export needs a value"},
      {{"--export", "mbox", "--host"}, "--host needs a value"},
      {{"--export", "xml", "--host", "k", "a.log"}, "unknown export format \"xml\""},
      {{"--export", "MBOX", "--host", "k", "a.log"}, "unknown export format \"MBOX\""},
      {{"--export", "mbox", "--host", "x", "a.log"}, "unknown host letter \"x\""},
      {{"--export", "mbox", "--host", "KT", "a.log"}, "unknown host letter \"KT\""},
      {{"--export", "mbox", "--host", "#", "a.log"}, "unknown host letter \"#\""},
      {{"--export", "mbox", "--host", "", "a.log"}, "unknown host letter \"\""},
      {{"--export", "mbox", "--host", "k"}, "LOG missing"},
      {{"--export", "mbox", "a.log"}, "--host LETTER missing"},
      {{"--host", "k", "a.log"}, "--export FORMAT missing"},
      {{"--export", "mbox", "--host", "k", "a.log", "b.log"},
       "more than one log given (\"a.log\" and \"b.log\")"},
      {{"--export", "mbox", "--export", "json", "--host", "k", "a.log"}, "--export given twice"},
      {{"--export", "mbox", "--host", "k", "--host", "b", "a.log"}, "--host given twice"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParseExportArgs(c.args, problem));
    EXPECT_EQ(problem, c.problem);
  }
  // Only a first argument of --export or --host asks for an export.
  EXPECT_FALSE(IsExportRun({"a.log", "--export", "mbox"}));
  EXPECT_FALSE(IsExportRun({}));
}

}  // namespace
