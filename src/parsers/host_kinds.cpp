/*
 * Keeps the host kinds in one constant table and serves lookups by letter, the joined letter list
 * and whole host runs from it. A run starts from a row: its menu code and its family's reader go
 * to the general log reader, which fills a fresh HostRun. The table is never modified, so row
 * order alone decides the order of the letters and which row a search meets first.
 */
#include "parsers/host_kinds.h"

#include "parsers/parsers.h"
#include "platform/bytes.h"

namespace {

using enum HostCode;

// KTBBS and KTCBBS are one kind: the post count tells them apart (a KTCBBS
// prompt in the log), as it tells the two note formats of each mmm host
// apart. The menu's prompt leaves out the mail kind's "N".
constexpr HostKind kHostKinds[] = {
    {.letter = 'K', .code = KT, .finals = {KT, KTC}, .read = ReadHostLog<KtFamily>,
     .menu_name = "KTBBS/KTCBBS-KTmode", .menu_line = 1, .prompted = true,
     .help_name = "KTBBS/KTCBBS (KTモード)"},
    {.letter = 'B', .code = BNS, .finals = {BNS}, .read = ReadHostLog<BaseNoteFamily>,
     .menu_name = "KTBBS BaseNoteSystem", .menu_line = 1, .prompted = true,
     .help_name = "KTBBS BaseNote System"},
    {.letter = 'I', .code = IRIS, .finals = {IRIS}, .read = ReadHostLog<IrisFamily>,
     .menu_name = "IRIS(彩)", .menu_line = 2, .prompted = true, .help_name = "IRIS(彩)"},
    {.letter = 'H', .code = HIME, .finals = {HIME}, .read = ReadHostLog<HimeFamily>,
     .menu_name = "彩姫", .menu_line = 2, .prompted = true, .help_name = "彩姫"},
    {.letter = 'M', .code = mmK, .finals = {mmKS, mmKN}, .read = ReadHostLog<MmFamily>,
     .menu_name = "mmm (KTXmmm)", .menu_line = 2, .prompted = true,
     .help_name = "mmm (KTXmmm)"},
    {.letter = 'U', .code = mmU, .finals = {mmUS, mmUN}, .read = ReadHostLog<MmFamily>,
     .menu_name = "mmm (mmmUP)", .menu_line = 2, .prompted = true, .help_name = "mmm (mmmUP)"},
    {.letter = 'G', .code = BIGM, .finals = {BIGM}, .read = ReadHostLog<BigModelFamily>,
     .menu_name = "BigModel", .menu_line = 3, .prompted = true, .help_name = "BigModel"},
    {.letter = 'C', .code = NC, .finals = {NC}, .read = ReadHostLog<NetCookFamily>,
     .menu_name = "ネットクック", .menu_line = 3, .prompted = true, .help_name = "ネットクック"},
    {.letter = 'E', .code = ERIK, .finals = {ERIK}, .read = ReadHostLog<ErikaFamily>,
     .menu_name = "絵理香Ｋ版", .menu_line = 3, .prompted = true, .help_name = "絵理香Ｋ版"},
    {.letter = 'N', .code = MAIL, .finals = {MAIL}, .read = ReadHostLog<MailFamily>,
     .menu_name = "Internet Mail(ESEMAIL)", .menu_line = 4, .prompted = false,
     .help_name = "Internet Mail (ESEMAIL)"},
};

}  // namespace

std::span<const HostKind> HostKinds() { return kHostKinds; }

// The result points into the static table, so it stays valid for the whole program and must not be
// deleted.
const HostKind* FindHostKind(char letter) {
  // The table holds capitals only, so folding the input is enough: 'k' becomes 'K' and finds the
  // first row.
  const char upper = bytes::UpperAscii(letter);
  for (const HostKind& kind : kHostKinds) {
    if (kind.letter == upper) return &kind;
  }
  return nullptr;
}

std::string HostLetters(std::string_view separator) {
  std::string letters;
  for (const HostKind& kind : kHostKinds) {
    // The separator goes in front of each letter but the first, so none trails: "|" gives "K|B|I"
    // and so on.
    if (!letters.empty()) letters += separator;
    letters += kind.letter;
  }
  return letters;
}

std::unique_ptr<HostRun> ReadHostRun(const std::string& log_path, const HostKind& kind) {
  auto run = std::make_unique<HostRun>();
  const HostRunResult read =
      ReadHostRun(log_path, kind.code, kind.read, run->host_type, run->index);
  // The small results come back by value and are copied over; if the read throws, the unique_ptr
  // frees the half-filled run.
  run->log = read.log;
  run->posts = read.posts;
  run->finish = read.finish;
  return run;
}
