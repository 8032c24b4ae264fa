// The post-count pre-pass. Every host run reads the whole log once before its
// parser, counts the posts with a small line recogniser of the run's host
// family, and tells the user the total (warning above the 370 the article
// table holds). On the way it settles the host variant: a KT log holding a
// line that begins "MAIN Command>" is a KTCBBS log ("KTC"), and an mm log is
// in the note format with subject lines ("mmKS", "mmUS") or not ("mmKN",
// "mmUN").
#include "parsers/count_log_posts.h"

#include <cstdint>
#include <string_view>

#include "parsers/host_code.h"
#include "platform/bytes.h"
#include "platform/line_reader.h"

namespace {

// Where the mm recogniser stands: which kind of post header it saw last.
enum class MmMarker { kNone, kAfterNumber, kAfterNote };

}  // namespace

struct PostCount {
  HostCode& host_type;
  std::int16_t total = 0;  // signed 16-bit: two families also subtract
  MmMarker marker = MmMarker::kNone;

  void Add(int delta) { total = static_cast<std::int16_t>(total + delta); }
};

namespace {

// KT family. BaseNote System messages met in a KTBBS log count +1 for their
// header ("Message  #" or "Basenote Info") and -1 for their date line
// ("Category " at 25), so they stay out of the KT total.
bool IsKtPrivateHeader(std::string_view line) { return bytes::Is(line, 1, "Private M"); }
bool IsKtPublicHeader(std::string_view line) {
  return bytes::Is(line, 1, "Message  #") && bytes::Is(line, 16, "is from:");
}
bool IsKtcPrompt(std::string_view line) { return bytes::Is(line, 1, "MAIN Command>"); }
bool IsBaseNoteHeader(std::string_view line) { return bytes::Is(line, 1, "Basenote Info"); }
bool IsBaseNoteDateLine(std::string_view line) { return bytes::Is(line, 25, "Category "); }

void CountKtLine(std::string_view line, PostCount& count) {
  if (IsKtPrivateHeader(line)) {
    count.Add(1);
  } else if (IsKtPublicHeader(line)) {
    count.Add(1);
  }
  if (IsKtcPrompt(line)) count.host_type = HostCode::KTC;
  if (IsBaseNoteHeader(line)) count.Add(1);
  if (IsBaseNoteDateLine(line)) count.Add(-1);
}

void CountIrisLine(std::string_view line, PostCount& count) {
  if (bytes::Is(line, 1, "from ")) count.Add(1);
}

void CountHimeLine(std::string_view line, PostCount& count) {
  if (bytes::Is(line, 1, "MsgNo")) count.Add(1);
}

void CountBaseNoteLine(std::string_view line, PostCount& count) {
  if (IsBaseNoteDateLine(line)) count.Add(1);
}

// The two formats of an mm host: notes with subject lines ("S") or not ("N").
struct MmVariants {
  HostCode family;
  HostCode with_subjects;
  HostCode without_subjects;
};
constexpr MmVariants kMmVariants[] = {
    {.family = HostCode::mmK, .with_subjects = HostCode::mmKS, .without_subjects = HostCode::mmKN},
    {.family = HostCode::mmU, .with_subjects = HostCode::mmUS, .without_subjects = HostCode::mmUN},
};

// The variant of an mm family code; any other code (one settled already) stays.
HostCode MmVariant(HostCode code, bool with_subjects) {
  for (const MmVariants& row : kMmVariants) {
    if (row.family == code) return with_subjects ? row.with_subjects : row.without_subjects;
  }
  return code;
}

// mm family: "Number :" headers and "Note " headers are posts. A "Subject:"
// line after a note header shows the note format with subject lines; one
// after a "Number :" header belongs to a message already counted.
void CountMmLine(std::string_view line, PostCount& count) {
  const bool subject = bytes::Is(line, 1, "Subject:");
  if (bytes::Is(line, 1, "Number :")) {
    count.Add(1);
    count.marker = MmMarker::kAfterNumber;
  }
  if (subject && count.marker == MmMarker::kAfterNote) {
    count.host_type = MmVariant(count.host_type, /*with_subjects=*/true);
  }
  if (subject && count.marker == MmMarker::kAfterNumber) count.Add(-1);
  if (bytes::Is(line, 1, "Note ")) {
    count.Add(1);
    count.marker = MmMarker::kAfterNote;
  }
}

void CountBigModelLine(std::string_view line, PostCount& count) {
  if (bytes::Is(line, 1, "-NUM-") || bytes::Is(line, 1, " -No-")) count.Add(1);
}

void CountErikaLine(std::string_view line, PostCount& count) {
  if (line == std::string_view("--------------------------")) count.Add(1);
}

void CountNetCookLine(std::string_view line, PostCount& count) {
  if (line == std::string_view("-\t-\t-\t-\t-\t-\t-\t-\t-")) count.Add(1);
}

void CountMailLine(std::string_view line, PostCount& count) {
  if (bytes::Is(line, 1, "Date:") && bytes::Is(line, 10, ", ")) count.Add(1);
}

using enum HostCode;
constexpr PostRecogniser kRecognisers[] = {
    {.hosts = {KT}, .count_line = CountKtLine},
    {.hosts = {IRIS}, .count_line = CountIrisLine},
    {.hosts = {HIME}, .count_line = CountHimeLine},
    {.hosts = {BNS}, .count_line = CountBaseNoteLine},
    {.hosts = {mmK, mmU}, .count_line = CountMmLine},
    {.hosts = {BIGM}, .count_line = CountBigModelLine},
    {.hosts = {ERIK}, .count_line = CountErikaLine},
    {.hosts = {NC}, .count_line = CountNetCookLine},
    {.hosts = {MAIL}, .count_line = CountMailLine},
};

}  // namespace

std::span<const PostRecogniser> PostRecognisers() { return kRecognisers; }

std::int16_t CountLogPosts(LineReader& log, HostCode& host_type) {
  PostCount count{.host_type = host_type};
  // The recogniser is fixed by HostType on entry: the pass's own change of it
  // (KT to KTC, mmK to mmKS) does not change the recogniser.
  const PostRecogniser* recogniser = FindHostRow(kRecognisers, host_type);
  while (!log.AtEnd()) {
    std::string_view line = log.Next();
    if (recogniser != nullptr) recogniser->count_line(line, count);
  }
  // No subject-line note format was seen.
  host_type = MmVariant(host_type, /*with_subjects=*/false);
  return count.total;
}
