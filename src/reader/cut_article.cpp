// Cutting the shown article into a file of its own: CutBase + "." + a number
// from 0 to 999, the first number from CutCount on that no file (nor folder)
// has and that is not the UpText's. The name is announced before the file is
// made, so that a CUT folder that cannot take it shows which name failed. An existing cut file is never
// changed: the file is created exclusively, and when one appears between the
// test and the creation the next number is tried. A cut file that could not
// be written whole is removed again before the run-time error goes on: half
// an article must not pass for a cut one, nor use up its number.
#include "reader/cut_article.h"

#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "platform/runtime_error.h"
#include "platform/text_writer.h"
#include "session/screen.h"
#include "session/session.h"

namespace {

constexpr std::int16_t kCutNumbers = 1000;  // extensions 0 to 999

std::string CutFileName(const Session& session) {
  return session.files.CutBase.str() + "." + std::to_string(session.counters.CutCount);
}

// A name that is taken: something has it, or it is the UpText's (which need
// not exist yet: with UPEXT a number, CutBase + ".0" may be the UpText, and a
// link may lead from one to the other).
bool NameTaken(const Session& session, const std::string& name) {
  return NameExists(name) || NameTheSameFile(name, session.files.UpTextPath.str());
}

// Moves CutCount on to the first free number; false when every number up to
// 999 is taken (CutCount is then 1000 or more).
bool FindFreeName(Session& session, std::string& name) {
  std::int16_t& count = session.counters.CutCount;
  for (; count >= 0 && count < kCutNumbers; ++count) {
    name = CutFileName(session);
    if (!NameTaken(session, name)) return true;
  }
  return false;
}

// Announces and creates the next free cut file, `name`; false when none is left.
bool CreateCutFile(Session& session, TextWriter& out, std::string& name) {
  while (FindFreeName(session, name)) {
    session.console.WriteLine("この書き込みを切り出します。");
    session.console.WriteLine("カットアーティクルファイル名 : " + name);
    if (TextWriter::CreateNew(name, out)) return true;
    ++session.counters.CutCount;  // taken since the test: the next number
  }
  return false;
}

void CopyArticle(Session& session, TextWriter& out, const std::string& name) {
  try {
    LineReader article(session.files.Temp002.str());
    while (!article.AtEnd()) out.WriteLine(article.Next());
    out.Close();
  } catch (const RuntimeError&) {
    out.Abandon();
    DeleteFileQuietly(name);
    throw;
  }
}

}  // namespace

void CutArticle(Session& session) {
  TextWriter out;
  std::string name;
  if (CreateCutFile(session, out, name)) {
    CopyArticle(session, out, name);
    ++session.counters.CutCount;
    session.console.WriteLine("書き込みを切り出しました。");
  } else {
    session.console.WriteLine("カットアーティクルを作れません。");
  }
  WaitForEnter(session, "【リターンキーを押して下さい】");
}
