#include "platform/user_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/bytes.h"
#include "platform/locked_append.h"
#include "platform/runtime_error.h"
#include "platform/text_writer.h"
#include "platform/utf8_console.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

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
    std::size_t stop = bytes.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      lines.push_back({bytes.substr(start), {}});
      break;
    }
    std::size_t end_size = bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? 2 : 1;
    lines.push_back({bytes.substr(start, stop - start), bytes.substr(stop, end_size)});
    start = stop + end_size;
  }
  return lines;
}

// --- the line diff ------------------------------------------------------------

// The middle part (after the common first and last lines) that the longest
// common subsequence is looked for in; beyond this many line pairs its lines
// are taken as changed, which converts them and keeps every character.
constexpr std::uint64_t kDiffPairsMax = 64ull << 20;

// Lengths of the longest common subsequence of a[a0, a1) and each prefix of
// b[b0, b1) (each suffix when `backwards`, both sequences read from their ends).
void LcsRow(const std::vector<int>& a, std::size_t a0, std::size_t a1, const std::vector<int>& b,
            std::size_t b0, std::size_t b1, bool backwards, std::vector<std::uint32_t>& row) {
  const std::size_t m = b1 - b0;
  row.assign(m + 1, 0);
  for (std::size_t step = 0; step < a1 - a0; ++step) {
    const int line = backwards ? a[a1 - 1 - step] : a[a0 + step];
    std::uint32_t diagonal = 0;
    for (std::size_t k = 1; k <= m; ++k) {
      const int other = backwards ? b[b1 - k] : b[b0 + k - 1];
      const std::uint32_t above = row[k];
      row[k] = line == other ? diagonal + 1 : std::max(above, row[k - 1]);
      diagonal = above;
    }
  }
}

// Hirschberg's way to a longest common subsequence in linear space: for each
// line of b that is part of it, `match` gets the index of its line in a.
void MatchRange(const std::vector<int>& a, std::size_t a0, std::size_t a1,
                const std::vector<int>& b, std::size_t b0, std::size_t b1,
                std::vector<std::ptrdiff_t>& match) {
  if (a0 == a1 || b0 == b1) return;
  if (a1 - a0 == 1) {
    for (std::size_t k = b0; k < b1; ++k) {
      if (b[k] == a[a0]) {
        match[k] = static_cast<std::ptrdiff_t>(a0);
        return;
      }
    }
    return;
  }
  const std::size_t mid = a0 + (a1 - a0) / 2;
  std::vector<std::uint32_t> forward, backward;
  LcsRow(a, a0, mid, b, b0, b1, false, forward);
  LcsRow(a, mid, a1, b, b0, b1, true, backward);
  const std::size_t m = b1 - b0;
  std::size_t split = 0;
  std::uint32_t best = 0;
  for (std::size_t k = 0; k <= m; ++k) {
    std::uint32_t total = forward[k] + backward[m - k];
    if (total > best || k == 0) {
      best = total;
      split = k;
    }
  }
  forward = {};
  backward = {};
  MatchRange(a, a0, mid, b, b0, b0 + split, match);
  MatchRange(a, mid, a1, b, b0 + split, b1, match);
}

// For every line of `b`, the index of the line of `a` it is matched with in a
// longest common subsequence, or -1. Lines are given as numbers; equal
// numbers are equal lines.
std::vector<std::ptrdiff_t> MatchLines(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<std::ptrdiff_t> match(b.size(), -1);
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) {
    match[head] = static_cast<std::ptrdiff_t>(head);
    ++head;
  }
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    match[b.size() - 1 - tail] = static_cast<std::ptrdiff_t>(a.size() - 1 - tail);
    ++tail;
  }
  const std::uint64_t pairs = static_cast<std::uint64_t>(a.size() - head - tail) *
                              static_cast<std::uint64_t>(b.size() - head - tail);
  if (pairs <= kDiffPairsMax) {
    MatchRange(a, head, a.size() - tail, b, head, b.size() - tail, match);
  }
  return match;
}

// Numbers the lines for the diff. An original line is known by its UTF-8 form
// in the copy and by its own bytes: an editor that read the copy as UTF-8
// leaves the first, one set to Shift-JIS leaves the copy's bytes of the lines
// it did not touch, and either may write the original bytes back. A line of
// the result that is neither gets a number of its own.
struct NumberedLines {
  std::vector<int> original;
  std::vector<int> left;
};

