// Fuzz target: taking back what the user's editor left. The input is split
// at "----8<----" lines into the file handed over (a post or the UpText, in
// CP932), what the editor left (bytes) and the mode bytes: the first says
// the console and the edit (bit 0: the byte console, else the UTF-8 one;
// bits 1-7: a line of the copy the editor changed, when the second part is
// empty), the next one, modulo 3, what is checked: the text functions, the
// hand-over of a post file, or that of the UpText, through real files (each
// run checks one, and the fuzzer reaches every one by changing that byte;
// without it, the text functions). What holds:
// - an unedited round trip gives the file back byte for byte;
// - no byte 26 survives, nor a byte-order mark at the start, and the marks
//   change nothing else;
// - the result has one line for each line the editor left, and a line that
//   is the copy of an original line (one whose copy no other line with other
//   bytes shares) has that line's bytes;
// - a settled post has lines of at most 255 bytes, each ended by CR LF, and
//   holds every byte of the taken-back text but its line ends;
// - EditPostFile shows and keeps the settled post, EditKeptFile leaves the
//   taken-back text, and neither leaves a file behind.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/user_file.h"

namespace {

constexpr std::size_t kPartMax = 4096;
constexpr std::string_view kMark = "\xEF\xBB\xBF";

struct Line {
  std::string_view text;
  std::string_view end;
};

std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  while (!bytes.empty()) {
    std::size_t stop = bytes.find_first_of("\r\n");
    if (stop == std::string_view::npos) {
      lines.push_back({bytes, {}});
      break;
    }
    std::size_t end = bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? 2 : 1;
    lines.push_back({bytes.substr(0, stop), bytes.substr(stop, end)});
    bytes.remove_prefix(stop + end);
  }
  return lines;
}

// The text of every line, joined without line ends.
std::string Texts(std::string_view bytes) {
  std::string out;
  for (const Line& line : SplitLines(bytes)) out.append(line.text);
  return out;
}

// The editor's copy with one line changed (the `pick`th, counted round).
std::string EditedCopy(std::string_view copy, unsigned pick) {
  std::vector<Line> lines = SplitLines(copy);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out.append(lines[i].text);
    if (i == pick % lines.size()) out += " edited";
    out.append(lines[i].end);
  }
  return lines.empty() ? "new\n" : out;
}

void CheckTakeBack(Charset charset, std::string_view original, std::string_view left) {
  const std::string copy = HandedText(charset, original);
  if (original.find('\x1a') == std::string_view::npos && !std::string_view(copy).starts_with(kMark)) {
    Check(TakeBackText(charset, original, copy) == original);
  }

  const std::string back = TakeBackText(charset, original, left);
  Check(back.find('\x1a') == std::string::npos);
  const std::string clean = WithoutMarks(left);
  if (!std::string_view(clean).starts_with(kMark)) {
    Check(TakeBackText(charset, original, std::string(kMark) + clean) == back);
    Check(TakeBackText(charset, original, clean) == back);
  }

  // Every copy text of the original, with the one set of bytes it stands
  // for (empty when lines of other bytes share it).
  const std::vector<Line> before = SplitLines(original);
  const std::vector<Line> copied = SplitLines(copy);
  std::map<std::string_view, std::string_view> sole;
  std::map<std::string_view, bool> shared;
  for (std::size_t i = 0; i < before.size(); ++i) {
    auto [at, fresh] = sole.emplace(copied[i].text, before[i].text);
    if (!fresh && at->second != before[i].text) shared[copied[i].text] = true;
  }
  const std::vector<Line> left_lines = SplitLines(clean);
  const std::vector<Line> back_lines = SplitLines(back);
  Check(back_lines.size() == left_lines.size());
  for (std::size_t j = 0; j < left_lines.size(); ++j) {
    auto found = sole.find(left_lines[j].text);
    if (found != sole.end() && !shared.count(found->first)) Check(back_lines[j].text == found->second);
  }

  const std::string post = SettledPost(charset, original, left);
  Check(post.find('\x1a') == std::string::npos);
  for (const Line& line : SplitLines(post)) {
    Check(line.text.size() <= 255 && line.end == "\r\n");
  }
  Check(Texts(post) == Texts(charset == Charset::kUtf8 ? back : clean));
}

// True when the scratch folder holds no file but `name`.
bool OnlyFileLeft(const ScratchFolder& folder, const std::string& name) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().filename().string() != name) return false;
    ++files;
  }
  return files == 1;
}

// An editor that leaves `left` in the file it is handed.
StartUserProgram EditorLeaving(const ScratchFolder& folder, std::string_view left) {
  return [&folder, left](const std::string& file) {
    folder.Write(file, left);
    return ProgramEnd::kSucceeded;
  };
}

// A post through a real file in a scratch folder.
void CheckPostFile(Charset charset, std::string_view original, std::string_view left) {
  ScratchFolder folder;
  folder.Write("temp.001", original);
  const PostEdit post = EditPostFile(charset, "temp.001", "", EditorLeaving(folder, left));
  Check(post.read() && post.text == SettledPost(charset, original, left));
  Check(OnlyFileLeft(folder, "temp.001"));
}

// The UpText through a real file in a scratch folder.
void CheckKeptFile(Charset charset, std::string_view original, std::string_view left) {
  ScratchFolder folder;
  folder.Write("TEST.UPT", original);
  const KeptFileEdit kept = EditKeptFile(charset, "TEST.UPT", "", EditorLeaving(folder, left));
  const std::string copy = HandedText(charset, original);
  const std::string expected = left == copy ? std::string(original) : TakeBackText(charset, original, left);
  Check(kept.outcome == (expected == original ? KeptFileEdit::kUnchanged : KeptFileEdit::kReplaced));
  Check(OnlyFileLeft(folder, "TEST.UPT"));
  bool exists = false;
  Check(ReadWhole((folder.path() / "TEST.UPT").c_str(), exists) == expected);
}

void Handover(std::string_view input) {
  std::vector<std::string_view> parts = SplitInput(input, 3);
  const std::string_view original = parts[0].substr(0, kPartMax);
  const std::string_view mode_bytes = parts[2];
  const unsigned mode = ByteAt(mode_bytes, 0);
  const Charset charset = (mode & 1) ? Charset::kBytes : Charset::kUtf8;
  std::string left(parts[1].substr(0, kPartMax));
  if (left.empty()) left = EditedCopy(HandedText(charset, original), mode >> 1);
  switch (ByteAt(mode_bytes, 1) % 3) {
    case 0:
      CheckTakeBack(charset, original, left);
      break;
    case 1:
      CheckPostFile(charset, original, left);
      break;
    default:
      CheckKeptFile(charset, original, left);
      break;
  }
}

}  // namespace

int main(int argc, char** argv) { return RunOnInputs(argc, argv, Handover); }
