/*
 * Runs ComposePost for each kind of post and host type and compares what it leaves in temp.hda,
 * the lines to send to the host, with what that host's dialogue expects. The fixture sets up one
 * article on one board and a second board to move it to; answers are queued with Type before a
 * call, and the screen and the file are read after it. The big table covers the rows of commands,
 * and the tests after it cover titles, cuts, confirmation and moved posts. A second fixture calls
 * ExpandHeader alone for the codes of the response header.
 */
#include "composer/compose_post.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "composer/composer_test_util.h"
#include "support/host_code_printing.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

// One board and one article: board 2 has a BoardNumber and a BoardId unlike
// its slot (so num, id, id-before and num mod 100 all differ), and the
// article's Number is note 12, place 3.
class ComposePostTest : public ::testing::Test {
 protected:
  // Entry 3 and board 2 belong together through ArticleEntry::Board. Board 4 is there as the
  // target of a moved post, with a number and an id that cannot be mistaken for those of board 2.
  ComposePostTest() {
    t.UseFileNames();
    ArticleIndex& index = t.host().index;
    index.Board(2) = BoardEntry{1205, "12\\05", "雑談"};
    index.Board(4) = BoardEntry{7, "PLAZA", "広場"};
    index.MaxBoard = 4;
    ArticleEntry& article = index.Entry(3);
    article.Sender = "SYSOP01";
    article.Handle = "ぬこ";
    article.Title = "Hello world";
    article.Board = 2;
    // The note times 10000 plus the place: 12 * 10000 + 3. Hosts that want the note alone get 12,
    // the others 120003.
    article.Number = 120003;
    article.ResTo = 120000;
    index.ArticleCount = 3;
    t.setup().settings.MailCommand = "MW";
  }

  // What the last call wrote, one element for each CR LF line; lines that are empty stay in the
  // list, as a host may need a bare return.
  Lines Hda() { return SplitCrLf(t.ReadFile("temp.hda")); }
  const std::string& Screen() { return t.console().output(); }

  TestSession t;
};

// The default header template with the title and handle of article 3 put in; the fixture leaves
// the Header setting alone.
const std::string kDefaultHeaderLine = "【『 Hello world 』by ぬこ さんに対して】";

// The four ways a call is read: board 0 means mail, and is_response tells a reply from a new post.
enum class Kind { kNewMail, kNewBoardPost, kMailReply, kBoardResponse };

// One row of the table: what one host type gets for one kind of post. Typed has to match the
// number of questions exactly, as the test checks that no answer is left over.
struct RowCase {
  HostCode host;
  Kind kind;
  Lines typed;  // the answers the host's row asks for
  Lines lines;  // the command lines of the row
};

// Turns a Kind into the arguments of ComposePost. Index 0 means that there is no article behind
// the post, and index 3 is the fixture's article, so its title and number can be used.
bool Compose(TestSession& t, Kind kind) {
  auto compose = [&t](std::int16_t index, std::int16_t board, std::int32_t number,
                      bool is_response, std::string_view text) {
    return ComposePost(t.console(), t.setup(), t.host(), index, board, number, is_response, text);
  };
  switch (kind) {
    case Kind::kNewMail: return compose(0, 0, 0, false, "SYSOP01");
    case Kind::kNewBoardPost: return compose(0, 2, 0, false, "");
    case Kind::kMailReply: return compose(3, 0, 120003, true, "SYSOP01");
    case Kind::kBoardResponse: return compose(3, 2, 120003, true, "SYSOP01");
  }
  // Not reached for a named Kind; it gives the function a value on every path.
  return false;
}

// What follows the command lines unless NoResHeader is set.
Lines MarksAfter(Kind kind) {
  switch (kind) {
    case Kind::kNewMail:
    case Kind::kNewBoardPost: return {kBodyOpenLine, kBodyStartLine};
    // A mail reply gets neither the header nor the body marks, even with NoResHeader off.
    case Kind::kMailReply: return {};
    case Kind::kBoardResponse: return {kDefaultHeaderLine, kBodyOpenLine, kBodyStartLine};
  }
  return {};
}

// These lists are defined above the table because objects of one source file are initialized in
// order; below it, the table would copy lists that are not built yet.
const Lines kNewPostAnswers = {"Test post", ""};  // the title, then the confirmation
const Lines kKeepTitle = {""};                   // an empty title keeps the default

