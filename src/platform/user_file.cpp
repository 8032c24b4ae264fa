#include "platform/user_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_descriptor.h"
#include "platform/line_diff.h"
#include "platform/locked_append.h"
#include "platform/runtime_error.h"
#include "platform/temporary_name.h"
#include "platform/utf8_console.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kEndOfFile = 26;

// --- lines --------------------------------------------------------------------

// One line of a text and the bytes that ended it ("\r\n", "\r", "\n", or
// empty for a last line without a line end).
struct Line {
  std::string_view text;
  std::string_view end;
};

std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t stop = start;
    while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n') ++stop;
    if (stop == bytes.size()) {
      lines.push_back({bytes.substr(start), {}});
      break;
    }
    std::size_t end_size = bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? 2 : 1;
    lines.push_back({bytes.substr(start, stop - start), bytes.substr(stop, end_size)});
    start = stop + end_size;
  }
  return lines;
}

// Numbers for texts: an open-addressed table of the texts given so far,
// for millions of lines without a node for each; it grows with the texts
// that differ.
class TextNumbers {
 public:
  TextNumbers() { Grow(1 << 10); }
  // The number of `text`; `number` becomes it when the text has none yet.
  int Add(std::string_view text, int number) {
    std::uint32_t* slot = SlotOf(text);
    if (*slot != kEmpty) return texts_[*slot].number;
    *slot = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back({text, number});
    if (2 * texts_.size() > slots_.size()) Grow(2 * slots_.size());
    return number;
  }
  // The number of `text`, or -1.
  int Find(std::string_view text) {
    const std::uint32_t slot = *SlotOf(text);
    return slot == kEmpty ? -1 : texts_[slot].number;
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  struct Entry {
    std::string_view text;
    int number;
  };
  std::uint32_t* SlotOf(std::string_view text) {
    std::size_t at = std::hash<std::string_view>{}(text) & mask_;
    while (slots_[at] != kEmpty && texts_[slots_[at]].text != text) at = (at + 1) & mask_;
    return &slots_[at];
  }
  void Grow(std::size_t size) {
    slots_.assign(size, kEmpty);
    mask_ = size - 1;
    for (std::size_t i = 0; i < texts_.size(); ++i) *SlotOf(texts_[i].text) = static_cast<std::uint32_t>(i);
  }
  std::vector<std::uint32_t> slots_;
  std::vector<Entry> texts_;
  std::size_t mask_ = 0;
};

// Numbers the lines for the diff. An original line is known by its form in
// the copy and by its own bytes: an editor that read the copy as UTF-8
// leaves the first, one set to Shift-JIS leaves the copy's bytes of the lines
// it did not touch, and either may write the original bytes back. The forms
// in the copy are numbered first, so a line is never taken for another whose
// bytes happen to equal its copy. A line of the result that is neither gets
// a number of its own.
struct NumberedLines {
  std::vector<int> original;
  std::vector<int> left;
  // For the number of an original line: the one original line of that
  // number when all lines of that number have the same bytes, else -1 (the
  // twin codes: different bytes, one character).
  std::vector<std::ptrdiff_t> sole;
};

NumberedLines NumberLines(const std::vector<Line>& original, const std::vector<Line>& copy,
                          const std::vector<Line>& left) {
  TextNumbers ids;
  NumberedLines out;
  out.original.reserve(original.size());
  int numbered = 0;
  for (std::size_t i = 0; i < original.size(); ++i) {
    const int id = ids.Add(copy[i].text, numbered);
    if (id == numbered) ++numbered;
    out.original.push_back(id);
  }
  out.sole.assign(static_cast<std::size_t>(numbered), -2);
  for (std::size_t i = 0; i < original.size(); ++i) {
    ids.Add(original[i].text, out.original[i]);
    std::ptrdiff_t& sole = out.sole[static_cast<std::size_t>(out.original[i])];
    if (sole == -2) {
      sole = static_cast<std::ptrdiff_t>(i);
    } else if (sole >= 0 && original[static_cast<std::size_t>(sole)].text != original[i].text) {
      sole = -1;
    }
  }
  int next = numbered;
  out.left.reserve(left.size());
  for (const Line& line : left) {
    const int id = ids.Find(line.text);
    out.left.push_back(id < 0 ? next++ : id);
  }
  return out;
}

// --- CP932 characters -----------------------------------------------------------

// The length of the character at `at`: two bytes for a lead byte followed by
// a trail byte, otherwise one.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  if (bytes::IsSjisLead(text[at]) && at + 1 < text.size() && bytes::IsSjisTrail(text[at + 1])) return 2;
  return 1;
}

