// Settings as a Linux user writes them: orben.cfg saved in UTF-8 by an
// editor of this system, and the editor named by $VISUAL or $EDITOR.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/environment_check.h"
#include "frame/settings_file.h"
#include "platform/environment.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/utf8_literals.h"

namespace {

// The texts that go into posts and screens are converted; names of files,
// directories and programs and their arguments keep their bytes.
TEST(Utf8SettingsFileTest, TextsAreConvertedAndNamesKeepTheirBytes) {
  const std::string dir = Utf8(u8"ログ/");
  TestSession t({"hobby.log"});
  t.WriteFile("orben.cfg", Utf8(u8"rem 見本\n"
                                u8"SET USER(HOBBY)=やまだ太郎\n"
                                u8"SET HEADER=【『 $t 』by $h さんに対して】\n"
                                u8"SET MAIL=メール\n"
                                u8"SET UPEXT=ｱｯﾌﾟ\n"
                                u8"SET ORBEN=２７０\n"
                                u8"SET LOG=ログ/\n"
                                u8"SET UPT=ログ/\n"
                                u8"SET CUT=ログ/\n"
                                u8"SET TMP=ログ/\n"
                                u8"SET EDIT=/opt/エディタ\n"
                                u8"SET VIEW=/opt/ビューア\n"
                                u8"SET BOSS=/opt/ボス\n"
                                u8"SET BOSSOPT=-t 仕事\n"
                                u8"SET BGLOADER=/opt/ローダ\n"
                                u8"SET BGNAME=ネット\n"
                                u8"SET BGOPT=-o 夜\n"));
  ReadSettings(t.console(), t.env(), t.run().Arg(1), t.setup().settings);
  const Settings& s = t.setup().settings;
  EXPECT_EQ(s.User, "やまだ太郎");
  EXPECT_EQ(s.Header, "【『 $t 』by $h さんに対して】");
  EXPECT_EQ(s.MailCommand, "メール");
  EXPECT_EQ(s.UpExt, "ｱｯﾌﾟ");
  EXPECT_EQ(s.Options, "２７");  // four CP932 bytes
  for (const PathText* name : {&s.LogDir, &s.UptDir, &s.CutDir, &s.TmpDir}) {
    EXPECT_EQ(name->str(), dir);
  }
  EXPECT_EQ(s.Editor.str(), Utf8(u8"/opt/エディタ"));
  EXPECT_EQ(s.Viewer.str(), Utf8(u8"/opt/ビューア"));
  EXPECT_EQ(s.Boss.str(), Utf8(u8"/opt/ボス"));
  EXPECT_EQ(s.BossOptions.str(), Utf8(u8"-t 仕事"));
  EXPECT_EQ(s.BgLoader.str(), Utf8(u8"/opt/ローダ"));
  EXPECT_EQ(s.BgName.str(), Utf8(u8"ネット"));
  EXPECT_EQ(s.BgOptions.str(), Utf8(u8"-o 夜"));
}

// Anything but valid UTF-8 with non-ASCII text is read as bytes, as before.
TEST(Utf8SettingsFileTest, OtherFilesAreReadAsBytes) {
  struct Case {
    std::string file;
    std::string user;
    const char* what;
  } cases[] = {
      {"SET USER=やまだ\r\n", "やまだ", "CP932"},
      {Utf8(u8"SET USER=やまだ\n") + "SET HEADER=\xFF\n", Utf8(u8"やまだ"),
       "UTF-8 with one byte that is not"},
      {"SET USER=yamada\n", "yamada", "ASCII"},
  };
  for (const Case& c : cases) {
    TestSession t;
    t.WriteFile("orben.cfg", c.file);
    ReadSettings(t.console(), t.env(), t.run().Arg(1), t.setup().settings);
    EXPECT_EQ(t.setup().settings.User.str(), c.user) << c.what;
  }
}

TEST(Utf8SettingsFileTest, TheSampleSettingsFileReadsAsCp932) {
  TestSession t;
  std::filesystem::copy_file(std::string(ORBEN_SOURCE_DIR) + "/examples/orben.cfg",
                             t.dir() / "orben.cfg",
                             std::filesystem::copy_options::overwrite_existing);
  ReadSettings(t.console(), t.env(), t.run().Arg(1), t.setup().settings);
  const Settings& s = t.setup().settings;
  EXPECT_EQ(s.User, "ななしのごんべ");
  EXPECT_EQ(s.Header, "【『 $t 』by $h さんに対して】");
  EXPECT_EQ(s.Editor, "editor");
  EXPECT_EQ(s.Options, "270");
  EXPECT_FALSE(s.OptionsInFile);  // the rows of a terminal's default
}

// Where orben.cfg names no editor the environment does: $VISUAL, else
// $EDITOR, each looked up like EDIT.
TEST(EditorFallbackTest, VisualThenEditorThenNotSet) {
  struct Case {
    std::string edit;
    std::vector<std::string> env;  // "@" stands for the test folder
    std::string editor;            // what Editor becomes, "@" for the folder
    const char* what;
  } cases[] = {
      {"", {"VISUAL=vis", "EDITOR=ed"}, "@/bin/vis", "VISUAL first"},
      {"", {"EDITOR=ed"}, "@/bin/ed", "EDITOR without VISUAL"},
      {"", {"VISUAL=", "EDITOR=ed"}, "@/bin/ed", "an empty VISUAL"},
      {"", {"VISUAL=nosuch", "EDITOR=ed"}, "@/bin/ed", "a VISUAL found nowhere"},
      {"", {"VISUAL=@/bin/vis"}, "@/bin/vis", "a full path"},
      {"", {"VISUAL=nosuch", "EDITOR=nosuch"}, "", "none found"},
      {"", {}, "", "none set"},
      {"ed", {"VISUAL=vis"}, "@/bin/ed", "EDIT wins"},
      {"nosuch", {"VISUAL=vis"}, "", "an EDIT found nowhere is not replaced"},
  };
  for (const Case& c : cases) {
    TestSession t;
    const std::string here = t.dir().string();
    auto at = [&here](std::string text) {
      if (std::size_t p = text.find('@'); p != std::string::npos) text.replace(p, 1, here);
      return text;
    };
    std::filesystem::create_directories(t.dir() / "bin");
    t.WriteFile("bin/vis", "");
    t.WriteFile("bin/ed", "");
    std::vector<std::string> entries{"PATH=" + here + "/bin"};
    for (const std::string& entry : c.env) entries.push_back(at(entry));
    Environment env(entries);
    ConsoleRun run({"TEST.LOG"}, t.console(), t.runner(), t.clock(), env);
    RunSetup& s = t.setup();
    s.options = OptionFlags{};  // as a run starts
    s.settings.Editor = c.edit;
    CheckEnvironment(run, s);
    EXPECT_EQ(s.settings.Editor.str(), at(c.editor)) << c.what;
    EXPECT_THAT(t.console(), ShowsTextIf(c.editor.empty(), "変数 EDIT が設定されていません。\n"))
        << c.what;
  }
}

}  // namespace