// Each row is written as the host reads it, so the empty strings are bare returns and the blanks
// in front of ERIK's lines belong to them. Mail replies ask nothing and take the title with Re: in
// front. On a response, mmKN, mmUN, ERIK and KT ask for no title and send none, so nothing is
// typed for them. A new base note for BNS carries its own body lines within the row, and these
// come with NoResHeader as well.
const std::vector<RowCase> kRowCases = {
    // New post, board 0 (mail).
    {HostCode::KT, Kind::kNewMail, kNewPostAnswers, {"em", "SYSOP01", "0", "Test post", "y"}},
    {HostCode::BNS, Kind::kNewMail, kNewPostAnswers, {"em", "SYSOP01", "0", "Test post", "y"}},
    {HostCode::IRIS, Kind::kNewMail, kNewPostAnswers, {"MW", "SYSOP01", "Test post"}},
    {HostCode::HIME, Kind::kNewMail, kNewPostAnswers, {"MW", "SYSOP01", "Test post"}},
    {HostCode::mmKS, Kind::kNewMail, kNewPostAnswers, {"", "*M", "SYSOP01", "Test post"}},
    {HostCode::mmKN, Kind::kNewMail, kNewPostAnswers, {"", "*M", "SYSOP01", "Test post"}},
    {HostCode::mmUS, Kind::kNewMail, kNewPostAnswers, {"@@SYSOP01 M", "Test post"}},
    {HostCode::mmUN, Kind::kNewMail, kNewPostAnswers, {"@@SYSOP01 M", "Test post"}},
    {HostCode::BIGM, Kind::kNewMail, kNewPostAnswers, {"M", "W", "SYSOP01", "Y", "N", "Test post"}},
    {HostCode::ERIK, Kind::kNewMail, kNewPostAnswers, {" MW SYSOP01", " Test post", ""}},
    {HostCode::NC, Kind::kNewMail, kNewPostAnswers, {"MW", "SYSOP01", "", "", "Test post", ""}},
    {HostCode::MAIL, Kind::kNewMail, kNewPostAnswers,
     {"To: SYSOP01", "Subject: Test post", "Cc: ", "Bcc: ", ""}},
    // New post on a board.
    {HostCode::ERIK, Kind::kNewBoardPost, kNewPostAnswers, {" BJ \\12", " BW 5", " Test post", ""}},
    {HostCode::BIGM, Kind::kNewBoardPost, kNewPostAnswers, {"12\\05", "W", "Test post"}},
    {HostCode::mmKS, Kind::kNewBoardPost, kNewPostAnswers, {"", "*W", "12\\05", "Test post"}},
    {HostCode::mmKN, Kind::kNewBoardPost, kNewPostAnswers, {"", "*W", "12\\05", "Test post"}},
    {HostCode::mmUS, Kind::kNewBoardPost, kNewPostAnswers, {"@@12\\05 W", "Test post"}},
    {HostCode::mmUN, Kind::kNewBoardPost, kNewPostAnswers, {"@@12\\05 W", "Test post"}},
    {HostCode::IRIS, Kind::kNewBoardPost, kNewPostAnswers, {"12\\05", "w", "Test post"}},
    {HostCode::HIME, Kind::kNewBoardPost, kNewPostAnswers, {"12\\05", "w", "Test post"}},
    {HostCode::NC, Kind::kNewBoardPost, kNewPostAnswers, {"\\1205", "WTest post", ""}},
    {HostCode::KTC, Kind::kNewBoardPost, kNewPostAnswers, {"e", "1205", "Test post", "y"}},
    {HostCode::BNS, Kind::kNewBoardPost, kNewPostAnswers,
     {"/ec", "1205", "Test post", "y", "y", kBodyOpenLine,
      "（ベースノートの簡単な内容を書いて下さい。）", kBodyCloseLine, ".", "s", "y", "Test post",
      "y"}},
    {HostCode::KT, Kind::kNewBoardPost, kNewPostAnswers, {"ew", "1205", "Test post", "y"}},
    // Mail reply.
    {HostCode::KT, Kind::kMailReply, {}, {"em", "SYSOP01", "0", "Re:Hello world", "y"}},
    {HostCode::BNS, Kind::kMailReply, {}, {"em", "SYSOP01", "0", "Re:Hello world", "y"}},
    {HostCode::IRIS, Kind::kMailReply, {}, {"MW", "SYSOP01", "Re:Hello world"}},
    {HostCode::HIME, Kind::kMailReply, {}, {"MW", "SYSOP01", "Re:Hello world"}},
    {HostCode::mmKS, Kind::kMailReply, {}, {"", "*M", "SYSOP01", "Re:Hello world"}},
    {HostCode::mmKN, Kind::kMailReply, {}, {"", "*M", "SYSOP01", "Re:Hello world"}},
    {HostCode::mmUS, Kind::kMailReply, {}, {"@@SYSOP01 M", "Re:Hello world"}},
    {HostCode::mmUN, Kind::kMailReply, {}, {"@@SYSOP01 M", "Re:Hello world"}},
    {HostCode::BIGM, Kind::kMailReply, {}, {"M", "W", "SYSOP01", "Y", "N", "Re:Hello world"}},
    {HostCode::NC, Kind::kMailReply, {}, {"MW", "SYSOP01", "", "", "Re:Hello world", ""}},
    {HostCode::MAIL, Kind::kMailReply, {},
     {"To: SYSOP01", "Subject: Re:Hello world", "Cc: ", "Bcc: ", ""}},
    {HostCode::ERIK, Kind::kMailReply, {}, {" MW SYSOP01", " Re:Hello world", ""}},
    // Response on a board; the hosts that ask get an empty answer (the default title).
    {HostCode::IRIS, Kind::kBoardResponse, kKeepTitle, {"12\\05", "r 120003", "world"}},
    {HostCode::HIME, Kind::kBoardResponse, kKeepTitle, {"12\\05", "r 120003", "world"}},
    {HostCode::NC, Kind::kBoardResponse, kKeepTitle, {"\\1205", "120003", "PHello world", ""}},
    {HostCode::KTC, Kind::kBoardResponse, kKeepTitle, {"e", "1205", "Re:120003)Hello world", "y"}},
    {HostCode::BNS, Kind::kBoardResponse, kKeepTitle, {"/er", "1205", "12", "Hello world", "y"}},
    {HostCode::mmKS, Kind::kBoardResponse, kKeepTitle, {"", "*R", "12\\05", "12", "Hello world"}},
    {HostCode::mmKN, Kind::kBoardResponse, {}, {"", "*R", "12\\05", "12"}},
    {HostCode::mmUS, Kind::kBoardResponse, kKeepTitle, {"@@12\\05 12", "Hello world"}},
    {HostCode::mmUN, Kind::kBoardResponse, {}, {"@@12\\05 12"}},
    {HostCode::BIGM, Kind::kBoardResponse, kKeepTitle, {"12\\05", "W", "Re:120003)Hello world"}},
    {HostCode::ERIK, Kind::kBoardResponse, {}, {" BJ \\12", " BW 5 12", "Y", ""}},
    {HostCode::KT, Kind::kBoardResponse, {}, {"er", "1205", "120003", "y"}},
};