// --- files ----------------------------------------------------------------------

// The bytes of one file, read only when it is a regular file of at most
// `max` bytes (at most `max` + 1 bytes are ever read, so a file that grows
// meanwhile cannot keep the reading going). A read that fails is told at
// the place ReadOpenFile is given.
struct FileRead {
  FileNotRead::Reason reason = FileNotRead::kNone;
  OsResult failure;  // kUnreadable: the read that failed
  std::string bytes;
};

FileRead NotReadAs(FileNotRead::Reason reason) {
  return {.reason = reason, .failure = {}, .bytes = {}};
}

FileRead Unreadable(std::string_view place) {
  return {.reason = FileNotRead::kUnreadable, .failure = OsResult::FromErrno(place), .bytes = {}};
}

FileRead ReadOpenFile(int fd, std::size_t max, std::string_view place) {
  FileRead out;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Unreadable(place);
  if (!S_ISREG(info.st_mode)) return NotReadAs(FileNotRead::kNotRegular);
  if (static_cast<std::uint64_t>(info.st_size) > max) return NotReadAs(FileNotRead::kTooLarge);
  out.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t got = 0;
  const std::size_t limit = max == std::numeric_limits<std::size_t>::max() ? max : max + 1;
  for (;;) {
    if (got == out.bytes.size()) {
      if (got >= limit) break;
      out.bytes.resize(std::min(limit, std::max<std::size_t>(got * 2, 64 * 1024)));
    }
    ssize_t n = ::pread(fd, out.bytes.data() + got, out.bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Unreadable(place);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > max) return NotReadAs(FileNotRead::kTooLarge);
  out.bytes.resize(got);
  return out;
}

// What the user's program left in a file: `gone` when there is no such file
// (any more). It is opened without waiting, so a FIFO is never waited on.
struct LeftFile {
  bool gone = false;
  FileRead read;
};

LeftFile ReadLeftFile(const std::string& path) {
  const std::string place = "reading " + path;
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.is_open()) {
    if (errno == ENOENT) return {.gone = true, .read = {}};
    return {.gone = false, .read = Unreadable(place)};
  }
  return {.gone = false, .read = ReadOpenFile(fd.get(), kLeftFileMax, place)};
}

std::string ReadWhole(const std::string& path) {
  const std::string place = "reading " + path;
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  ThrowIf(!fd.is_open(), place);
  FileRead read = ReadOpenFile(fd.get(), std::numeric_limits<std::size_t>::max(), place);
  read.failure.ThrowIfFailed();
  if (read.reason != FileNotRead::kNone) throw RuntimeError(EINVAL, place);  // no regular file
  return std::move(read.bytes);
}

// A copy for the user's program, in `copy_dir`: removed again unless the
// caller keeps it.
TemporaryName WriteUserCopy(const std::string& copy_dir, std::string_view text) {
  std::string name;
  WriteNewFile(copy_dir + "orben-", ".txt", text, name).ThrowIfFailed();
  return TemporaryName(std::move(name));
}

// The lock found no regular file under the name (a FIFO, a device, a
// folder): changed in another way than by an append.
bool IsNoRegularFile(const OsResult& opened) {
  return opened.error == EINVAL || opened.error == EISDIR;
}

// The UpText as it stands under its lock; `not_read` when it is no regular
// file or too large to take back (none at all reads as empty).
struct LockedRead {
  FileNotRead::Reason not_read = FileNotRead::kNone;
  std::string bytes;
};

