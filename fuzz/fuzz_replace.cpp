// Fuzz target: "#" putting the edited text in the place of the UpText, with
// a failure injected at one step of the replacement. The input is split at
// "----8<----" lines into the UpText's old bytes, what the editor leaves in
// its copy, what another run does to the UpText while the editor is open
// (appends a post, or with bit 4 of the mode writes the file anew), and the
// mode bytes. The first is the mode (bit 0: the byte console; bit 1: the
// system cannot make a file without a name; bit 2: every step after the
// failing one fails too; bit 3: no UpText at first; bits 5-7: short writes
// of that many bytes). The replacement runs once with nothing failing,
// which counts its steps, and once with the step that the next two mode
// bytes pick (low byte first; one missing counts as 0), counted round those
// steps, made to fail: each run tries one step, and the fuzzer reaches every
// step by changing those bytes. After each try:
// - the UpText is the old bytes and what the other run did, or the edited
//   text followed by the post the other run appended;
// - a failure names the file that holds the edited text, beside the UpText
//   or the editor's copy;
// - no other file is left: no hidden new UpText, no copy, no empty UpText
//   made by the run.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/locked_append.h"
#include "platform/user_file.h"

namespace {

constexpr std::size_t kPartMax = 2048;
constexpr char kUpText[] = "UP.UPT";

// The calls of the replacement, counted; the `fail_at`th fails (and with
// `all_after` every one after it), writes take at most `piece` bytes.
class InjectedCalls : public FileCalls {
 public:
  int fail_at = -1;
  bool all_after = false;
  bool no_unnamed = false;
  std::size_t piece = 0;
  int calls = 0;

  int OpenUnnamed(const std::string& directory) override {
    if (no_unnamed) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return Next(ENOSPC) ? FileCalls::OpenUnnamed(directory) : -1;
  }
  int OpenNamed(const std::string& path) override { return Next(EACCES) ? FileCalls::OpenNamed(path) : -1; }
  ssize_t Write(int fd, const char* data, std::size_t size) override {
    if (!Next(ENOSPC)) return -1;
    return FileCalls::Write(fd, data, piece > 0 && size > piece ? piece : size);
  }
  int SetMode(int fd, unsigned mode) override { return Next(EPERM) ? FileCalls::SetMode(fd, mode) : -1; }
  // The flush never reaches the disk here (it is the system's call to trust, and slow).
  int Sync(int) override { return Next(EIO) ? 0 : -1; }
  int Link(int fd, const std::string& path) override { return Next(EMLINK) ? FileCalls::Link(fd, path) : -1; }
  int Rename(const std::string& from, const std::string& to) override {
    return Next(EXDEV) ? FileCalls::Rename(from, to) : -1;
  }
  int Close(int fd) override {
    const bool fine = Next(EIO);
    FileCalls::Close(fd);
    return fine ? 0 : -1;
  }

 private:
  bool Next(int error) {
    const int now = calls++;
    if (fail_at < 0 || (now != fail_at && !(all_after && now > fail_at))) return true;
    errno = error;
    return false;
  }
};

class TextSource : public AppendSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::string_view Next() override {
    std::string_view piece = text_;
    text_ = {};
    return piece;
  }

 private:
  std::string_view text_;
};

struct Try {
  std::string_view old;
  std::string_view left;
  std::string_view meanwhile;
  bool rewrite = false;
  bool missing = false;
  Charset charset = Charset::kUtf8;
};

// What a try must leave, worked out once for all the tries of an input.
struct Expected {
  std::string old;        // the UpText's bytes at first
  std::string untouched;  // the UpText as the other run left it
  std::string edited;     // the edited text that goes in its place
  bool there_before = false;
  bool changed = false;
  bool appended_only = false;
};

Expected ExpectedOf(const Try& t) {
  Expected e;
  e.old = t.missing ? std::string() : std::string(t.old);
  e.untouched = t.rewrite             ? std::string(t.meanwhile)
                : t.meanwhile.empty() ? e.old
                                      : Appended(e.old, t.meanwhile);
  e.there_before = !t.missing || t.rewrite || !t.meanwhile.empty();
  e.edited = TakeBackText(t.charset, e.old, t.left);
  e.changed = t.left != HandedText(t.charset, e.old) && e.edited != e.old;
  e.appended_only = std::string_view(e.untouched).starts_with(e.old);
  return e;
}

