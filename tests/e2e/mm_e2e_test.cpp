// KTXmmm and mmmUP logs read and answered from the host menu ("M", "U"): a
// log with subject lines runs as "mmKS"/"mmUS", one without as "mmKN"/"mmUN".
// Each run reads a mail, a base note and its response, answers the mail and
// the response, and writes a new mail from the main screen; the UpText must
// hold exactly the host's command lines, the quoted article and the footer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

Lines BaseNote(bool subject_lines) {
  Lines lines = {"Note 12  雑談ボード", "[ BASENOTE ]", "Title: 雑談はこちら"};
  if (subject_lines) lines.push_back("Subject: 年末の雑談");
  lines.push_back("Bytes: 40  Date : 10:12pm 12/20/96  Author: SYSOP (しすおぺ)");
  lines.push_back("");
  lines.push_back(" 何でも話しましょう。");
  return lines;
}

const Lines kResponse = {
    "Note 12  雑談ボード",
    "[ RESPONSE 0001 ]",
    "Title: 寒くなりました",
    "Bytes: 30  Date : 11:40pm 12/20/96  Author: USR00034 (ゆうき)",
    "",
    " 今朝は霜がおりていました。",
};

const Lines kMail = {
    "Number : 003",
    "Sender : USR00034 (ゆうき)",
    "Stamp  : 96/12/22 08:15:00",
    "Title  : 忘年会の件",
    "",
    " 幹事をお願いできますか？",
};

std::string Log(bool subject_lines) {
  Lines lines = {"OPEN> 1", "<CHAT>"};
  for (const Lines& part : {BaseNote(subject_lines), kResponse, Lines{"OPEN> M"}, kMail}) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  lines.insert(lines.end(), {"READMAIL)", "OPEN> G", "NO CARRIER"});
  return Join(lines);
}

// The footer every mm post ends with on 1996-12-24 09:05:03, no USER set.
const std::string kFooter = kFooterHead + "." + kCrLf;

struct MmCase {
  const char* name;
  const char* menu_letter;
  bool subject_lines;
  std::string host_type;
  // The composer's lines for this host kind.
  std::string mail_reply;  // to USR00034 about 忘年会の件
  std::string response;    // to note 12 on CHAT, the title left as it was
  std::string new_mail;    // to USR00099, titled はじめまして
};

std::string PrintName(const ::testing::TestParamInfo<MmCase>& info) { return info.param.name; }

void PrintTo(const MmCase& c, std::ostream* os) { *os << c.name << " (" << c.host_type << ")"; }

const MmCase kCases[] = {
    {"KtxmmmWithSubjects", "m", true, "mmKS",
     "\r\n*M\r\nUSR00034\r\nRe:忘年会の件\r\n",
     "\r\n*R\r\nCHAT\r\n12\r\n寒くなりました\r\n",
     "\r\n*M\r\nUSR00099\r\nはじめまして\r\n"},
    {"KtxmmmWithoutSubjects", "M", false, "mmKN",
     "\r\n*M\r\nUSR00034\r\nRe:忘年会の件\r\n",
     "\r\n*R\r\nCHAT\r\n12\r\n",
     "\r\n*M\r\nUSR00099\r\nはじめまして\r\n"},
    {"MmmupWithSubjects", "u", true, "mmUS",
     "@@USR00034 M\r\nRe:忘年会の件\r\n",
     "@@CHAT 12\r\n寒くなりました\r\n",
     "@@USR00099 M\r\nはじめまして\r\n"},
    {"MmmupWithoutSubjects", "U", false, "mmUN",
     "@@USR00034 M\r\nRe:忘年会の件\r\n",
     "@@CHAT 12\r\n",
     "@@USR00099 M\r\nはじめまして\r\n"},
};

class MmE2eTest : public ::testing::TestWithParam<MmCase> {};

TEST_P(MmE2eTest, ReadsTheLogAndAnswersWithTheHostsLines) {
  const MmCase& c = GetParam();
  E2e e2e;
  e2e.WriteFile("TEST.LOG", Log(c.subject_lines));
  e2e.WriteFile("orben.cfg", EditorSettings(e2e));

  const std::string title_answer = c.subject_lines ? "\n" : "";  // only these hosts ask
  const std::string input = std::string("\n") + c.menu_letter + "\n" +
                            "r\n"                           // the mail
                            "w\n\n"                         // answer it, write it
                            "\n\n"                          // the base note, its response
                            "w\n" + title_answer + "\n" +   // answer it, write it
                            "q\n"                           // back to the main screen
                            "w\n0\nUSR00099\nはじめまして\n\n\n"  // a new mail
                            "q\nq\n";
  const E2eResult r = e2e.Run({"TEST.LOG"}, input);
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);

  EXPECT_THAT(r, ShowsText(c.host_type + "の書き込み数はのべ 3 個あります。"));
  EXPECT_THAT(r, ShowsText("[    1/    3]\x1b[7m★メールです。★\x1b[m\n"));
  EXPECT_THAT(r, ShowsText("[    2/    3]\x1b[7m★ベースノートです。(ボードCHAT)★\x1b[m\n"));
  EXPECT_THAT(r,
              ShowsText("[    3/    3]\x1b[7m★ボードCHATの #12 に対するレス(#1)です。★\x1b[m\n"));
  EXPECT_THAT(r, ShowsTextIf(c.subject_lines, "     何も入れないと、元のタイトルになります。\n"));
  EXPECT_THAT(r, ShowsText(c.host_type + " Main (R,S,W,#,Q) >"));

  const std::string res_header = "【『 寒くなりました 』by ゆうき さんに対して】\r\n";
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"),
                 c.mail_reply + Join(kMail, ">") + kFooter + kEditorText +              //
                     c.response + res_header + kBodyMark + Join(kResponse, ">") +       //
                     kFooter + kEditorText +                                            //
                     c.new_mail + kBodyMark + kFooter + kEditorText);
}

INSTANTIATE_TEST_SUITE_P(HostKinds, MmE2eTest, ::testing::ValuesIn(kCases), PrintName);

// The sample logs of the examples folder run as the variant they are made for.
TEST(MmSampleLogTest, SampleLogsRunAsTheirVariant) {
  struct Sample {
    const char* file;
    const char* menu_letter;
    const char* count_line;
  };
  const Sample samples[] = {
      {"examples/ktxmmm.log", "m", "mmKSの書き込み数はのべ 11 個あります。"},
      {"examples/mmmup.log", "u", "mmUNの書き込み数はのべ 11 個あります。"},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.file);
    E2e e2e;
    e2e.CopyFile(E2e::SourcePath(s.file), "TEST.LOG");
    const E2eResult r = e2e.Run({"TEST.LOG"}, std::string("\n") + s.menu_letter + "\nr\nq\nq\nq\n");
    ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
    EXPECT_THAT(r, ShowsText(s.count_line));
    EXPECT_THAT(r, ShowsText(" 11 書き込み中、重複 0 個。"));
    EXPECT_THAT(r, ShowsText("[    1/   11]\x1b[7m★メールです。★\x1b[m\n"));
  }
}

}  // namespace