// All rows run in one session, so an answer left over from one row would be taken by the next; the
// check on InputLeft catches that at the row that caused it.
TEST_F(ComposePostTest, EveryHostRowWithAndWithoutResponseHeader) {
  for (bool no_res_header : {false, true}) {
    for (const RowCase& c : kRowCases) {
      SCOPED_TRACE(CodeName(c.host) + " kind " + std::to_string(static_cast<int>(c.kind)) +
                   (no_res_header ? " NoResHeader" : ""));
      t.host().host_type = c.host;
      t.setup().options.NoResHeader = no_res_header;
      for (const std::string& answer : c.typed) t.Type({answer});

      EXPECT_TRUE(Compose(t, c.kind));

      EXPECT_FALSE(t.console().InputLeft()) << "the row asked for fewer answers";
      // NoResHeader takes away the body marks along with the header and leaves the commands of the
      // row untouched.
      EXPECT_TEXT_EQ(Hda(), no_res_header ? c.lines : Concat(c.lines, MarksAfter(c.kind)));
    }
  }
}

// The typed title replaces just the title: what the host needs in front of it, such as the P of NC
// or Re:120003) of KTC and BIGM, stays. A response asks once and shows no confirmation, so one
// answer is queued.
TEST_F(ComposePostTest, ResponseTitleTypedReplacesTheDefault) {
  struct Case {
    HostCode host;
    std::string title_line;
  } cases[] = {
      {HostCode::IRIS, "My title"},
      {HostCode::KTC, "Re:120003)My title"},
      {HostCode::NC, "PMy title"},
      {HostCode::BIGM, "Re:120003)My title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CodeName(c.host));
    t.host().host_type = c.host;
    t.console().ClearOutput();
    t.Type({"My title"});
    ComposePost(t.console(), t.setup(), t.host(), 3, 2, 120003, true, "SYSOP01");
    // In each of these rows the title is the third line.
    EXPECT_TEXT_EQ(Hda()[2], c.title_line);
    EXPECT_TEXT_EQ(Screen(),
                   "     何も入れないと、元のタイトルになります。\n"
                   "     0---------1---------2---------3-v-------4---------5\n"
                   "題名 :");
  }
}

// IRIS sends as default the title behind its first blank, world for Hello world; without a blank
// there is nothing to drop.
TEST_F(ComposePostTest, IrisDefaultTitleIsAllOfTitleWithoutABlank) {
  t.host().host_type = HostCode::IRIS;
  t.host().index.Entry(3).Title = "NoBlanks";
  t.Type({""});
  ComposePost(t.console(), t.setup(), t.host(), 3, 2, 120003, true, "SYSOP01");
  EXPECT_TEXT_EQ(Hda()[2], "NoBlanks");
}

TEST_F(ComposePostTest, NewPostShowsRulerPromptAndConfirmation) {
  t.host().host_type = HostCode::KT;
  t.Type({"Test post", "y"});
  EXPECT_TRUE(ComposePost(t.console(), t.setup(), t.host(), 0, 2, 0, false, ""));
  // The prompt appears twice because the second one starts the confirmation; typed answers are not
  // part of the output.
  EXPECT_TEXT_EQ(Screen(),
                 "     0---------1---------2---------3-v-------4---------5\n"
                 "題名 :"
                 "題名 :Test post でＯＫ？ [y]/n >");
}

// A new post has no earlier title to fall back on, so an empty answer is replaced before the
// confirmation is shown, and the user agrees to the same title that is sent.
TEST_F(ComposePostTest, EmptyTitleGetsTheStandInTitle) {
  t.host().host_type = HostCode::KT;
  t.Type({"", ""});
  EXPECT_TRUE(ComposePost(t.console(), t.setup(), t.host(), 0, 2, 0, false, ""));
  EXPECT_THAT(AsText(Screen()), ShowsText("題名 :ん～。 でＯＫ？ [y]/n >"));
  EXPECT_TEXT_EQ(Hda()[2], "ん～。");
}

// 60 bytes go in and 50 are sent; the limit counts bytes, so a double-byte character takes two of
// them.
TEST_F(ComposePostTest, TitleIsCutTo50Bytes) {
  t.host().host_type = HostCode::KT;
  t.Type({std::string(60, 'x'), ""});
  ComposePost(t.console(), t.setup(), t.host(), 0, 2, 0, false, "");
  EXPECT_TEXT_EQ(Hda()[2], std::string(50, 'x'));
}

// An empty answer is the yes in brackets. The answer is not trimmed: a blank in front of no is
// accepted, though no without it would count like n.
TEST_F(ComposePostTest, ConfirmationAnswers) {
  struct Case {
    std::string answer;
    bool accepted;
  } cases[] = {{"", true}, {"y", true}, {"Yes", true}, {" no", true},
               {"n", false}, {"x", false}, {"N", false}};
  t.host().host_type = HostCode::KT;
  for (const Case& c : cases) {
    SCOPED_TRACE("answer '" + c.answer + "'");
    t.Type({"Test post", c.answer});
    EXPECT_EQ(ComposePost(t.console(), t.setup(), t.host(), 0, 2, 0, false, ""), c.accepted);
    // A refusal returns false and leaves the file empty, so no half of a post can be sent.
    if (!c.accepted) {
      EXPECT_TEXT_EQ(t.ReadFile("temp.hda"), "");
    }
  }
}

// A post is a move when it is no response, has an article, and goes to a board other than the
// article's own. It asks for a keyword instead of a title. The title names the board left behind:
// KT uses its id, BIGM and ERIK its title.
TEST_F(ComposePostTest, MovedPostNamesTheBoardItCameFrom) {
  struct Case {
    HostCode host;
    std::string keyword;
    std::string title;
  } cases[] = {
      {HostCode::KT, "続き", "12\\05より移動＞続き"},
      {HostCode::KT, "", "12\\05より移動＞"},
      {HostCode::KT, "0123456789ABCDEFGHIJ", "12\\05より移動＞0123456789ABCDEF"},  // keyword cut to 16
      {HostCode::BIGM, "続き", "雑談より移動＞続き"},
      {HostCode::ERIK, "続き", "雑談より移動＞続き"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CodeName(c.host) + " keyword '" + c.keyword + "'");
    t.host().host_type = c.host;
    t.console().ClearOutput();
    // The keyword, then the empty answer that confirms.
    t.Type({c.keyword, ""});
    // From article 3 (board 2) to board 4.
    EXPECT_TRUE(ComposePost(t.console(), t.setup(), t.host(), 3, 4, 120003, false, "SYSOP01"));
    EXPECT_TEXT_EQ(Screen(),
                   "        0---------1-----6\nKeyWord :題名 :" + c.title + " でＯＫ？ [y]/n >");
    Lines hda = Hda();
    // ASSERT, as the last three lines are taken by iterator next and a shorter list would be read
    // before its start.
    ASSERT_GE(hda.size(), 3u);
    // Only the end is compared, because the commands before it differ by host. A moved post
    // carries the response header although it is no response.
    EXPECT_EQ(Lines(hda.end() - 3, hda.end()),
              (Lines{kDefaultHeaderLine, kBodyOpenLine, kBodyStartLine}));
  }
  t.host().host_type = HostCode::KT;
  t.Type({"続き", ""});
  ComposePost(t.console(), t.setup(), t.host(), 3, 4, 120003, false, "SYSOP01");
  // The whole of it for KT: the post goes to the number of board 4, 7, while the title names board
  // 2.
  EXPECT_TEXT_EQ(
      Hda(), (Lines{"ew", "7", "12\\05より移動＞続き", "y", kDefaultHeaderLine, kBodyOpenLine,
                    kBodyStartLine}));
}

// The cut applies to the finished title, not to the keyword alone: 34 bytes of board title and 10
// of より移動＞ leave room for 6 of the 16 bytes typed.
TEST_F(ComposePostTest, MovedPostTitleIsKeptTo50Bytes) {
  t.host().host_type = HostCode::BIGM;
  t.host().index.Board(2).BoardTitle = std::string(34, 'B');
  t.Type({std::string(16, 'k'), ""});
  ComposePost(t.console(), t.setup(), t.host(), 3, 4, 120003, false, "");
  EXPECT_TEXT_EQ(Hda()[2], std::string(34, 'B') + "より移動＞" + std::string(6, 'k'));
}

// Each case breaks one condition of a move, so the usual title is asked for and the header is left
// out.
TEST_F(ComposePostTest, NewPostThatIsNotMovedGetsNoHeaderButTheBodyMark) {
  struct Case {
    std::int16_t index;
    std::int16_t board;
  } cases[] = {{3, 2} /* the article's own board */, {0, 4} /* no article */, {3, 0} /* mail */};
  t.host().host_type = HostCode::KT;
  for (const Case& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index) + " board " + std::to_string(c.board));
    t.console().ClearOutput();
    t.Type({"Test post", ""});
    ComposePost(t.console(), t.setup(), t.host(), c.index, c.board, 120003, false, "SYSOP01");
    EXPECT_THAT(AsText(Screen()), ShowsText("題名 :Test post でＯＫ"));
    Lines hda = Hda();
    // The body mark still ends the file, so the checks cannot pass on an empty one.
    EXPECT_EQ(hda.back(), kBodyStartLine);
    EXPECT_EQ(std::count(hda.begin(), hda.end(), kDefaultHeaderLine), 0);
  }
}