// One "#" with the calls given; returns how many calls were made.
int TryOnce(const Try& t, const Expected& e, InjectedCalls& calls) {
  ScratchFolder folder;
  if (!t.missing) folder.Write(kUpText, t.old);
  std::filesystem::create_directory(folder.path() / "tmp");
  const StartUserProgram editor = [&](const std::string& file) {
    folder.Write(file, t.left);
    if (t.rewrite) {
      folder.Write(kUpText, t.meanwhile);
    } else if (!t.meanwhile.empty()) {
      TextSource post(t.meanwhile);
      Check(AppendBlock(kUpText, post).ok());
    }
    return ProgramEnd::kSucceeded;
  };
  const KeptFileEdit edit = EditKeptFile(t.charset, kUpText, "tmp/", editor, calls);

  bool exists = false;
  const std::string now = ReadWhole((folder.path() / kUpText).c_str(), exists);
  std::vector<std::string> expected_files;
  switch (edit.outcome) {
    case KeptFileEdit::kUnchanged:
      Check(!e.changed && exists == e.there_before && now == e.untouched);
      break;
    case KeptFileEdit::kReplaced:
      Check(e.changed && e.appended_only && exists && now == e.edited + e.untouched.substr(e.old.size()));
      break;
    case KeptFileEdit::kKeptAside:
    case KeptFileEdit::kFailed: {
      Check(e.changed && exists == e.there_before && now == e.untouched);
      Check(edit.outcome == KeptFileEdit::kFailed ? e.appended_only : !e.appended_only);
      Check(edit.outcome == KeptFileEdit::kKeptAside || edit.error != 0);
      const std::string prefix = folder.path().string() + "/";
      Check(edit.aside.starts_with(prefix));
      const std::string aside = edit.aside.substr(prefix.size());
      bool found = false;
      const std::string kept = ReadWhole((folder.path() / aside).c_str(), found);
      Check(found);
      if (aside.starts_with("tmp/")) {
        Check(edit.error != 0 && kept == t.left);
      } else {
        Check(aside.starts_with(std::string(kUpText) + ".") && kept == e.edited);
        expected_files.push_back(aside);
      }
      break;
    }
    default:
      Check(false);
  }
  if (exists) expected_files.push_back(kUpText);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "tmp") continue;
    bool known = false;
    for (const std::string& expected : expected_files) known = known || expected == name;
    Check(known);
    ++files;
  }
  Check(files == expected_files.size());
  std::size_t copies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "tmp")) {
    Check(edit.aside == entry.path().string());
    ++copies;
  }
  Check(copies <= 1);
  return calls.calls;
}

void Replace(std::string_view input) {
  std::vector<std::string_view> parts = SplitInput(input, 4);
  const std::string_view mode_bytes = parts[3];
  const unsigned mode = ByteAt(mode_bytes, 0);
  Try t{.old = parts[0].substr(0, kPartMax),
        .left = parts[1].substr(0, kPartMax),
        .meanwhile = parts[2].substr(0, kPartMax),
        .rewrite = (mode & 16) != 0,
        .missing = (mode & 8) != 0,
        .charset = (mode & 1) ? Charset::kBytes : Charset::kUtf8};
  const Expected expected = ExpectedOf(t);
  InjectedCalls counting;
  counting.no_unnamed = (mode & 2) != 0;
  counting.piece = mode >> 5;
  const int steps = TryOnce(t, expected, counting);
  if (steps == 0) return;
  InjectedCalls calls;
  calls.fail_at = static_cast<int>(TwoBytesAt(mode_bytes, 1) % static_cast<unsigned>(steps));
  calls.all_after = (mode & 4) != 0;
  calls.no_unnamed = counting.no_unnamed;
  calls.piece = counting.piece;
  TryOnce(t, expected, calls);
}

}  // namespace

int main(int argc, char** argv) { return RunOnInputs(argc, argv, Replace); }
