#include "composer/edit_confirm_append.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "composer/composer_test_util.h"
#include "platform/runtime_error.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

const std::string kHead = "er\r\n5\r\n1234\r\ny\r\n";
const std::string kBody = ">quoted line\r\n";
const std::string kFoot = ".\r\nS\r\n";
// Head, body, foot is the order in which the pieces must be joined. Together they are 36 bytes,
// which the file size test relies on.
const std::string kPost = kHead + kBody + kFoot;
const char* const kUpText = "TEST.UPT";

class EditConfirmAppendTest : public ::testing::Test {
 protected:
  EditConfirmAppendTest() {
    t.UseFileNames();
    t.setup().settings.Editor = "edit";
    WritePieces(kHead, kBody, kFoot);
    t.WriteFile("temp.002", "the article\r\n");
  }

  void WritePieces(const std::string& head, const std::string& body, const std::string& foot) {
    t.WriteFile("temp.hda", head);
    t.WriteFile("temp.000", body);
    t.WriteFile("temp.fta", foot);
  }

  // The editor leaves `text` in the post file.
  void EditorWrites(const std::string& text) {
    // `text` is captured by copy because the editor runs after this function has returned. The
    // callback stays in place for later runs until it is replaced; without one the post file
    // remains as it was joined.
    t.runner().on_run = [this, text](const std::string&, const std::string& file) {
      t.WriteFile(file, text);
    };
  }

  // The files must be emptied but still be there, so existence is checked separately from content.
  void ExpectWorkFilesEmpty() {
    for (const char* name : {"temp.000", "temp.001", "temp.002", "temp.hda", "temp.fta"}) {
      EXPECT_TRUE(t.Exists(name)) << name;
      EXPECT_TEXT_EQ(t.ReadFile(name), "") << name;
    }
  }

  TestSession t;
};

TEST_F(EditConfirmAppendTest, ConfirmedPostIsJoinedEditedShownAndAppended) {
  std::string seen_by_editor;
  t.runner().on_run = [&](const std::string&, const std::string& file) {
    seen_by_editor = t.ReadFile(file);
  };
  t.Type({""});

  EditConfirmAppend(t.run(), t.setup());

  EXPECT_EQ(seen_by_editor, kPost);
  ASSERT_EQ(t.runner().starts.size(), 1u);
  EXPECT_EQ(t.runner().starts[0].program, "edit");
  EXPECT_EQ(t.runner().starts[0].file, "temp.001");
  EXPECT_TEXT_EQ(t.console().output(),
                 "\x1b[2J\x1b[H\x1b[2J\x1b[H"
                 "-----------\n"
                 "er\n5\n1234\ny\n>quoted line\n.\nS\n"
                 "-----------\n"
                 "書き込みますか？ [y]es / no >"
                 "書き込みました。\n");
  EXPECT_TEXT_EQ(t.ReadFile(kUpText), kPost);
  EXPECT_EQ(t.run().counters.PostCount, 1);
  ExpectWorkFilesEmpty();
}

TEST_F(EditConfirmAppendTest, WhatTheEditorLeftIsWhatIsAppended) {
  EditorWrites("em\r\nSYSOP01\r\nmy own text\r\n");
  t.Type({"y"});
  EditConfirmAppend(t.run(), t.setup());
  EXPECT_THAT(t.console(), ShowsText("-----------\nem\nSYSOP01\nmy own text\n-----------\n"));
  EXPECT_TEXT_EQ(t.ReadFile(kUpText), "em\r\nSYSOP01\r\nmy own text\r\n");
}

