#include "platform/text_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/runtime_error.h"
#include "platform/write_all.h"

namespace {

// Makes way for a file made anew at `path`: an old regular file of this
// run's user is removed; anything else there is refused with a run-time
// error at `place` (ELOOP for a link, as O_NOFOLLOW says it).
void RemoveOldFile(const std::string& path, const std::string& place) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return;  // nothing there, or the open will tell
  const int refused = S_ISLNK(info.st_mode)       ? ELOOP
                      : S_ISDIR(info.st_mode)     ? EISDIR
                      : !S_ISREG(info.st_mode)    ? EINVAL
                      : info.st_uid != ::geteuid() ? EEXIST
                                                   : 0;
  if (refused != 0) throw RuntimeError(refused, place);
  ThrowIf(::unlink(path.c_str()) != 0 && errno != ENOENT, place);
}

}  // namespace

TextWriter::TextWriter(FileDescriptor fd, std::string path)
    : fd_(std::move(fd)),
      path_(std::move(path)),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

// The member defaults set fd_ to -1 first, so the assignment finds nothing to close.
TextWriter::TextWriter(TextWriter&& other) noexcept { *this = std::move(other); }

// What this writer still buffers is dropped with its file.
TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    fd_ = std::move(other.fd_);
    path_ = std::move(other.path_);
    buffer_ = std::move(other.buffer_);
    used_ = std::exchange(other.used_, 0);
  }
  return *this;
}

TextWriter TextWriter::Create(const std::string& path) {
  const std::string place = "creating " + path;
  RemoveOldFile(path, place);
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  FileDescriptor fd(::open(path.c_str(), kFlags, 0666));
  ThrowIf(!fd.is_open(), place);
  return TextWriter(std::move(fd), path);
}

bool TextWriter::CreateNew(const std::string& path, TextWriter& out) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.is_open() && errno == EEXIST) return false;
  ThrowIf(!fd.is_open(), "creating " + path);
  out = TextWriter(std::move(fd), path);
  return true;
}

void TextWriter::Flush() {
  if (used_ == 0) return;
  const std::size_t n = std::exchange(used_, 0);
  WriteOut({buffer_.get(), n});
}

void TextWriter::WriteOut(std::string_view bytes) {
  WriteAll(fd_.get(), bytes, "writing " + path_).ThrowIfFailed();
}

void TextWriter::Write(std::string_view bytes) {
  if (bytes.empty()) return;  // an empty view may carry no pointer at all
  if (bytes.size() > kBufferSize - used_) {
    Flush();
    if (bytes.size() > kBufferSize) {
      WriteOut(bytes);
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void TextWriter::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

void TextWriter::Close() {
  if (!fd_.is_open()) return;
  Flush();
  ThrowIf(fd_.Close() < 0, "closing " + path_);
}

void CreateEmptyFile(const std::string& path) { TextWriter::Create(path).Close(); }