// BNS gets the title twice, once for the base note and once for the first note in it. The cut to
// 32 bytes applies to the base note alone; the later line has all 40.
TEST_F(ComposePostTest, BaseNotePostCutsTheBaseNoteTitleTo32Bytes) {
  t.host().host_type = HostCode::BNS;
  std::string title = "0123456789012345678901234567890123456789";  // 40 bytes
  t.Type({title, ""});
  ComposePost(t.console(), t.setup(), t.host(), 0, 2, 0, false, "");
  Lines hda = Hda();
  EXPECT_EQ(hda[2], title.substr(0, 32));
  EXPECT_EQ(hda[11], title);
  // rfind from position 0 can match at the start alone, so this asks whether the screen begins
  // with the note.
  EXPECT_EQ(Screen().rfind("ベースノートのタイトルは３２文字で切られます。\n", 0), 0u)
      << "the note comes before the title is asked";
}

// ERIK takes the part of the board id before the backslash as the level. An id of 05 has none, so
// the level is empty and the command ends at the backslash.
TEST_F(ComposePostTest, ErikaBoardWithoutLevel) {
  t.host().host_type = HostCode::ERIK;
  t.host().index.Board(2).BoardId = "05";
  ComposePost(t.console(), t.setup(), t.host(), 3, 2, 120003, true, "SYSOP01");
  EXPECT_TEXT_EQ(Hda()[0], " BJ \\");
}

