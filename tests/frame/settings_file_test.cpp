/*
 * Checks the way settings travel from a line of orben.cfg to decoded option flags.
 * ApplySettingsLine stores one line's value in a Settings, ReadSettings finds a file and reads it
 * whole, and DecodeOptions turns the Options text, or else the command line argument, into flags
 * and a number of extra lines. LogBaseName yields the kind of name that a line such as MAIL(HOBBY)
 * is matched against. Settings and flags build up in a session's setup, so table cases that use
 * one start a fresh TestSession.
 */
#include "frame/settings_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/environment.h"
#include "support/cp932_printing.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

struct SettingsLineCase {
  const char* line;
  const char* log_base;
  const char* field;  // which field the line should set ("" for none)
  std::string value;
};

// The value of a settings field by its key name, for the table below.
std::string FieldOf(const Settings& s, std::string_view field) {
  if (field == "ORBEN") return s.Options.str();
  if (field == "TMP") return s.TmpDir.str();
  if (field == "LOG") return s.LogDir.str();
  if (field == "UPT") return s.UptDir.str();
  if (field == "CUT") return s.CutDir.str();
  if (field == "EDIT") return s.Editor.str();
  if (field == "VIEW") return s.Viewer.str();
  if (field == "BOSS") return s.Boss.str();
  if (field == "BOSSOPT") return s.BossOptions.str();
  if (field == "UPEXT") return s.UpExt.str();
  if (field == "BGLOADER") return s.BgLoader.str();
  if (field == "BGNAME") return s.BgName.str();
  if (field == "BGOPT") return s.BgOptions.str();
  if (field == "MAIL") return s.MailCommand.str();
  if (field == "HEADER") return s.Header.str();
  if (field == "USER") return s.User.str();
  // A key added to kAllFields needs a branch above as well. Without one it reads as empty on both
  // sides of the comparison, and a line that changes it by mistake goes unnoticed.
  return {};
}

constexpr const char* kAllFields[] = {"ORBEN", "TMP",     "LOG",   "UPT",      "CUT",
                                      "EDIT",  "VIEW",    "BOSS",  "BOSSOPT",  "UPEXT",
                                      "BGLOADER", "BGNAME", "BGOPT", "MAIL",   "HEADER",
                                      "USER"};

