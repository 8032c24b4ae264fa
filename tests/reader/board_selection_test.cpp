/*
 * Drives board selection and the writing of a new post with typed answers, then compares the whole
 * screen and the files left behind. The fixture fills a board table in the host's article index,
 * and small helpers rebuild the expected listing and prompt from the same numbers, so table and
 * expectation must change together. A selection yields a board number, 0 for mail, or 100 when
 * nothing is chosen. The posting tests reuse that fixture, since their first typed answer goes to
 * the board prompt, and then check the text collected for sending.
 */
#include "reader/board_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "support/host_code_printing.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

const std::string kClear = "\x1b[2J\x1b[H";
const std::string kNoMail = "KTCBBS or IRIS(彩)/彩姫 ログではメールを書けません。\n";
const std::string kNotWriting = "書き込むのをやめます。\n";

// Pads the number to two columns: board 7, with neither ID nor title, becomes " 7)<>".
std::string Row(int n, const std::string& id, const std::string& title) {
  return (n < 10 ? " " : "") + std::to_string(n) + ")<" + id + ">" + title + "\n";
}

// Boards 1 to MaxBoard are known ("ID<n>", "Board <n>") except board 7, which
// the log named but gave no title.
class SelectBoardTest : public ::testing::Test {
 protected:
  SelectBoardTest() {
    t.UseFileNames();
    t.host().host_type = HostCode::KT;
    SetMaxBoard(30);
  }

  // Fills the table to its end whatever `max_board` is, so a board above a low maximum is turned
  // down for its number, not for an empty entry. Board 7 keeps its number but loses ID and title.
  void SetMaxBoard(int max_board) {
    ArticleIndex& index = t.host().index;
    index.MaxBoard = static_cast<std::int16_t>(max_board);
    for (int n = 1; n < ArticleIndex::kBoards; ++n) {
      index.Board(n) = BoardEntry{static_cast<std::int16_t>(n), "ID" + std::to_string(n),
                                  n == 7 ? "" : "Board " + std::to_string(n)};
    }
    index.Board(7).BoardId = "";
  }

  // Both ends are included; row 0 is the mail entry, which has no slot filled in the table.
  static std::string Rows(int from, int to) {
    std::string rows;
    for (int n = from; n <= to; ++n) {
      if (n == 0) rows += Row(0, "MAIL", "メール");
      else if (n == 7) rows += Row(7, "", "");
      else rows += Row(n, "ID" + std::to_string(n), "Board " + std::to_string(n));
    }
    return rows;
  }

  static std::string Prompt(int max_board) {
    return "ボード番号は？ [Ret]:more [0] - [" + std::to_string(max_board) + "] , [100]:メイン>";
  }

  std::int16_t Select(std::initializer_list<std::string_view> answers, std::int16_t mode = 0,
                      std::int16_t current = 0) {
    t.Type(answers);
    return SelectBoard(t.screen(), t.setup(), t.host(), mode, current);
  }

  TestSession t;
};

// 31 rows, 0 to 30, split into 23 and 8. Return on the last page chooses nothing, hence 100.
TEST_F(SelectBoardTest, PagesOfExtraLinesPlusNine) {
  EXPECT_EQ(Select({"", ""}), 100);
  EXPECT_TEXT_EQ(t.console().output(),
                 kClear + Rows(0, 22) + Prompt(30) + kClear + Rows(23, 30) + Prompt(30));
}

TEST_F(SelectBoardTest, PageLengthFollowsExtraLines) {
  // With no extra lines a page is 9 rows, so 31 rows need four pages (9 + 9 + 9 + 4) and four
  // answers.
  t.setup().options.ExtraLines = 0;
  EXPECT_EQ(Select({"", "", "", ""}), 100);
  EXPECT_TEXT_EQ(
      t.console().output(), kClear + Rows(0, 8) + Prompt(30) + kClear + Rows(9, 17) +
                                Prompt(30) + kClear + Rows(18, 26) + Prompt(30) + kClear +
                                Rows(27, 30) + Prompt(30));
}

// On a terminal 10 columns wide, " 7)<>" takes one row and every other
// board two: a page of 23 rows holds boards 0 to 11, then 12 to 22.
TEST_F(SelectBoardTest, OnATerminalAPageHoldsTheRowsTheBoardsTake) {
  // Boards 0 to 11 take 11 * 2 + 1 = 23 rows. Boards 12 to 22 take 22, and one more would need 24,
  // so that page ends a row short.
  t.console().PoseAsTerminal({.rows = 25, .columns = 10});
  EXPECT_EQ(Select({"", "", ""}), 100);
  EXPECT_TEXT_EQ(t.console().output(), kClear + Rows(0, 11) + Prompt(30) + kClear + Rows(12, 22) +
                                           Prompt(30) + kClear + Rows(23, 30) + Prompt(30));
}

