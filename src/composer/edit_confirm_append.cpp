// The last step of every post: head, body and footer joined into the post
// file, edited by the user, shown, confirmed and appended to the UpText. The
// append is all or nothing: a post cut off half way would be sent to the host
// as it stands next time.
#include "composer/edit_confirm_append.h"

#include <string>

#include "platform/console.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "platform/runtime_error.h"
#include "platform/text_writer.h"
#include "session/external_programs.h"
#include "session/screen.h"
#include "session/session.h"

namespace {

constexpr std::string_view kRule = "-----------";
constexpr std::string_view kQuestion = "書き込みますか？ [y]es / no >";
constexpr std::string_view kWritten = "書き込みました。";
constexpr std::string_view kNotWritten = "書き込みをやめました。";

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

// An empty answer, "y", "Y" or a blank writes the post.
bool IsYes(std::string_view answer) {
  return answer.empty() || answer[0] == 'y' || answer[0] == 'Y' || answer[0] == ' ';
}

// Adds the post file at the end of the UpText (created when missing). When
// anything fails half way the UpText is given back exactly as it was (a new
// one is removed again) before the run-time error goes on.
void AppendToUpText(const std::string& post_file, const std::string& uptext) {
  bool existed = FileExists(uptext);
  TextWriter out = existed ? TextWriter::Append(uptext) : TextWriter::Create(uptext);
  try {
    LineReader post(post_file);
    CopyLines(post, out);
    out.Close();
  } catch (const RuntimeError&) {
    if (existed) {
      out.Rollback();
    } else {
      out = TextWriter();  // closes without writing what is still buffered
      DeleteFileQuietly(uptext);
    }
    throw;
  }
}

}  // namespace

void EditConfirmAppend(Session& session) {
  const FileNames& files = session.files;
  JoinPostFile(files);
  EditFile(session, files.Temp001.str());

  session.console.WriteLine(kRule);
  ShowFile(session, files.Temp001.str());
  session.console.WriteLine(kRule);
  session.console.Write(kQuestion);
  if (IsYes(session.console.ReadLine())) {
    AppendToUpText(files.Temp001.str(), files.UpTextPath.str());
    session.console.WriteLine(kWritten);
    ++session.counters.PostCount;
  } else {
    session.console.WriteLine(kNotWritten);
  }
  ClearWorkFiles(session);
}