LockedRead ReadUnderLock(const std::string& target, const std::string& path) {
  const std::string place = "reading " + path;
  LockedFile lock;
  const OsResult opened = lock.OpenToRead(target, place);
  if (opened.error == ENOENT) return {};
  if (IsNoRegularFile(opened)) return {.not_read = FileNotRead::kNotRegular, .bytes = {}};
  opened.ThrowIfFailed();
  FileRead read = ReadOpenFile(lock.fd.get(), kLeftFileMax, place);
  read.failure.ThrowIfFailed();
  return {.not_read = read.reason, .bytes = std::move(read.bytes)};
}

// Puts the edited text in the place of the UpText under its lock, after what
// another run appended meanwhile; otherwise keeps it beside the UpText.
class Replacement {
 public:
  Replacement(const std::string& target, const std::string& copy, FileCalls& calls)
      : target_(target), copy_(copy), calls_(calls) {}

  // True when the editor's copy is where the edited text is kept.
  bool kept_copy() const { return kept_copy_; }

  KeptFileEdit Run(std::string_view original, std::string edited) {
    HeldSignals held;  // until the UpText is replaced or left as it was
    LockedFile lock;
    if (OsResult opened = lock.Open(target_, "locking " + target_); !opened.ok()) {
      if (!IsNoRegularFile(opened)) return Failed(edited, std::move(opened));
      // No regular file any more: changed in another way than by an append.
      return KeepAside(edited, KeptFileEdit::kKeptAside);
    }
    constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
    FileRead now = ReadOpenFile(lock.fd.get(), kWhole, "reading " + target_);
    if (now.reason == FileNotRead::kUnreadable) return Failed(edited, std::move(now.failure), lock);
    if (now.reason != FileNotRead::kNone || !std::string_view(now.bytes).starts_with(original)) {
      // Changed in another way than by an append (or removed): left alone.
      ForgetCreated(lock);
      return KeepAside(edited, KeptFileEdit::kKeptAside);
    }
    edited.append(now.bytes, original.size());
    OsResult replaced = ReplaceFile(target_, edited, calls_);
    if (replaced.ok()) {
      KeptFileEdit edit;
      edit.outcome = KeptFileEdit::kReplaced;
      return edit;
    }
    edited.resize(edited.size() - (now.bytes.size() - original.size()));
    return Failed(edited, std::move(replaced), lock);
  }

 private:
  // A file this run made empty under the lock (there was none) goes again.
  void ForgetCreated(LockedFile& lock) {
    if (lock.created) ::unlink(target_.c_str());
  }

  // The failure told is the replacement's, also when the edit could not be
  // kept beside the UpText either.
  KeptFileEdit Failed(std::string_view edited, OsResult failure) {
    KeptFileEdit edit = KeepAside(edited, KeptFileEdit::kFailed);
    edit.error = failure.error;
    edit.place = std::move(failure.place);
    return edit;
  }
  KeptFileEdit Failed(std::string_view edited, OsResult failure, LockedFile& lock) {
    ForgetCreated(lock);
    return Failed(edited, std::move(failure));
  }

  // The edited text in a new file beside the UpText, told as `outcome`;
  // where that cannot be written, the editor's copy keeps it, and the
  // failure ends the run.
  KeptFileEdit KeepAside(std::string_view edited, KeptFileEdit::Outcome outcome) {
    KeptFileEdit edit;
    edit.outcome = outcome;
    OsResult written = WriteNewFile(target_ + ".", {}, edited, edit.aside, calls_);
    if (written.ok()) return edit;
    kept_copy_ = true;
    edit.aside = copy_;
    edit.error = written.error;
    edit.place = std::move(written.place);
    return edit;
  }

  const std::string& target_;
  const std::string& copy_;
  FileCalls& calls_;
  bool kept_copy_ = false;
};

KeptFileEdit NotRead(KeptFileEdit::Outcome outcome, FileNotRead::Reason reason,
                     const std::string& file) {
  KeptFileEdit edit;
  edit.outcome = outcome;
  edit.not_read = {.reason = reason, .file = FullPath(file)};
  return edit;
}

}  // namespace

std::string UserCopyText(std::string_view cp932) {
  IconvConverter to_utf8("UTF-8", "CP932");
  std::string out;
  for (const Line& line : SplitLines(cp932)) {
    out += Cp932ToUtf8(to_utf8, line.text, nullptr);
    out += '\n';
  }
  return out;
}