TEST_F(EditConfirmAppendTest, Answers) {
  struct Case {
    std::string answer;
    bool written;
  } cases[] = {{"", true}, {"y", true}, {"Yes", true}, {" n", true},
               {"n", false}, {"no", false}, {"x", false}, {"N", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("answer '" + c.answer + "'");
    const std::string before = "an earlier post\r\n";
    t.WriteFile(kUpText, before);
    WritePieces(kHead, kBody, kFoot);
    t.console().ClearOutput();
    t.run().counters.PostCount = 0;
    t.Type({c.answer});

    EditConfirmAppend(t.run(), t.setup());

    EXPECT_TEXT_EQ(t.ReadFile(kUpText), c.written ? before + kPost : before);
    EXPECT_EQ(t.run().counters.PostCount, c.written ? 1 : 0);
    std::string message = c.written ? "書き込みました。\n" : "書き込みをやめました。\n";
    EXPECT_TRUE(t.console().output().ends_with(message));
    ExpectWorkFilesEmpty();
  }
}

TEST_F(EditConfirmAppendTest, PostEmptiedInTheEditorIsStillCounted) {
  EditorWrites("");
  t.WriteFile(kUpText, "an earlier post\r\n");
  t.Type({""});
  EditConfirmAppend(t.run(), t.setup());
  EXPECT_TEXT_EQ(t.ReadFile(kUpText), "an earlier post\r\n");
  EXPECT_EQ(t.run().counters.PostCount, 1);
  EXPECT_TRUE(t.console().output().ends_with("書き込みました。\n"));
}

TEST_F(EditConfirmAppendTest, MissingUpTextIsCreated) {
  EditorWrites("");
  t.Type({""});
  EditConfirmAppend(t.run(), t.setup());
  EXPECT_TRUE(t.Exists(kUpText));
  EXPECT_TEXT_EQ(t.ReadFile(kUpText), "");
}

TEST_F(EditConfirmAppendTest, PostTakesThePlaceOfAnEndOfFileByte) {
  t.WriteFile(kUpText, "an earlier post\r\n\x1a");
  t.Type({""});
  EditConfirmAppend(t.run(), t.setup());
  EXPECT_TEXT_EQ(t.ReadFile(kUpText), "an earlier post\r\n" + kPost);
}

// An UpText cut inside a line (a kill half way through an append) gets the
// post on a line of its own and a warning after the confirmation; a post
// emptied in the editor adds nothing, but the warning still stands.
TEST_F(EditConfirmAppendTest, AnUpTextCutInsideALineIsWarnedAbout) {
  const std::string cut = "an earlier post\r\nhalf a li";
  const std::string warned =
      "書き込みました。\n"
      "レスファイルの最後の書き込みが途中で切れていました。[#]で確かめて下さい。\n";
  struct Case {
    const char* name;
    bool emptied;
    std::string after;
  } cases[] = {{"post", false, cut + "\r\n" + kPost}, {"emptied post", true, cut}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.WriteFile(kUpText, cut);
    WritePieces(kHead, kBody, kFoot);
    if (c.emptied) EditorWrites("");
    t.console().ClearOutput();
    t.Type({""});
    EditConfirmAppend(t.run(), t.setup());
    EXPECT_TEXT_EQ(t.ReadFile(kUpText), c.after);
    EXPECT_THAT(t.console(), ShowsText("書き込みますか？ [y]es / no >" + warned));
  }
  EXPECT_EQ(t.run().counters.PostCount, 2);
}

TEST_F(EditConfirmAppendTest, TwoPostsInTheOrderConfirmed) {
  t.WriteFile(kUpText, "before the run\r\n");
  t.Type({"", ""});
  EditConfirmAppend(t.run(), t.setup());
  WritePieces("ew\r\n", "second\r\n", ".\r\n");
  EditConfirmAppend(t.run(), t.setup());
  EXPECT_TEXT_EQ(t.ReadFile(kUpText), "before the run\r\n" + kPost + "ew\r\nsecond\r\n.\r\n");
  EXPECT_EQ(t.run().counters.PostCount, 2);
}

// The pieces are read as lines of at most 255 bytes; what the editor left is
// split into such lines instead, so that nothing typed is lost.
TEST_F(EditConfirmAppendTest, LinesAreCutOrSplitTo255BytesAndEndedWithCrLf) {
  const std::string long_line(300, 'q');
  const std::string cut(255, 'q');
  WritePieces("head without line end", ">" + long_line + "\r\n", "");
  t.Type({""});
  EditConfirmAppend(t.run(), t.setup());
  EXPECT_TEXT_EQ(t.ReadFile(kUpText), "head without line end\r\n>" + cut.substr(1) + "\r\n");

  EditorWrites(long_line + "\r\nafter\r\n");
  WritePieces(kHead, kBody, kFoot);
  t.Type({""});
  EditConfirmAppend(t.run(), t.setup());
  EXPECT_TRUE(t.ReadFile(kUpText).ends_with(cut + "\r\n" + long_line.substr(255) + "\r\nafter\r\n"));
}

TEST_F(EditConfirmAppendTest, MissingPieceIsARuntimeError) {
  std::remove("temp.fta");
  t.WriteFile(kUpText, "kept\r\n");
  try {
    EditConfirmAppend(t.run(), t.setup());
    FAIL() << "no error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code(), ENOENT);
  }
  EXPECT_TEXT_EQ(t.ReadFile(kUpText), "kept\r\n");
  EXPECT_TRUE(t.runner().starts.empty());
}

// The editor leaves a FIFO in place of the post file: nothing is asked or
// appended, and the screen says why and where the FIFO is kept now.
TEST_F(EditConfirmAppendTest, APostFileLeftUnreadableIsNotAppended) {
  t.runner().on_run = [](const std::string&, const std::string& file) {
    std::filesystem::remove(file);
    ::mkfifo(file.c_str(), 0600);
  };
  t.WriteFile(kUpText, "an earlier post\r\n");
  EditConfirmAppend(t.run(), t.setup());

  std::string kept;
  for (const auto& entry : std::filesystem::directory_iterator(t.dir())) {
    if (entry.path().filename().string().starts_with("temp.001.")) kept = entry.path().string();
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(std::filesystem::is_fifo(kept));
  EXPECT_THAT(t.console(), ShowsText("エディタが残した " + kept +
                                     " は普通のファイルではないので、読み込みませんでした。\n"
                                     "書き込みをやめました。\n"));
  EXPECT_THAT(t.console(), Not(ShowsText("書き込みますか？")));
  EXPECT_TEXT_EQ(t.ReadFile(kUpText), "an earlier post\r\n");
  EXPECT_EQ(t.run().counters.PostCount, 0);
  ExpectWorkFilesEmpty();
}

// What the editor left is settled once: the post file, the screen and the
// UpText all hold the same lines, without the byte-order mark and byte 26.
TEST_F(EditConfirmAppendTest, ThePostIsTakenOnceAndShownAsItIsAppended) {
  EditorWrites("\xEF\xBB\xBF" "em\nSYSOP01\r\nmy\x1a own text");
  t.Type({""});
  EditConfirmAppend(t.run(), t.setup());
  EXPECT_THAT(t.console(), ShowsText("-----------\nem\nSYSOP01\nmy own text\n-----------\n"));
  EXPECT_TEXT_EQ(t.ReadFile(kUpText), "em\r\nSYSOP01\r\nmy own text\r\n");
}

// A disk that fills up while the post is appended: the file size limit is
// lowered while the editor runs (after the post file is written), in a child
// process so that the limit does not reach the other tests.
TEST_F(EditConfirmAppendTest, FailedAppendLeavesTheUpTextAsItWas) {
  struct Case {
    std::string name;
    bool exists;
    std::string before;
  } cases[] = {
      {"existing", true, "an earlier post\r\n"},
      {"ending in byte 26", true, "an earlier post\r\n\x1a"},
      {"missing", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(kUpText);
    if (c.exists) t.WriteFile(kUpText, c.before);
    WritePieces(kHead, kBody, kFoot);
    const rlim_t limit = c.before.size() + 10;  // the post is longer than that
    t.runner().on_run = [limit](const std::string&, const std::string&) {
      rlimit small{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &small);
    };
    t.Type({""});

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      int outcome = 3;  // the append went through
      try {
        EditConfirmAppend(t.run(), t.setup());
      } catch (const RuntimeError& error) {
        outcome = error.code() == EFBIG ? 0 : 2;
      }
      ::_exit(outcome);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: nothing failed, 2: another error";
    EXPECT_EQ(t.Exists(kUpText), c.exists);
    EXPECT_TEXT_EQ(t.ReadFile(kUpText), c.before);
    t.console().ReadLine();  // the answer the child used up
  }
}

}  // namespace