NumberedLines NumberLines(const std::vector<Line>& original, const std::vector<Line>& copy,
                          const std::vector<Line>& left) {
  std::unordered_map<std::string_view, int> ids;
  NumberedLines out;
  out.original.reserve(original.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    int id = ids.emplace(copy[i].text, static_cast<int>(ids.size())).first->second;
    ids.emplace(original[i].text, id);
    out.original.push_back(id);
  }
  int next = static_cast<int>(ids.size());
  out.left.reserve(left.size());
  for (const Line& line : left) {
    auto found = ids.find(line.text);
    out.left.push_back(found == ids.end() ? next++ : found->second);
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

// Hands the file's bytes to `take` piece by piece until it returns false or
// the file ends; false (with errno set) when it cannot be opened or read.
template <typename Take>
bool ReadPieces(const std::string& path, Take take) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    if (got == 0 || !take(std::string_view(buffer, static_cast<std::size_t>(got)))) break;
  }
  ::close(fd);
  return true;
}

// Reads the whole file; false (with errno set) when it cannot be opened or read.
bool ReadAll(const std::string& path, std::string& out) {
  out.clear();
  return ReadPieces(path, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  });
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  ThrowIf(!ReadAll(path, bytes), "reading " + path);
  return bytes;
}

// The bytes of a file, empty when there is no such file.
std::string ReadIfThere(const std::string& path) {
  std::string bytes;
  if (!ReadAll(path, bytes)) {
    ThrowIf(errno != ENOENT, "reading " + path);
    bytes.clear();
  }
  return bytes;
}

// What the user's program left in a file: nothing when it is gone or cannot
// be read any more.
std::optional<std::string> ReadLeft(const std::string& path) {
  std::string bytes;
  if (!ReadAll(path, bytes)) return std::nullopt;
  return bytes;
}

void WriteAllTo(int fd, std::string_view bytes, const std::string& place) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    ThrowIf(put < 0, place);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Writes `bytes` into a new file of a name no other file has, made from
// `prefix`, six random characters and `suffix`; returns its name.
std::string WriteNewFile(const std::string& prefix, std::string_view suffix,
                         std::string_view bytes, int* fd_out = nullptr) {
  std::string name = prefix + "XXXXXX" + std::string(suffix);
  int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  ThrowIf(fd < 0, "creating " + prefix + "*" + std::string(suffix));
  try {
    WriteAllTo(fd, bytes, "writing " + name);
  } catch (const RuntimeError&) {
    ::close(fd);
    ::unlink(name.c_str());
    throw;
  }
  if (fd_out) {
    *fd_out = fd;
  } else if (::close(fd) < 0) {
    int error = errno;
    ::unlink(name.c_str());
    errno = error;
    ThrowIf(true, "closing " + name);
  }
  return name;
}

// A UTF-8 copy for the user's program, in `copy_dir`.
std::string WriteUserCopy(const std::string& copy_dir, std::string_view utf8) {
  return WriteNewFile(copy_dir + "orben-", ".txt", utf8);
}

void WriteFileAnew(const std::string& path, std::string_view bytes) {
  TextWriter out = TextWriter::Create(path);
  out.Write(bytes);
  out.Close();
}

// The file a name stands for: a symbolic link is followed, so that the file
// it points at is replaced and the link stays.
std::string FileBehind(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
      ::realpath(path.c_str(), resolved) != nullptr) {
    return resolved;
  }
  return path;
}

// Replaces the file at `path` by one holding `bytes`: a new file in the same
// directory, with the old one's permissions, flushed to the disk and renamed
// over it, so that the old file stays whole until the new one is complete.
void ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = FileBehind(path);
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  int fd = -1;
  const std::string fresh = WriteNewFile(directory + ".orben-", "", bytes, &fd);
  struct stat old {};
  bool failed = false;
  if (::stat(target.c_str(), &old) == 0) {
    failed = ::fchmod(fd, old.st_mode & 07777) < 0;
    // Another owner is kept where the run may (as root); otherwise the file
    // was the user's own anyway.
    if (!failed && ::fchown(fd, old.st_uid, old.st_gid) < 0) errno = 0;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    failed = ::fchmod(fd, 0666 & ~mask) < 0;
  }
  failed = failed || ::fdatasync(fd) < 0;
  failed = ::close(fd) < 0 || failed;
  failed = failed || ::rename(fresh.c_str(), target.c_str()) < 0;
  if (failed) {
    int error = errno;
    ::unlink(fresh.c_str());
    errno = error;
    ThrowIf(true, "replacing " + path);
  }
}

// How the program on a copy ended, and what it left in the copy (nothing
// when the copy is gone).
struct CopyResult {
  ProgramEnd end;
  std::optional<std::string> left;
};