TEST(ApplySettingsLineTest, SetsExactlyTheFieldTheLineNames) {
  // Longer than the 78 bytes Header holds, so the cut shows; long_tmp must come back at its full
  // 240.
  const std::string long_header(100, 'h');
  const std::string long_tmp(240, 't');
  // A name in parentheses has to be a prefix of the log base, whatever its case: HOBBY matches
  // HOBBYNET, but not the shorter HOB, and AB does not match XAB. Without parentheses the line
  // applies to any log. Short fields cut their value, Options to 4 bytes ("12345" becomes "1234")
  // and MailCommand to 8.
  const SettingsLineCase cases[] = {
      {"set Edit=C:\\BIN\\ED.EXE", "HOBBY", "EDIT", "C:\\BIN\\ED.EXE"},
      {"SET EDIT= vz", "HOBBY", "EDIT", " vz"},
      {"SET EDIT =x", "HOBBY", "", ""},
      {"SET EDIT", "HOBBY", "", ""},
      {"SETXEDIT=ed", "HOBBY", "EDIT", "ed"},  // any one byte separates
      {"rem EDIT=ed", "HOBBY", "", ""},
      {"SET ORBEN=12345", "HOBBY", "ORBEN", "1234"},
      {"SET BOSSOPT=-q", "HOBBY", "BOSSOPT", "-q"},
      {"SET BOSS=/bin/boss", "HOBBY", "BOSS", "/bin/boss"},
      {"SET BGLOADER=bg", "HOBBY", "BGLOADER", "bg"},
      {"SET BGNAME=NET", "HOBBY", "BGNAME", "NET"},
      {"SET BGOPT=-x", "HOBBY", "BGOPT", "-x"},
      {"SET CUT=cut/", "HOBBY", "CUT", "cut/"},
      {"SET UPEXT=TXT", "HOBBY", "UPEXT", "TXT"},
      {"SET UPT=a=b", "HOBBY", "UPT", "a=b"},  // the value runs past a second "="
      {"SET HEADER=", "HOBBY", "HEADER", ""},
      {"SET TMP=", "HOBBY", "TMP", ""},
      {"SET MAIL(HOBBY)=MAIL", "HOBBY", "MAIL", "MAIL"},
      {"SET MAIL(HOBBY)=MAIL", "HOBBY01", "MAIL", "MAIL"},
      {"SET MAIL(HOBBY)=MAIL", "HOBBYNET", "MAIL", "MAIL"},
      {"SET MAIL(HOBBY)=MAIL", "HOB", "", ""},
      {"SET mail(hobby)=MAIL", "HOBBY", "MAIL", "MAIL"},
      {"SET MAIL=M /TO", "ANY", "MAIL", "M /TO"},
      {"SET MAIL=123456789", "ANY", "MAIL", "12345678"},
      {"SET USER(AB)=ハンドル", "ABC", "USER", "ハンドル"},
      {"SET USER(AB)=ハンドル", "XAB", "", ""},
      {"SET HEADER(H)=【$t】", "HX", "HEADER", "【$t】"},
      {"SET ユーザ=x", "HOBBY", "", ""},
  };
  for (const SettingsLineCase& c : cases) {
    TestSession t;
    Settings defaults;
    ApplySettingsLine(t.setup().settings, c.line, c.log_base);
    for (const char* field : kAllFields) {
      // The fields the line does not name must still equal those of an untouched Settings, so a
      // value that lands in a second field fails too.
      std::string expected = std::string_view(field) == c.field ? c.value
                                                                  : FieldOf(defaults, field);
      EXPECT_TEXT_EQ(FieldOf(t.setup().settings, field), expected)
          << QuotedText(c.line) << " / " << field;
    }
  }
  TestSession t;
  ApplySettingsLine(t.setup().settings, "SET HEADER=" + long_header, "X");
  ApplySettingsLine(t.setup().settings, "SET TMP=" + long_tmp, "X");
  EXPECT_EQ(t.setup().settings.Header.str(), long_header.substr(0, 78));
  EXPECT_EQ(t.setup().settings.TmpDir.str(), long_tmp);  // a folder name is never cut
}

// ABC is a prefix of ABCNET, so the second line replaces the general value. XYZ is not, so the
// third leaves "ABC" in place although it comes last.
TEST(ApplySettingsLineTest, LaterLinesOverrideEarlierOnes) {
  TestSession t;
  ApplySettingsLine(t.setup().settings, "SET MAIL=ALL", "ABCNET");
  ApplySettingsLine(t.setup().settings, "SET MAIL(ABC)=ABC", "ABCNET");
  ApplySettingsLine(t.setup().settings, "SET MAIL(XYZ)=XYZ", "ABCNET");
  EXPECT_EQ(t.setup().settings.MailCommand, "ABC");
}

// The folder goes first, up to the last "/", then everything from the first dot, and at most 8
// bytes remain. In "logs/sub.dir/net.a.b" the dot of the folder therefore does no harm and the
// result is NET. "C:\LOG\HOBBYNET.LOG" has no "/", so its first 8 bytes are "C:\LOG\H".
TEST(LogBaseNameTest, TakesTheFileNameBeforeItsFirstDotUpperCased) {
  const std::pair<const char*, const char*> cases[] = {
      {"hobby.log", "HOBBY"},
      {"C:\\LOG\\HOBBYNET.LOG", "C:\\LOG\\H"},  // "\\" and ":" are bytes of the name
      {"logs/sub.dir/net.a.b", "NET"},
      {"verylongname.log", "VERYLONG"},
      {"A:x.txt", "A:X"},
      {"\xE3\x81\x8B/hobby.log", "HOBBY"},  // a folder named in UTF-8
      {"", ""},
      {".hidden", ""},
      {"ab\x83\x5c" "c.log", "AB\x83\x5c" "C"},  // the trail byte 0x5C is no "\"
      {"\x82\x61x.log", "\x82\x61X"},            // both bytes of a double-byte character kept
  };
  for (const auto& [argument, base] : cases) EXPECT_EQ(LogBaseName(argument), base) << argument;
}

