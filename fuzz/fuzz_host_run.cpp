// Fuzz target: one host run over any log. The first byte of the input picks
// the host kind: a host menu letter (either case) picks that host, any other
// byte picks one by its value. The next two (low byte first; one missing
// counts as 0) pick the entry extracted, counted round the entries of the
// index, so that each run extracts one and the fuzzer reaches every entry by
// changing them. The rest is the log. The log is counted, parsed and the
// index finished; then the entry is extracted, the read pointer is moved to
// every slot in turn and the thread list is shown.
#include <algorithm>
#include <memory>
#include <string>

#include "frame/host_menu.h"
#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/line_reader.h"
#include "platform/runtime_error.h"
#include "reader/article_display.h"
#include "reader/read_pointer.h"
#include "reader/thread_list.h"
#include "session/file_names.h"
#include "session/screen.h"
#include "session/settings.h"

namespace {

const HostKind& PickHostKind(char first) {
  if (const HostKind* kind = FindHostKind(first)) return *kind;
  auto kinds = HostKinds();
  return kinds[static_cast<unsigned char>(first) % kinds.size()];
}

void UseScratchNames(FileNames& f) {
  f.LogPath = "FUZZ.LOG";
  f.UpTextPath = "FUZZ.UPT";
  f.CutBase = "FUZZ";
  f.Temp000 = "temp.000";
  f.Temp001 = "temp.001";
  f.Temp002 = "temp.002";
  f.TempHda = "temp.hda";
  f.TempFta = "temp.fta";
}

// The `pick`th entry, counted round the entries.
void ExtractEntry(const FileNames& files, const HostRun& host, unsigned pick) {
  if (host.index.ArticleCount <= 0) return;
  LineReader log(files.LogPath.str());
  ReaderState state;
  const auto count = static_cast<unsigned>(host.index.ArticleCount);
  state.CurrentArticle = static_cast<std::int16_t>(1 + pick % count);
  ExtractArticle(files, host, log, state);
}

// Every read-pointer slot in turn (the Unread marks follow each), then the
// thread list paged to its end.
void MoveReadPointerAndList(Screen& screen, MemoryConsole& console, const OptionFlags& options,
                            ArticleIndex& index) {
  for (int k = 1; k <= index.ReadPointerCount; ++k) {
    console.AddInput(std::to_string(k) + "\n");
    SetReadPointer(console, index);
  }
  if (index.ArticleCount > 0) {
    for (int page = 0; page <= index.ArticleCount; ++page) console.AddInput("\n");
    ListArticles(screen, options, index, 1);
  }
}

void ReadAndShowHostRun(std::string_view input) {
  if (input.empty() || HostKinds().empty()) return;
  const HostKind& kind = PickHostKind(input[0]);
  const unsigned entry = TwoBytesAt(input, 1);
  ScratchFolder folder;
  folder.Write("FUZZ.LOG", input.substr(std::min<std::size_t>(input.size(), 3)));

  // The host run needs no run of the program: a console for its lines, a
  // screen for the thread list, the names and the page length.
  MemoryConsole console;
  Screen screen(console);
  auto files = std::make_unique<FileNames>();
  UseScratchNames(*files);
  OptionFlags options;
  options.ExtraLines = 14;

  const std::unique_ptr<HostRun> host = BuildIndex(console, files->LogPath.str(), kind);
  const ArticleIndex& index = host->index;
  if (index.ArticleCount < 0 || index.ArticleCount > ArticleIndex::kMaxArticles) __builtin_trap();
  if (index.ReadPointerCount < 1 || index.ReadPointerCount > 16) __builtin_trap();
  ExtractEntry(*files, *host, entry);
  MoveReadPointerAndList(screen, console, options, host->index);
}

}  // namespace

int main(int argc, char** argv) { return RunOnInputs(argc, argv, ReadAndShowHostRun); }