// Hands the `utf8` copy to the program and takes what it left, removing the
// copy again.
CopyResult RunOnUserCopy(std::string_view utf8, const std::string& copy_dir,
                         const StartUserProgram& start) {
  const std::string copy = WriteUserCopy(copy_dir, utf8);
  CopyResult result{ProgramEnd::kNotStarted, std::nullopt};
  try {
    result.end = start(copy);
  } catch (...) {
    ::unlink(copy.c_str());
    throw;
  }
  result.left = ReadLeft(copy);
  ::unlink(copy.c_str());
  return result;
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

std::string TakeBackText(std::string_view original, std::string_view left) {
  const std::vector<Line> before = SplitLines(original);
  const std::string copy_text = UserCopyText(original);
  const std::vector<Line> copy = SplitLines(copy_text);  // line for line the original's
  const std::vector<Line> after = SplitLines(left);
  const NumberedLines numbers = NumberLines(before, copy, after);
  const std::vector<std::ptrdiff_t> match = MatchLines(numbers.original, numbers.left);

  // A result that is not UTF-8 as a whole was saved as Shift-JIS: its own
  // lines are taken as they stand.
  const bool utf8 = IsValidUtf8(left);
  IconvConverter to_cp932("CP932", "UTF-8");
  std::string out;
  for (std::size_t j = 0; j < after.size(); ++j) {
    if (match[j] >= 0) {
      const Line& kept = before[static_cast<std::size_t>(match[j])];
      out += kept.text;
      bool more_follow = j + 1 < after.size();
      out += kept.end.empty() && more_follow ? kCrLf : kept.end;
    } else {
      out += utf8 ? Utf8ToCp932(to_cp932, after[j].text) : std::string(after[j].text);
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

void EditPostFile(Charset charset, const std::string& post_file, const std::string& copy_dir,
                  const StartUserProgram& start) {
  const std::string original = ReadWhole(post_file);
  std::optional<std::string> on_disk;  // what the post file holds now
  std::string post = original;         // what it is to hold, before its lines are settled
  if (charset == Charset::kUtf8) {
    on_disk = original;
    std::optional<std::string> left = RunOnUserCopy(UserCopyText(original), copy_dir, start).left;
    if (left) post = TakeBackText(original, *left);
  } else {
    start(post_file);
    on_disk = ReadLeft(post_file);
    if (on_disk) post = *on_disk;
  }
  const std::string settled = PostFileText(post);
  if (!on_disk || settled != *on_disk) WriteFileAnew(post_file, settled);
}

KeptFileEdit EditKeptFile(Charset charset, const std::string& path, const std::string& copy_dir,
                          const StartUserProgram& start) {
  if (charset == Charset::kBytes) {
    start(path);
    return {};
  }
  const std::string original = ReadIfThere(path);  // a missing file is handed over empty
  const std::string handed = UserCopyText(original);
  CopyResult result = RunOnUserCopy(handed, copy_dir, start);
  if (result.end != ProgramEnd::kSucceeded || !result.left || *result.left == handed) return {};
  std::string taken_back = TakeBackText(original, *result.left);
  if (taken_back == original) return {};
  // The file is looked at again and replaced under the lock that every
  // append takes, so no post appended meanwhile can be lost: one appended
  // while the editor ran goes after the edited text. A file changed in any
  // other way is left as it is, and the edited text is kept beside it.
  const std::string target = FileBehind(path);
  LockedFile lock;
  if (int error = lock.Open(target)) {
    errno = error;
    ThrowIf(true, "locking " + path);
  }
  const std::string now = ReadIfThere(target);
  if (!now.starts_with(original)) {
    return {.outcome = KeptFileEdit::kKeptAside,
            .aside = WriteNewFile(target + ".", "", taken_back)};
  }
  taken_back += now.substr(original.size());
  ReplaceFile(target, taken_back);
  return {.outcome = KeptFileEdit::kReplaced, .aside = {}};
}

bool WrittenInUtf8(const std::string& path) {
  Utf8Check check;
  bool read = ReadPieces(path, [&check](std::string_view piece) {
    std::size_t end_mark = piece.find('\x1a');
    check.Feed(piece.substr(0, end_mark));
    return end_mark == std::string_view::npos;
  });
  ThrowIf(!read, "reading " + path);
  return check.Valid() && check.SawNonAscii();
}

void ViewFile(Charset charset, const std::string& path, const std::string& copy_dir,
              const StartUserProgram& start) {
  if (charset == Charset::kBytes) {
    start(path);
    return;
  }
  RunOnUserCopy(UserCopyText(ReadWhole(path)), copy_dir, start);
}