struct OptionsCase {
  const char* options;
  const char* argument;
  // False means that the number is refused: the message about default values appears and the flags
  // stay as they were reset.
  bool valid;
  bool handle_right, no_res_header, no_auto_date, no_auto_handle;
  int extra_lines;
};

// The number is a sum of bits: 256 is HandleRight, 128 NoResHeader, 64 and 32 together NoAutoDate
// and NoAutoHandle, and the low five bits are ExtraLines. So 270 is 256 + 14, and $E0, in
// hexadecimal, is 128 + 64 + 32. Values above 511 are invalid.
TEST(DecodeOptionsTest, SetsTheFlagsOfTheOptionsNumber) {
  const OptionsCase cases[] = {
      {"270", "", true, true, false, false, false, 14},
      {"511", "", true, true, true, true, true, 31},
      {"0", "", true, false, false, false, false, 0},
      {"$E0", "", true, false, true, true, true, 0},
      {" 96", "", true, false, false, true, true, 0},
      {"", "128", true, false, true, false, false, 0},
      {"", "", false, false, false, false, false, 0},
      {"", "12345", false, false, false, false, false, 0},  // cut to "1234": too big
      {"512", "", false, false, false, false, false, 0},
      {"-1", "", false, false, false, false, false, 0},
      {"abc", "", false, false, false, false, false, 0},
      {"27 ", "", false, false, false, false, false, 0},
  };
  for (const OptionsCase& c : cases) {
    TestSession t({"log.txt", c.argument});
    RunSetup& s = t.setup();
    // The session starts with HandleRight set and DecodeOptions never clears a flag, so without
    // this reset the cases that expect false would fail.
    s.options = OptionFlags{};
    s.settings.Options = c.options;
    DecodeOptions(t.console(), t.run().Arg(2), s);
    EXPECT_TEXT_EQ(t.console().output(), c.valid ? "" : "デフォルト値を採用します。\n")
        << c.options;
    EXPECT_EQ(s.options.HandleRight, c.handle_right) << c.options;
    EXPECT_EQ(s.options.NoResHeader, c.no_res_header) << c.options;
    EXPECT_EQ(s.options.NoAutoDate, c.no_auto_date) << c.options;
    EXPECT_EQ(s.options.NoAutoHandle, c.no_auto_handle) << c.options;
    EXPECT_EQ(s.options.ExtraLines, c.extra_lines) << c.options;
  }
}

// Flags are only ever added, while ExtraLines follows the number given, here 0.
TEST(DecodeOptionsTest, NeverClearsAFlag) {
  TestSession t;
  RunSetup& s = t.setup();
  s.options.NoAutoDate = true;
  s.settings.Options = "0";
  DecodeOptions(t.console(), t.run().Arg(2), s);
  EXPECT_TRUE(s.options.NoAutoDate);
  EXPECT_TRUE(s.options.HandleRight);  // set by the test session, kept
  EXPECT_EQ(s.options.ExtraLines, 0);
}

