// Fuzz target: the UpText append and its rollback. The input is split at
// "----8<----" lines into the UpText's old bytes, the post and the mode
// bytes. The first mode byte: bit 0, no UpText yet; bits 1-2, the rollback's
// truncation, write or flush fails too. The next two (low byte first; one
// missing counts as 0) pick the failure of this run, counted round the
// post's cases: a write failure once 0, 1, ... bytes are written, for every
// byte offset of the post and of the line end that may go before it (the
// last offset lets the whole post through), then the append's own
// truncation failing, then its flush. So each run is one try, and the
// fuzzer reaches every offset by changing those bytes. After the try the
// UpText holds exactly its old bytes, or its old bytes (byte-26 rule
// applied), a line end when they ended inside a line and the post has
// bytes, and the whole post; nothing else unless the rollback itself was
// made to fail and says so.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/locked_append.h"

namespace {

constexpr std::size_t kOldMax = 4096;
constexpr std::size_t kPostMax = 1024;
constexpr char kPath[] = "UP.UPT";

class TextSource : public AppendSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::string_view Next() override {
    std::string_view piece = text_.substr(0, 5);  // small pieces: many writes
    text_.remove_prefix(piece.size());
    return piece;
  }

 private:
  std::string_view text_;
};

enum class RollbackFault { kNone, kTruncate, kWrite, kSync };

// Writes stop with ENOSPC once `room` bytes are written; the named steps
// fail. The flush never reaches the disk here (it is the system's call to
// trust, and slow).
class InjectedCalls : public AppendCalls {
 public:
  long long room = -1;
  bool truncate_fails = false;
  bool sync_fails = false;
  RollbackFault rollback = RollbackFault::kNone;

  ssize_t WriteAt(int fd, const char* data, std::size_t size, off_t at) override {
    if (failed_ && rollback == RollbackFault::kWrite) return Fail(ENOSPC);
    if (room >= 0 && !failed_) {
      if (written_ >= room) return Fail(ENOSPC);
      size = std::min<std::size_t>(size, static_cast<std::size_t>(room - written_));
    }
    ssize_t put = AppendCalls::WriteAt(fd, data, size, at);
    if (put > 0) written_ += put;
    return put;
  }
  int Truncate(int fd, off_t size) override {
    if (failed_ ? rollback == RollbackFault::kTruncate : truncate_fails) return Fail(EIO);
    return AppendCalls::Truncate(fd, size);
  }
  int Sync(int) override {
    if (failed_ ? rollback == RollbackFault::kSync : sync_fails) return Fail(EIO);
    return 0;
  }

 private:
  int Fail(int error) {
    failed_ = true;
    errno = error;
    return -1;
  }
  long long written_ = 0;
  bool failed_ = false;
};

// The UpText is written (and read again, ReadWhole) with plain calls: a file
// stream's buffer would be allocated (and filled by the sanitizer) for each.
void WriteOld(std::string_view old) {
  const int fd = ::open(kPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, old.data(), old.size()) != static_cast<ssize_t>(old.size())) {
    __builtin_trap();  // the scratch folder refuses a small file
  }
  ::close(fd);
}

// Sets up the failure of the `pick`th case of a post of `post_size` bytes.
void InjectCase(unsigned pick, std::size_t post_size, InjectedCalls& calls) {
  const std::size_t offsets = post_size + 3;  // 0 to post_size + 2 bytes written
  const std::size_t chosen = pick % (offsets + 2);
  if (chosen < offsets) {
    calls.room = static_cast<long long>(chosen);
  } else {
    calls.truncate_fails = chosen == offsets;
    calls.sync_fails = !calls.truncate_fails;
  }
}

void Append(std::string_view input) {
  std::vector<std::string_view> parts = SplitInput(input, 3);
  std::string_view old = parts[0].substr(0, kOldMax);
  std::string_view post = parts[1].substr(0, kPostMax);
  const std::string_view mode_bytes = parts[2];
  const unsigned mode = ByteAt(mode_bytes, 0);
  const bool missing = (mode & 1) != 0;
  if (missing) old = {};
  InjectedCalls calls;
  calls.rollback = static_cast<RollbackFault>((mode >> 1) & 3);
  InjectCase(TwoBytesAt(mode_bytes, 1), post.size(), calls);

  ScratchFolder folder;
  if (!missing) WriteOld(old);
  TextSource source(post);
  AppendOutcome outcome = AppendBlock(kPath, source, calls);
  bool exists = false;
  std::string after = ReadWhole(kPath, exists);
  if (outcome.ok()) {
    if (!exists || after != Appended(old, post)) __builtin_trap();
    if (outcome.ended_mid_line != EndsInsideALine(KeptBeforeAppend(old))) __builtin_trap();
  } else if (outcome.restored) {
    if (exists == missing || (exists && after != old)) __builtin_trap();
  } else if (calls.rollback == RollbackFault::kNone) {
    __builtin_trap();  // a rollback that was let work may not fail
  }
}

}  // namespace

int main(int argc, char** argv) { return RunOnInputs(argc, argv, Append); }