// An answer that is not wholly a number counts as 0, which is mail: "abc" and even "12 ", though a
// leading blank is accepted. Board 7 is within range but has no ID, so it gives 100 like the
// numbers out of range.
TEST_F(SelectBoardTest, Answers) {
  struct Case {
    std::string answer;
    std::int16_t board;
  } cases[] = {
      {"5", 5},    {"30", 30},  {" 12", 12}, {"0", 0},     {"abc", 0},   {"12 ", 0},
      {"7", 100},  {"100", 100}, {"31", 100}, {"-2", 100}, {"99", 100}, {"70000", 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Select({c.answer}), c.board) << "'" << c.answer << "'";
  }
  // Each case must use up its one answer; a leftover would be read by the next case.
  EXPECT_FALSE(t.console().InputLeft());
}

TEST_F(SelectBoardTest, MinusOneAsksForTheNextPage) {
  EXPECT_EQ(Select({"-1", "25"}), 25);
  EXPECT_TEXT_EQ(t.console().output(),
                 kClear + Rows(0, 22) + Prompt(30) + kClear + Rows(23, 30) + Prompt(30));
}

TEST_F(SelectBoardTest, MinusOneOnTheLastPageChoosesNothing) {
  EXPECT_EQ(Select({"", "-1"}), 100);
  EXPECT_TEXT_EQ(t.console().output(),
                 kClear + Rows(0, 22) + Prompt(30) + kClear + Rows(23, 30) + Prompt(30));
  t.console().ClearOutput();
  SetMaxBoard(3);  // a single page
  EXPECT_EQ(Select({"-1"}), 100);
  EXPECT_TEXT_EQ(t.console().output(), kClear + Rows(0, 3) + Prompt(3));
}

TEST_F(SelectBoardTest, ListingStopsAtTheLastSlotOfTheBoardTable) {
  // 100 rows at 23 a page make five pages, hence five answers. The prompt's upper bound must drop
  // to 99 as well, as 100 already means that no board was chosen.
  SetMaxBoard(120);  // beyond the table: a fault of the log's parse
  EXPECT_EQ(Select({"", "", "", "", ""}), 100);
  const std::string& screen = t.console().output();
  EXPECT_TRUE(screen.ends_with(Row(99, "ID99", "Board 99") + Prompt(99)));
  EXPECT_THAT(AsText(screen), Not(ShowsText("100)<")));
  EXPECT_EQ(Select({"99"}), 99);
}

// KTC refuses mail even with a mail command set, while IRIS and HIME refuse only when it is empty.
// "abc" is refused too because it reads as 0; board 5 shows that ordinary boards are unaffected.
TEST_F(SelectBoardTest, MailOnHostsThatCannotSendIt) {
  struct Case {
    HostCode host;
    std::string mail_command;
    std::string answer;
    std::int16_t board;
    bool refused;
  } cases[] = {
      {HostCode::KTC, "", "0", 100, true},     {HostCode::KTC, "", "abc", 100, true},
      {HostCode::KTC, "MW", "0", 100, true},   {HostCode::IRIS, "", "0", 100, true},
      {HostCode::HIME, "", "0", 100, true},    {HostCode::IRIS, "MW", "0", 0, false},
      {HostCode::HIME, "MW", "0", 0, false},   {HostCode::KT, "", "0", 0, false},
      {HostCode::IRIS, "", "5", 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CodeName(c.host) + " '" + c.mail_command + "' answer " + c.answer);
    t.host().host_type = c.host;
    t.setup().settings.MailCommand = c.mail_command;
    t.console().ClearOutput();
    EXPECT_EQ(Select({c.answer}), c.board);
    EXPECT_EQ(t.console().output().ends_with(kNoMail), c.refused);
  }
}

TEST_F(SelectBoardTest, MarkedModeShowsTheCurrentBoardInReverse) {
  // The last argument of the selection is an article's index, not a board: article 5 lies on board
  // 2, so row 2 is the one reversed.
  t.host().index.Entry(5).Board = 2;
  Select({"100"}, 1, 5);
  EXPECT_THAT(t.console(), ShowsText(Row(1, "ID1", "Board 1") + "\x1b[7m" +
                                     Row(2, "ID2", "Board 2") + "\x1b[m" +
                                     Row(3, "ID3", "Board 3")));

  // Without this the reverse sequence from the first listing would still be in the output and fail
  // the check below.
  t.console().ClearOutput();
  Select({"100"}, 0, 5);
  EXPECT_THAT(t.console(), Not(ShowsText("\x1b[7m")));
}