// Without ORBEN in orben.cfg the default's rows come from the terminal, as
// far as the five bits reach; the other bits of 270 stay. A number that
// orben.cfg gives, or the command line after an empty ORBEN, wins.
TEST(DecodeOptionsTest, TheDefaultTakesItsRowsFromTheTerminal) {
  struct Case {
    const char* what;
    int rows;  // 0: no terminal
    const char* settings_line;  // "" for none
    const char* argument;
    // Without a number of its own the default takes the rows less 11, held between 0 and 31: 40
    // rows give 29, 5 give 0 and 60 give 31. With no terminal the 14 of 270 stays.
    int extra_lines;
    bool handle_right;
  } cases[] = {
      {"no terminal", 0, "", "", 14, true},
      {"40 rows", 40, "", "", 29, true},
      {"25 rows", 25, "", "", 14, true},
      {"11 rows", 11, "", "", 0, true},
      {"fewer rows than the least", 5, "", "", 0, true},
      {"42 rows", 42, "", "", 31, true},
      {"more rows than the five bits hold", 60, "", "", 31, true},
      {"orben.cfg wins", 40, "SET ORBEN=270", "", 14, true},
      {"orben.cfg wins with fewer rows", 40, "SET ORBEN=256", "", 0, true},
      {"the command line wins", 40, "SET ORBEN=", "128", 0, false},
      {"an invalid number in orben.cfg", 40, "set orben=abc", "", 0, false},
  };
  for (const Case& c : cases) {
    TestSession t({"log.txt", c.argument});
    RunSetup& s = t.setup();
    s.options = OptionFlags{};
    if (c.rows > 0) t.console().PoseAsTerminal({.rows = c.rows, .columns = 80});
    // The line goes through ApplySettingsLine because the decoding depends on whether the file
    // gave the number, not just on its value. On 40 rows "SET ORBEN=270" keeps 14 lines, while the
    // same 270 as a default gives 29.
    ApplySettingsLine(s.settings, c.settings_line, "LOG", nullptr);
    DecodeOptions(t.console(), t.run().Arg(2), s);
    EXPECT_EQ(s.options.ExtraLines, c.extra_lines) << c.what;
    EXPECT_EQ(s.options.HandleRight, c.handle_right) << c.what;
  }
}

const char kLookFor[] = "ｶﾚﾝﾄﾃﾞｨﾚｸﾄﾘ または ﾊﾟｽの通ったﾃﾞｨﾚｸﾄﾘの orben.cfg をチェックします。\n";

// Returns the first n lines with their line feeds: for n = 2, "a\nb\nc" gives "a\nb\n". A text
// with fewer lines comes back whole, since substr accepts npos as a length.
std::string FirstLines(const std::string& text, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n && at != std::string::npos; ++i) {
    at = text.find('\n', at);
    // Steps past the line feed, or the next search would find the same one again.
    if (at != std::string::npos) ++at;
  }
  return text.substr(0, at);
}

TEST(ReadSettingsTest, ReadsTheFileOfTheCurrentDirectory) {
  TestSession t({"hobby.log"});
  // MAIL(HOBBY) applies because the log is hobby.log. The second UPEXT stands after byte 26 on the
  // same line, so the value must end at that byte and nothing behind it may override TXT.
  t.WriteFile("orben.cfg", "SET EDIT=ed\r\nSET MAIL(HOBBY)=MAIL\r\nSET UPEXT=TXT\x1aSET UPEXT=LOST\r\n");
  ReadSettings(t.console(), t.env(), t.run().Arg(1), t.setup().settings);
  EXPECT_TEXT_EQ(
      FirstLines(t.console().output(), 2),
      std::string(kLookFor) + (t.dir() / "orben.cfg").string() + " の内容を有効にします。\n");
  EXPECT_EQ(t.setup().settings.MailCommand, "MAIL");
  EXPECT_EQ(t.setup().settings.UpExt, "TXT");  // byte 26 ends the file
}

// A file written with an editor of this system ends its lines with a line
// feed alone; each of them is still a line of its own.
TEST(ReadSettingsTest, LinesEndedByALineFeedAloneAreReadOneByOne) {
  TestSession t({"hobby.log"});
  // If only CR LF ended a line, the first three would be a single line starting with rem, and
  // neither User nor MailCommand would be set.
  t.WriteFile("orben.cfg",
              "rem written with a line feed editor\n"
              "SET USER=ひなた\n"
              "SET MAIL(HOBBY)=MAIL\r\n"
              "SET UPEXT=TXT\n"
              "SET HEADER=\n");
  ReadSettings(t.console(), t.env(), t.run().Arg(1), t.setup().settings);
  const Settings& s = t.setup().settings;
  EXPECT_TEXT_EQ(s.User, "ひなた");
  EXPECT_EQ(s.MailCommand, "MAIL");
  EXPECT_EQ(s.UpExt, "TXT");
  EXPECT_EQ(s.Header, "");
}