// The address line is written even when empty; left out, the lines after it would move up and the
// host would take the next one for the address.
TEST_F(ComposePostTest, EmptyAddressIsAnEmptyLine) {
  t.host().host_type = HostCode::KT;
  ComposePost(t.console(), t.setup(), t.host(), 3, 0, 120003, true, "");
  EXPECT_TEXT_EQ(Hda()[1], "");
}

// The file starts with text of an earlier post and the new one is refused, so an empty file shows
// that it is cleared even when nothing is written.
TEST_F(ComposePostTest, TempHdaIsEmptiedByEveryCall) {
  t.WriteFile("temp.hda", "left over\r\n");
  t.host().host_type = HostCode::KT;
  t.Type({"Test post", "n"});
  EXPECT_FALSE(ComposePost(t.console(), t.setup(), t.host(), 0, 2, 0, false, ""));
  EXPECT_TEXT_EQ(t.ReadFile("temp.hda"), "");
}

// The response header template.
class ExpandHeaderTest : public ::testing::Test {
 protected:
  // ExpandHeader takes the article itself, so no session or index is needed here.
  ExpandHeaderTest() {
    article.Handle = "ぬこ";
    article.Title = "Hello";
  }
  // The default number is the one of the other fixture; its place, 3, is what $n gives.
  std::string Expand(std::string_view header, std::int32_t number = 120003) {
    return ExpandHeader(header, article, "SYSOP01", number);
  }
  ArticleEntry article;
};