class NewPostTest : public SelectBoardTest {
 protected:
  NewPostTest() {
    t.setup().settings.User = "ぬこ";
    t.setup().options.NoAutoDate = true;
    // Stale text that must not leak into a new post.
    t.WriteFile("temp.000", ">a quote left from the reader\r\n");
  }
  std::string UpText() { return t.ReadFile("TEST.UPT"); }
};

const std::string kBodyMarks =
    std::string(39, ' ') + "▽\r\n（ここから本文です）\r\n";
// Ends a board post and KT mail; the MAIL host's letter closes with "[End of Mail]" instead of the
// last two lines.
const std::string kFooter = std::string(74, ' ') + "ぬこ\r\n" + std::string(39, ' ') + "△\r\n.\r\nS\r\n";

TEST_F(NewPostTest, BoardPostQuotesNothing) {
  t.Type({"2", "New topic", "", ""});
  NewPost(t.run(), t.setup(), t.host(), 0);
  EXPECT_TEXT_EQ(UpText(), "ew\r\n2\r\nNew topic\r\ny\r\n" + kBodyMarks + kFooter);
  EXPECT_EQ(t.run().counters.PostCount, 1);
  EXPECT_FALSE(t.console().InputLeft());
}

// Both cases run in one session and the outgoing file is appended to, so the check after the loop
// expects the KT letter followed by the MAIL one, which carries its own header lines.
TEST_F(NewPostTest, MailAsksForTheRecipient) {
  struct Case {
    HostCode host;
    std::string prompt;
  } cases[] = {{HostCode::KT, "メール宛のID   [RET]:END>"}, {HostCode::MAIL, "メールアドレス [RET]:END>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CodeName(c.host));
    t.host().host_type = c.host;
    t.console().ClearOutput();
    t.Type({"0", "SYSOP01", "Hi", "", ""});
    NewPost(t.run(), t.setup(), t.host(), 0);
    EXPECT_THAT(t.console(), ShowsText(
        "                         0--------10--------20--------30--------40-------8\n" +
        c.prompt + "     0---------1"));
  }
  EXPECT_TEXT_EQ(UpText(), "em\r\nSYSOP01\r\n0\r\nHi\r\ny\r\n" + kBodyMarks + kFooter +
                               "To: SYSOP01\r\nSubject: Hi\r\nCc: \r\nBcc: \r\n\r\n" + kBodyMarks +
                               std::string(74, ' ') + "ぬこ\r\n" + std::string(39, ' ') +
                               "△\r\n[End of Mail]\r\n");
}

TEST_F(NewPostTest, RecipientIsCutTo48Bytes) {
  t.Type({"0", std::string(60, 'a'), "Hi", "", ""});
  NewPost(t.run(), t.setup(), t.host(), 0);
  EXPECT_TRUE(UpText().starts_with("em\r\n" + std::string(48, 'a') + "\r\n0\r\n"));
}

TEST_F(NewPostTest, AbandonedBeforeComposing) {
  struct Case {
    std::string name;
    std::vector<std::string> answers;
  } cases[] = {
      {"mail without recipient", {"0", ""}},
      {"no board", {"100"}},
      {"unknown board", {"7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.console().ClearOutput();
    // The answers sit in a vector, not a brace list, so they are queued one call at a time.
    for (const std::string& answer : c.answers) t.Type({answer});
    NewPost(t.run(), t.setup(), t.host(), 0);
    EXPECT_TRUE(t.console().output().ends_with(kNotWriting));
    EXPECT_THAT(t.console(), Not(ShowsText("題名")));
    // Giving up this early must not even create the header work file, unlike a refusal at the
    // title.
    EXPECT_FALSE(t.Exists("temp.hda"));
    EXPECT_FALSE(t.Exists("TEST.UPT"));
  }
}

TEST_F(NewPostTest, TitleTurnedDownEmptiesTheWorkFiles) {
  // The third answer confirms the title; "n" refuses it. By then both work files exist, so they
  // are expected empty rather than absent, the old quote included, and no program has been
  // started.
  t.Type({"2", "New topic", "n"});
  NewPost(t.run(), t.setup(), t.host(), 0);
  EXPECT_TRUE(t.console().output().ends_with(kNotWriting));
  EXPECT_TEXT_EQ(t.ReadFile("temp.000"), "");
  EXPECT_TEXT_EQ(t.ReadFile("temp.hda"), "");
  EXPECT_TRUE(t.runner().starts.empty());
  EXPECT_FALSE(t.Exists("TEST.UPT"));
}

}  // namespace
