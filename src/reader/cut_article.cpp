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
#include "platform/temporary_name.h"
#include "platform/text_writer.h"
#include "session/console_run.h"
#include "session/file_names.h"
#include "session/screen.h"

namespace {

constexpr std::int16_t kCutNumbers = 1000;  // extensions 0 to 999

std::string CutFileName(const FileNames& files, std::int16_t number) {
  return files.CutBase.str() + "." + std::to_string(number);
}

// A name that is taken: something has it, or it is the UpText's (which need
// not exist yet: with UPEXT a number, CutBase + ".0" may be the UpText, and a
// link may lead from one to the other).
bool NameTaken(const FileNames& files, const std::string& name) {
  return NameExists(name) || NameTheSameFile(name, files.UpTextPath.str());
}

// Moves CutCount on to the first free number; false when every number up to
// 999 is taken (CutCount is then 1000 or more).
bool FindFreeName(const FileNames& files, std::int16_t& cut_count, std::string& name) {
  for (; cut_count >= 0 && cut_count < kCutNumbers; ++cut_count) {
    name = CutFileName(files, cut_count);
    if (!NameTaken(files, name)) return true;
  }
  return false;
}

// Announces and creates the next free cut file, `name`; false when none is left.
bool CreateCutFile(Console& console, const FileNames& files, std::int16_t& cut_count,
                   TextWriter& out, std::string& name) {
  while (FindFreeName(files, cut_count, name)) {
    console.WriteLine("この書き込みを切り出します。");
    console.WriteLine("カットアーティクルファイル名 : " + name);
    if (TextWriter::CreateNew(name, out)) return true;
    ++cut_count;  // taken since the test: the next number
  }
  return false;
}

// The cut file goes again unless the whole article is in it.
void CopyArticle(const FileNames& files, TextWriter& out, const std::string& name) {
  TemporaryName unfinished(name);
  LineReader article(files.Temp002.str());
  while (!article.AtEnd()) out.WriteLine(article.Next());
  out.Close();
  unfinished.Keep();
}

}  // namespace

void CutArticle(Console& console, const FileNames& files, RunCounters& counters) {
  TextWriter out;
  std::string name;
  if (CreateCutFile(console, files, counters.CutCount, out, name)) {
    CopyArticle(files, out, name);
    ++counters.CutCount;
    console.WriteLine("書き込みを切り出しました。");
  } else {
    console.WriteLine("カットアーティクルを作れません。");
  }
  WaitForEnter(console, "【リターンキーを押して下さい】");
}
