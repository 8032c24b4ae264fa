/*
 * Checks what is handed to the program runner when an editor, viewer, boss screen or background
 * loader is started. The session's runner records each start, so the tests compare program,
 * command line and file with the settings, and the console output with the expected screen
 * clearings. A hook on the runner can play the program's part and change the file it was given.
 */
#include "session/external_programs.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

// An empty `file` means that none is handed over. For a copy only the beginning and the ".txt"
// ending of the name are compared.
struct StartCase {
  const char* name;
  void (*start)(TestSession&);
  const char* program;
  const char* command_line;
  const char* file;  // the file handed over; for a copy, how its name begins
  bool copy;
  const char* screen;
};

TEST(ExternalProgramsTest, EachStarterRunsItsProgramWithItsCommandLine) {
  // The two clearings in `screen` are the whole output expected of the first three starters; the
  // loader leaves the screen alone. Its command line joins BgOptions and BgName with a blank: "-o"
  // and "NET" give "-o NET".
  const StartCase cases[] = {
      {"EditUpText", [](TestSession& t) { EditUpText(t.run(), t.setup()); }, "/bin/ed", "",
       "orben-", true, "\x1b[2J\x1b[H\x1b[2J\x1b[H"},
      {"ViewArticle", [](TestSession& t) { ViewArticle(t.screen(), t.runner(), t.setup()); },
       "/bin/view", "", "temp.002", false, "\x1b[2J\x1b[H\x1b[2J\x1b[H"},
      {"RunBoss", [](TestSession& t) { RunBoss(t.screen(), t.runner(), t.setup().settings); },
       "/bin/boss", "-b", "", false, "\x1b[2J\x1b[H\x1b[2J\x1b[H"},
      {"StartBgLoader",
       [](TestSession& t) { StartBgLoader(t.console(), t.runner(), t.setup().settings); },
       "/bin/bg", "-o NET", "", false, ""},
  };
  for (const StartCase& c : cases) {
    TestSession t;
    t.UseFileNames();
    // Every program gets a different path, so a starter that reads the wrong setting is noticed.
    Settings& s = t.setup().settings;
    s.Editor = "/bin/ed";
    s.Viewer = "/bin/view";
    s.Boss = "/bin/boss";
    s.BossOptions = "-b";
    s.BgLoader = "/bin/bg";
    s.BgName = "NET";
    s.BgOptions = "-o";
    c.start(t);
    // Has to stop the test on failure, because the lines below read starts[0].
    ASSERT_EQ(t.runner().starts.size(), 1u) << c.name;
    EXPECT_EQ(t.runner().starts[0].program, c.program) << c.name;
    EXPECT_EQ(t.runner().starts[0].command_line, c.command_line) << c.name;
    const std::string& file = t.runner().starts[0].file;
    if (c.copy) {
      EXPECT_TRUE(file.starts_with(c.file) && file.ends_with(".txt")) << c.name << ": " << file;
    } else {
      EXPECT_EQ(file, c.file) << c.name;
    }
    EXPECT_TEXT_EQ(t.console().output(), c.screen) << c.name;
  }
}

TEST(ExternalProgramsTest, UnsetViewerBossAndLoaderStartNothing) {
  TestSession t;
  t.UseFileNames();
  t.setup().settings.BgLoader = "/bin/bg";  // without BGNAME
  ViewArticle(t.screen(), t.runner(), t.setup());
  RunBoss(t.screen(), t.runner(), t.setup().settings);
  StartBgLoader(t.console(), t.runner(), t.setup().settings);
  EXPECT_TRUE(t.runner().starts.empty());
  EXPECT_TEXT_EQ(t.console().output(), "");
}

TEST(ExternalProgramsTest, EditFileStartsTheEditorOnThePostFile) {
  TestSession t;
  t.UseFileNames();
  t.setup().settings.Editor = "/bin/ed";
  t.WriteFile("temp.001", "joined\r\n");
  // Plays the editor by overwriting whichever file it is handed. The new text must then be found
  // in temp.001.
  t.runner().on_run = [&t](const std::string&, const std::string& file) {
    t.WriteFile(file, "written\r\n");
  };
  EditFile(t.screen(), t.runner(), t.setup(), "temp.001");
  EXPECT_TEXT_EQ(t.ReadFile("temp.001"), "written\r\n");
  EXPECT_TEXT_EQ(t.console().output(), "\x1b[2J\x1b[H\x1b[2J\x1b[H");
}

}  // namespace
