/*
 * Checks the text that closes a composed message: the season prefix picked from the date, the date
 * and time text, and the footer that WriteSignature builds from them in temp.fta. The first two
 * are tested as plain functions. The footer tests set options, user, host or clock on a
 * TestSession, call WriteSignature, then read the file back as lines. The order of those lines is
 * fixed: signature, handle, body close mark, then the host's closing lines, so switching a part
 * off moves the later ones up.
 */
#include "composer/signature.h"

#include <gtest/gtest.h>

#include <string>

#include "composer/composer_test_util.h"
#include "support/host_code_printing.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

// The key is month × 100 + day, so 1224 is December 24 and 101 is January 1. Ranges overlap: 1125
// to 1225 and 101 to 115 lie inside the winter span of 1101 to 229, so the narrower season has to
// win. The cases sit on both sides of the edges, such as 1124 and 1125.
TEST(SignaturePrefixTest, SeasonsInTheirOrder) {
  const std::string christmas = "Christmas ORBEN ver 0.ぬらめ written in ";
  const std::string new_year = "HappyNewYear ORBEN ver 0.ぬらめ written in ";
  const std::string winter = "Winter ORBEN ver 0.ぬらめ written in ";
  const std::string golden_week = "Golden Week ORBEN ver 0.ぬらめ written in ";
  const std::string bon = "Bon ORBEN ver 0.ぬらめ written in ";
  const std::string plain = "ORBEN ver 0.ぬらめ written in ";
  struct Case {
    int month_day;
    std::string prefix;
  } cases[] = {
      {1224, christmas}, {1125, christmas}, {1225, christmas},
      {1124, winter}, {1101, winter}, {1226, winter}, {1231, winter},
      {101, new_year}, {115, new_year},
      {116, winter}, {229, winter}, {301, plain},
      {401, "AprilFool ORBEN ver 0.ぬらめ written in "},
      {429, "HappyBirthday ORBEN ver 0.ぬらめ written in "},
      {430, golden_week}, {505, golden_week}, {506, plain},
      {707, "Tanabata ORBEN ver 0.ぬらめ written in "},
      {720, "Sea Day ORBEN ver 0.ぬらめ written in "},
      {812, plain}, {813, bon}, {815, bon}, {816, plain},
      {1031, plain},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SignaturePrefix(c.month_day), c.prefix) << c.month_day;
  }
}

TEST(DateTimeTextTest, NumbersWithoutPadding) {
  EXPECT_EQ(DateTimeText(1996, 3, 5, 9, 5, 3), "1996/3/5 9:5:3.");
  EXPECT_EQ(DateTimeText(2001, 12, 31, 23, 59, 0), "2001/12/31 23:59:0.");
}

class WriteSignatureTest : public ::testing::Test {
 protected:
  WriteSignatureTest() {
    t.UseFileNames();
    t.setup().settings.User = "ぬこ";
    t.host().host_type = HostCode::KT;
  }
  // Reads the file afresh on each call, so one test can write several footers in a row; the exact
  // comparisons then also require WriteSignature to replace the old footer, not add to it.
  Lines Fta() { return SplitCrLf(t.ReadFile("temp.fta")); }
  TestSession t;  // 1996-12-24 09:05:03, HandleRight set
};

TEST_F(WriteSignatureTest, WholeFooterWithTheDefaultOptions) {
  WriteSignature(t.clock(), t.setup(), t.host().host_type, 2);
  const std::string signature =
      std::string(21, ' ') + "Christmas ORBEN ver 0.ぬらめ written in 1996/12/24 9:5:3.";
  // Sizes count bytes: the text takes 57, with two for each kana, and 21 spaces bring it to 78.
  // The handle line reaches the same right edge with 74 spaces and 4 bytes.
  EXPECT_EQ(signature.size(), 78u);
  EXPECT_TEXT_EQ(Fta(),
                 (Lines{signature, std::string(74, ' ') + "ぬこ", kBodyCloseLine, ".", "S"}));
}