// Codes are read from left to right and each is used up as a whole: in $$$ the first two give one
// dollar sign and the last, with nothing behind it, is copied. Unknown codes are copied with their
// dollar sign.
TEST_F(ExpandHeaderTest, Codes) {
  struct Case {
    std::string header;
    std::string expected;
  } cases[] = {
      {"【『 $t 』by $h さんに対して】", "【『 Hello 』by ぬこ さんに対して】"},
      {"$i wrote #$n", "SYSOP01 wrote #3"},
      {"a$mb", "a\r\nb"},
      {"$$t", "$t"},
      {"100$", "100$"},
      {"$x$", "$x$"},
      {"$$$", "$$"},
      {"", ""},
      // A "$" behind a byte 0x80..0x9F is copied, also when that byte ends a
      // double-byte character (メ is 0x83 0x81).
      {"メ$t", "メ$t"},
      {"\x83$t", "\x83$t"},
      // ア is 0x83 0x41: the second byte clears the mark again.
      {"ア$t", "アHello"},
      // Half-width katakana and the second lead-byte range set no mark.
      {"ｱ$t", "ｱHello"},
      {"\xE0$t", "\xE0Hello"},
  };
  for (const Case& c : cases) {
    EXPECT_TEXT_EQ(Expand(c.header), c.expected) << QuotedText(c.header);
  }
}

// The number modulo 10000: 1234 stays as it is, and 120000, the base note itself, gives 0.
TEST_F(ExpandHeaderTest, NumberIsThePlaceWithinTheNote) {
  EXPECT_TEXT_EQ(Expand("$n", 1234), "1234");
  EXPECT_TEXT_EQ(Expand("$n", 120000), "0");
}

// Eight titles of 40 bytes would be 320; the result stops at 255, in the middle of a title.
TEST_F(ExpandHeaderTest, ResultIsKeptTo255Bytes) {
  article.Title = std::string(40, 't');
  std::string expanded = Expand("$t$t$t$t$t$t$t$t");
  EXPECT_EQ(expanded, std::string(255, 't'));
}

// $m puts a CR LF into the header, so one template becomes two lines of the file and the body
// marks follow after both.
TEST_F(ComposePostTest, HeaderLineMayRunOverSeveralLines) {
  t.host().host_type = HostCode::KT;
  t.setup().settings.Header = "$h さん$m『$t』へ";
  ComposePost(t.console(), t.setup(), t.host(), 3, 2, 120003, true, "SYSOP01");
  EXPECT_TEXT_EQ(
      Hda(), (Lines{"er", "1205", "120003", "y", "ぬこ さん", "『Hello world』へ", kBodyOpenLine,
                    kBodyStartLine}));
}

}  // namespace