std::string HandedText(Charset charset, std::string_view original) {
  return charset == Charset::kUtf8 ? UserCopyText(original) : std::string(original);
}

std::string WithoutMarks(std::string_view left) {
  if (left.starts_with(kByteOrderMark)) left.remove_prefix(kByteOrderMark.size());
  if (left.find(kEndOfFile) == std::string_view::npos) return std::string(left);
  std::string out;
  out.reserve(left.size());
  for (const Line& line : SplitLines(left)) {
    // A line of nothing but the mark (the end of a file that the copy
    // handed over) holds no text: it goes with its line end.
    if (!line.text.empty() && line.text.find_first_not_of(kEndOfFile) == std::string_view::npos) continue;
    for (char c : line.text) {
      if (c != kEndOfFile) out += c;
    }
    out += line.end;
  }
  return out;
}

std::string TakeBackText(Charset charset, std::string_view original, std::string_view left_bytes) {
  const std::string left = WithoutMarks(left_bytes);
  const bool utf8_copy = charset == Charset::kUtf8;
  const std::vector<Line> before = SplitLines(original);
  const std::string copy_text = utf8_copy ? UserCopyText(original) : std::string();
  const std::vector<Line> copy = utf8_copy ? SplitLines(copy_text) : before;  // line for line
  const std::vector<Line> after = SplitLines(left);
  const NumberedLines numbers = NumberLines(before, copy, after);
  const std::vector<std::ptrdiff_t> match = MatchLines(numbers.original, numbers.left);

  // A result that is not UTF-8 as a whole was saved as Shift-JIS: its own
  // lines are taken as they stand.
  const bool convert = utf8_copy && IsValidUtf8(left);
  IconvConverter to_cp932("CP932", "UTF-8");
  std::string out;
  out.reserve(original.size() + left.size() / 2);
  for (std::size_t j = 0; j < after.size(); ++j) {
    std::ptrdiff_t kept = match[j];
    const auto number = static_cast<std::size_t>(numbers.left[j]);
    if (kept < 0 && number < numbers.sole.size()) kept = numbers.sole[number];
    const bool more_follow = j + 1 < after.size();
    if (kept >= 0) {
      const Line& line = before[static_cast<std::size_t>(kept)];
      const bool matched = match[j] >= 0;
      std::string_view end = matched && !(line.end.empty() && more_follow) ? line.end : kCrLf;
      // A lone CR kept before an empty line ended by a lone LF would make
      // the two one line end.
      if (!out.empty() && out.back() == '\r' && line.text.empty() && end.starts_with('\n')) {
        out += '\n';
      }
      out += line.text;
      out += end;
    } else {
      out += convert ? Utf8ToCp932(to_cp932, after[j].text) : std::string(after[j].text);
      out += kCrLf;
    }
  }
  return out;
}

std::string PostFileText(std::string_view text, std::size_t max) {
  std::string out;
  out.reserve(text.size() + text.size() / 64 + 2);
  for (const Line& line : SplitLines(text)) {
    std::string_view rest = line.text;
    do {
      std::size_t piece = 0;
      while (piece < rest.size()) {
        std::size_t length = CharacterLength(rest, piece);
        if (piece + length > max) break;
        piece += length;
      }
      if (piece == 0 && !rest.empty()) piece = 1;  // a limit below one character
      out += rest.substr(0, piece);
      out += kCrLf;
      rest.remove_prefix(piece);
    } while (!rest.empty());
  }
  return out;
}

std::string SettledPost(Charset charset, std::string_view original, std::string_view left) {
  return PostFileText(charset == Charset::kUtf8 ? TakeBackText(charset, original, left)
                                                : WithoutMarks(left));
}

