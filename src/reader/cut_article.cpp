// Cutting the shown article into a file of its own: CutBase + "." + a number
// from 0 to 999, the first number from CutCount on for which no file exists.
// An existing cut file is never changed: the file is created exclusively, and
// when one appears between the test and the creation the next number is tried.
#include "reader/cut_article.h"

#include <string>

#include "frame/screen.h"
#include "frame/session.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "platform/text_writer.h"

namespace {

constexpr std::int16_t kCutNumbers = 1000;  // extensions 0 to 999

std::string CutFileName(const Session& session) {
  return session.files.CutBase.str() + "." + std::to_string(session.counters.CutCount);
}

// Creates the first free cut file from CutCount on; false when every number
// up to 999 is taken (CutCount is then 1000 or more).
bool CreateCutFile(Session& session, TextWriter& out, std::string& name) {
  std::int16_t& count = session.counters.CutCount;
  for (; count >= 0 && count < kCutNumbers; ++count) {
    name = CutFileName(session);
    if (!FileExists(name) && TextWriter::CreateNew(name, out)) return true;
  }
  return false;
}

void CopyArticle(Session& session, TextWriter& out) {
  LineReader article(session.files.Temp002.str());
  while (!article.AtEnd()) out.WriteLine(article.Next());
  out.Close();
}

}  // namespace

void CutArticle(Session& session) {
  TextWriter out;
  std::string name;
  if (CreateCutFile(session, out, name)) {
    session.console.WriteLine("この書き込みを切り出します。");
    session.console.WriteLine("カットアーティクルファイル名 : " + name);
    CopyArticle(session, out);
    ++session.counters.CutCount;
    session.console.WriteLine("書き込みを切り出しました。");
  } else {
    session.console.WriteLine("カットアーティクルを作れません。");
  }
  WaitForEnter(session, "【リターンキーを押して下さい】");
}
