// Fuzz target: one host run over any log. The first byte of the input picks
// the host kind, the rest is the log. The log is counted, parsed and the
// index finished; then every entry is extracted and the thread list shown.
#include <memory>

#include "frame/host_menu.h"
#include "frame/session.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/line_reader.h"
#include "platform/runtime_error.h"
#include "reader/article_display.h"
#include "reader/thread_list.h"

namespace {

void HostRun(std::string_view input) {
  if (input.empty()) return;
  auto kinds = HostKinds();
  if (kinds.empty()) return;
  const HostKind& kind = kinds[static_cast<unsigned char>(input[0]) % kinds.size()];
  ScratchFolder folder;
  folder.Write("FUZZ.LOG", input.substr(1));

  MemoryConsole console;
  NoPrograms programs;
  FixedClock clock({1996, 12, 24, 9, 5, 3});
  Environment env;
  auto session = std::make_unique<Session>(std::vector<std::string>{"FUZZ.LOG"}, console, programs,
                                           clock, env);
  FileNames& f = session->files;
  f.LogPath = "FUZZ.LOG";
  f.UpTextPath = "FUZZ.UPT";
  f.CutBase = "FUZZ";
  f.Temp000 = "temp.000";
  f.Temp001 = "temp.001";
  f.Temp002 = "temp.002";
  f.TempHda = "temp.hda";
  f.TempFta = "temp.fta";
  session->options.ExtraLines = 14;

  BuildIndex(*session, kind);
  ArticleIndex& index = session->index;
  if (index.ArticleCount < 0 || index.ArticleCount > ArticleIndex::kMaxArticles) __builtin_trap();
  LineReader log(f.LogPath.str());
  ReaderState state;
  for (int i = 1; i <= index.ArticleCount; ++i) {
    state.CurrentArticle = static_cast<std::int16_t>(i);
    ExtractArticle(*session, log, state);
  }
  if (index.ArticleCount > 0) {
    for (int page = 0; page <= index.ArticleCount; ++page) console.AddInput("\n");
    ListArticles(*session, 1);
  }
}

}  // namespace

int main(int argc, char** argv) { return RunOnInputs(argc, argv, HostRun); }