PostEdit EditPostFile(Charset charset, const std::string& post_file, const std::string& copy_dir,
                      const StartUserProgram& start) {
  const std::string original = ReadWhole(post_file);
  std::optional<std::string> on_disk;  // what the post file holds now
  TemporaryName copy;                  // the UTF-8 copy, until the post file holds the edit
  LeftFile left;
  if (charset == Charset::kUtf8) {
    copy = WriteUserCopy(copy_dir, UserCopyText(original));
    start(copy.name());
    left = ReadLeftFile(copy.name());
    if (left.read.reason != FileNotRead::kNone) {
      return {.text = {}, .not_read = {.reason = left.read.reason, .file = FullPath(copy.Keep())}, .not_saved = {}, .kept = {}};
    }
    on_disk = original;
  } else {
    start(post_file);
    left = ReadLeftFile(post_file);
    if (left.read.reason != FileNotRead::kNone) {
      // Kept under a name of its own, out of the way of the work files.
      const std::string kept = MoveToNewName(post_file);
      return {.text = {},
              .not_read = {.reason = left.read.reason, .file = FullPath(kept.empty() ? post_file : kept)},
              .not_saved = {},
              .kept = {}};
    }
    if (!left.gone) on_disk = std::move(left.read.bytes);
  }
  PostEdit edit;
  edit.text = left.gone ? original : SettledPost(charset, original, charset == Charset::kUtf8 ? left.read.bytes : *on_disk);
  if (!on_disk || edit.text != *on_disk) {
    // The settled post takes the post file's place whole, so that what the
    // editor left stays until then: in the copy, or in the post file itself.
    edit.not_saved = ReplaceFile(post_file, edit.text);
    if (!edit.not_saved.ok()) {
      edit.kept = FullPath(copy.empty() || left.gone ? post_file : copy.Keep());
    }
  }
  return edit;
}

KeptFileEdit EditKeptFile(Charset charset, const std::string& path, const std::string& copy_dir,
                          const StartUserProgram& start, FileCalls& calls) {
  const std::string target = FileBehind(path);
  const LockedRead read = ReadUnderLock(target, path);
  if (read.not_read != FileNotRead::kNone) {
    return NotRead(KeptFileEdit::kNotEditable, read.not_read, path);
  }
  const std::string& original = read.bytes;
  const std::string handed = HandedText(charset, original);
  if (handed.size() > kLeftFileMax) {
    // The copy could not be taken back.
    return NotRead(KeptFileEdit::kNotEditable, FileNotRead::kTooLarge, path);
  }
  // The copy goes again on every way out, unless it is where what the
  // editor left stays.
  TemporaryName copy = WriteUserCopy(copy_dir, handed);
  if (start(copy.name()) != ProgramEnd::kSucceeded) return {};
  const LeftFile left = ReadLeftFile(copy.name());
  if (left.read.reason != FileNotRead::kNone) {
    return NotRead(KeptFileEdit::kNotTakenBack, left.read.reason, copy.Keep());
  }
  if (left.gone || left.read.bytes == handed) return {};
  std::string edited = TakeBackText(charset, original, left.read.bytes);
  if (edited == original) return {};
  Replacement replacement(target, copy.name(), calls);
  KeptFileEdit edit = replacement.Run(original, std::move(edited));
  if (replacement.kept_copy()) copy.Keep();
  if (!edit.aside.empty()) edit.aside = FullPath(edit.aside);
  return edit;
}

KeptFileEdit EditKeptFile(Charset charset, const std::string& path, const std::string& copy_dir,
                          const StartUserProgram& start) {
  FileCalls system_calls;
  return EditKeptFile(charset, path, copy_dir, start, system_calls);
}

bool WrittenInUtf8(const std::string& path) {
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ThrowIf(!fd.is_open(), "reading " + path);
  Utf8Check check;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    ThrowIf(got < 0, "reading " + path);
    std::string_view piece(buffer, static_cast<std::size_t>(got));
    std::size_t end_mark = piece.find(kEndOfFile);
    check.Feed(piece.substr(0, end_mark));
    if (got == 0 || end_mark != std::string_view::npos) break;
  }
  return check.Valid() && check.SawNonAscii();
}

void ViewFile(Charset charset, const std::string& path, const std::string& copy_dir,
              const StartUserProgram& start) {
  if (charset == Charset::kBytes) {
    start(path);
    return;
  }
  const TemporaryName copy = WriteUserCopy(copy_dir, UserCopyText(ReadWhole(path)));
  start(copy.name());
}
