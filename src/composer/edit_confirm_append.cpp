// The last step of every post: head, body and footer joined into the post
// file, edited by the user, shown, confirmed and appended to the UpText. The
// post is taken from the editor once: the text shown is the text appended,
// and the post file holds the same bytes. A post the editor left unreadable
// is not appended. The append is all or nothing (platform/locked_append.h):
// a post cut off half way would be sent to the host as it stands next time. When it fails, the
// user is told which work file still holds the post; the run then ends with
// the run-time error, which deletes no file.
#include "composer/edit_confirm_append.h"

#include <string>

#include "platform/console.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "platform/locked_append.h"
#include "platform/runtime_error.h"
#include "platform/text_writer.h"
#include "session/console_run.h"
#include "session/external_programs.h"
#include "session/run_setup.h"
#include "session/screen.h"

namespace {

constexpr std::string_view kRule = "-----------";
constexpr std::string_view kQuestion = "書き込みますか？ [y]es / no >";
constexpr std::string_view kWritten = "書き込みました。";
constexpr std::string_view kNotWritten = "書き込みをやめました。";
constexpr std::string_view kNotAppended = "レスファイルに書き込めませんでした。";
constexpr std::string_view kCutLastPost =
    "レスファイルの最後の書き込みが途中で切れていました。[#]で確かめて下さい。";

void CopyLines(LineReader& from, TextWriter& to) {
  while (!from.AtEnd()) to.WriteLine(from.Next());
}

// temp.hda, temp.000 and temp.fta one after the other into temp.001.
void JoinPostFile(const FileNames& files) {
  LineReader body(files.Temp000.str());
  LineReader head(files.TempHda.str());
  LineReader foot(files.TempFta.str());
  TextWriter post = TextWriter::Create(files.Temp001.str());
  CopyLines(head, post);
  CopyLines(body, post);
  CopyLines(foot, post);
  post.Close();
}

// The post as it was shown, handed out some 64 KiB at a time.
class PostText : public AppendSource {
 public:
  explicit PostText(std::string_view text) : rest_(text) {}
  std::string_view Next() override {
    std::string_view piece = rest_.substr(0, kPieceSize);
    rest_.remove_prefix(piece.size());
    return piece;
  }

 private:
  static constexpr std::size_t kPieceSize = 64 * 1024;
  std::string_view rest_;
};

// The UpText could not take the post: it holds its old bytes again (or says
// that it may not), and the post is still in the post file, which is kept.
void SayWhereThePostIs(Console& console, std::string_view file) {
  console.WriteLine("書き込みは " + std::string(file) + " に残っています。次に起動する前に保存して下さい。");
}

void ReportFailedAppend(Console& console, const FileNames& files, const AppendOutcome& outcome) {
  console.WriteLine(kNotAppended);
  if (!outcome.restored) {
    console.WriteLine("レスファイル " + files.UpTextPath.str() +
                      " を元に戻せませんでした。書きかけの書き込みが残っているかもしれません。");
  }
  SayWhereThePostIs(console, FullPath(files.Temp001.view()));
}

// Adds the post at the end of the UpText (created when missing), whole or
// not at all; a failure ends the run with its run-time error. True when the
// UpText ended inside a line (a post cut short by a crash or a kill).
bool AppendToUpText(Console& console, const FileNames& files, std::string_view text) {
  PostText post(text);
  AppendOutcome outcome = AppendBlock(files.UpTextPath.str(), post);
  if (outcome.ok()) return outcome.ended_mid_line;
  ReportFailedAppend(console, files, outcome);
  throw RuntimeError(outcome.error, outcome.place);
}

}  // namespace

void EditConfirmAppend(ConsoleRun& run, const RunSetup& setup) {
  Console& console = run.console;
  const FileNames& files = setup.files;
  JoinPostFile(files);
  // The post is read once after the editor: what is shown is what is
  // appended, whatever happens to the post file meanwhile.
  const PostEdit post = EditFile(run.screen, run.programs, setup, files.Temp001.str());
  if (!post.read()) {
    ReportFileNotRead(console, run.work_dir, post.not_read);
    console.WriteLine(kNotWritten);
    ClearWorkFiles(files);
    return;
  }
  if (!post.not_saved.ok()) {
    // The post file could not take the edited post: the run ends, and the
    // user is told which file still holds what the editor left.
    SayWhereThePostIs(console, post.kept);
    throw RuntimeError(post.not_saved.error, post.not_saved.place);
  }

  console.WriteLine(kRule);
  ShowText(run.screen, setup.options, post.text);
  console.WriteLine(kRule);
  console.Write(kQuestion);
  if (IsYes(console.ReadLine())) {
    bool cut_last_post = AppendToUpText(console, files, post.text);
    console.WriteLine(kWritten);
    if (cut_last_post) console.WriteLine(kCutLastPost);
    ++run.counters.PostCount;
  } else {
    console.WriteLine(kNotWritten);
  }
  ClearWorkFiles(files);
}