// An empty handle still takes up a line, and one that already fills 78 bytes gets no padding.
TEST_F(WriteSignatureTest, HandleLine) {
  struct Case {
    std::string user;
    bool right;
    std::string line;
  } cases[] = {
      {"ぬこ", false, "ぬこ"},
      {"", false, ""},
      {"", true, std::string(78, ' ')},
      {std::string(78, 'u'), true, std::string(78, 'u')},
  };
  for (const Case& c : cases) {
    t.setup().settings.User = c.user;
    t.setup().options.HandleRight = c.right;
    WriteSignature(t.clock(), t.setup(), t.host().host_type, 2);
    // Index 1 is the handle only while the date option leaves the signature at index 0.
    EXPECT_TEXT_EQ(Fta()[1], c.line) << "'" << c.user << "' right " << c.right;
  }
}

TEST_F(WriteSignatureTest, OptionsSwitchThePartsOff) {
  OptionFlags& options = t.setup().options;
  options.NoAutoDate = true;
  options.NoAutoHandle = true;
  options.NoResHeader = true;
  WriteSignature(t.clock(), t.setup(), t.host().host_type, 2);
  EXPECT_TEXT_EQ(Fta(), (Lines{".", "S"}));

  options.NoAutoHandle = false;
  WriteSignature(t.clock(), t.setup(), t.host().host_type, 2);
  EXPECT_TEXT_EQ(Fta(), (Lines{std::string(74, ' ') + "ぬこ", ".", "S"}));

  options.NoAutoDate = false;
  options.NoAutoHandle = true;
  options.NoResHeader = false;
  WriteSignature(t.clock(), t.setup(), t.host().host_type, 0);
  EXPECT_EQ(Fta().size(), 4u);
  EXPECT_TEXT_EQ(Fta()[1], kBodyCloseLine) << "a mail reply's footer still closes the body mark";
}

// A last "" stands for a bare CR LF at the end of the file, which SplitCrLf keeps as an empty
// line.
TEST_F(WriteSignatureTest, ClosingLinesOfEveryHost) {
  struct Case {
    HostCode host;
    Lines mail;   // board 0
    Lines board;  // board 5
  } cases[] = {
      {HostCode::KT, {".", "S"}, {".", "S"}},
      {HostCode::KTC, {".", "S"}, {".", "S"}},
      {HostCode::BNS, {".", "S"}, {".", "S"}},
      {HostCode::ERIK, {"..", "Y", ""}, {"..", ""}},
      {HostCode::BIGM, {"^", "Y"}, {"^", "Y", ";"}},
      {HostCode::NC, {".", ""}, {".", "", "Q"}},
      {HostCode::MAIL, {"[End of Mail]"}, {"[End of Mail]", "Q"}},
      {HostCode::mmKS, {"."}, {"."}},
      {HostCode::mmKN, {"."}, {"."}},
      {HostCode::mmUS, {"."}, {"."}},
      {HostCode::mmUN, {"."}, {"."}},
      {HostCode::IRIS, {"/ES", "n", "n"}, {"/ES"}},
      {HostCode::HIME, {"/ES", "n", "n"}, {"/ES"}},
  };
  OptionFlags& options = t.setup().options;
  // With the three optional parts off, the file holds nothing but the closing lines.
  options.NoAutoDate = options.NoAutoHandle = options.NoResHeader = true;
  for (const Case& c : cases) {
    t.host().host_type = c.host;
    WriteSignature(t.clock(), t.setup(), t.host().host_type, 0);
    EXPECT_TEXT_EQ(Fta(), c.mail) << c.host << " mail";
    WriteSignature(t.clock(), t.setup(), t.host().host_type, 5);
    EXPECT_TEXT_EQ(Fta(), c.board) << c.host << " board";
  }
}

TEST_F(WriteSignatureTest, SignatureLineFollowsTheClock) {
  // March 1 gives key 301, which has no season word, so the 46-byte text gets 32 spaces.
  t.clock().Set({1997, 3, 1, 23, 0, 9});
  WriteSignature(t.clock(), t.setup(), t.host().host_type, 2);
  std::string line = "ORBEN ver 0.ぬらめ written in 1997/3/1 23:0:9.";
  EXPECT_TEXT_EQ(Fta()[0], std::string(78 - line.size(), ' ') + line);
}

}  // namespace