// A directory or program setting is read from its whole line, since a name
// cut short names another file; the texts still read their line as its
// first 255 bytes and are cut to their fields, as they always were. A line
// too long for the reader to hold whole sets no name at all.
TEST(ReadSettingsTest, NamesAreReadWholeAndTextsAsTheFirst255BytesOfTheLine) {
  TestSession t({"hobby.log"});
  const char* const kNameKeys[] = {"TMP",  "LOG",     "UPT",      "CUT",    "EDIT", "VIEW",
                                   "BOSS", "BOSSOPT", "BGLOADER", "BGNAME", "BGOPT"};
  std::string file;
  for (const char* key : kNameKeys) {
    // Each line passes 255 bytes (the one for TMP has 413), and the key inside the value shows up
    // a name stored in the wrong field.
    file += "SET " + std::string(key) + "=/" + std::string(key) + "/" + std::string(400, 'n') + "\r\n";
  }
  const std::string long_text = std::string(300, 'h');
  // Cut to 255 bytes, this line still holds 244 bytes of value, so it is the field's limit of 78
  // that decides the result.
  file += "SET HEADER=" + long_text + "\n";
  // The "=" is byte 259, so the first 255 bytes contain no assignment and User stays empty.
  file += "SET USER" + std::string(250, 'x') + "=past byte 255\r\n";  // "=" beyond the text's line
  file += "SET CUT=" + std::string(5000, 'c') + "\r\n";               // more than the reader holds
  t.WriteFile("orben.cfg", file);
  ReadSettings(t.console(), t.env(), t.run().Arg(1), t.setup().settings);
  const Settings& s = t.setup().settings;
  for (const char* key : kNameKeys) {
    const std::string whole = "/" + std::string(key) + "/" + std::string(400, 'n');
    EXPECT_TEXT_EQ(FieldOf(s, key), whole) << key;  // CUT keeps it: its last line was passed over
  }
  EXPECT_TEXT_EQ(s.Header.str(), long_text.substr(0, 78));
  EXPECT_TEXT_EQ(s.User.str(), "");
}

TEST(ReadSettingsTest, LooksAlongThePathAndReportsAMissingFile) {
  TestSession t({"hobby.log"});
  std::filesystem::create_directories(t.dir() / "a" / "b");
  std::filesystem::create_directories(t.dir() / "c" / "orben.cfg");  // a folder does not count
  t.WriteFile("a/b/orben.cfg", "SET UPT=up/\r\n");
  // The variable is found although it is spelled "Path". The search must skip c, where orben.cfg
  // is a folder, and go on to the second entry, whose trailing slash must not be doubled in the
  // reported name.
  Environment env({"Path=" + (t.dir() / "c").string() + ":" + (t.dir() / "a/b/").string()});
  Settings s;
  ReadSettings(t.console(), env, "hobby.log", s);
  EXPECT_TEXT_EQ(FirstLines(t.console().output(), 2),
                 std::string(kLookFor) + (t.dir() / "a/b/orben.cfg").string() +
                     " の内容を有効にします。\n");
  EXPECT_EQ(s.UptDir, "up/");

  // FirstLines counts from the start of the output, so the messages of the first search have to
  // go.
  t.console().ClearOutput();
  Environment empty({"PATH=" + (t.dir() / "c").string()});
  Settings none;
  ReadSettings(t.console(), empty, "hobby.log", none);
  EXPECT_TEXT_EQ(
      FirstLines(t.console().output(), 2),
      std::string(kLookFor) + "orben.cfg が見付かりません。デフォルト値を採用します。\n");
}

}  // namespace
