#include "platform/text_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/runtime_error.h"

namespace {

void WriteAll(int fd, const char* data, std::size_t size, const std::string& path) {
  while (size > 0) {
    ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    ThrowIf(put < 0, "writing " + path);
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

// Makes way for a file made anew at `path`: an old regular file of this
// run's user is removed; 0, or the error that refuses what is there
// (ELOOP for a link, as O_NOFOLLOW says it).
int RemoveOldFile(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;  // nothing there, or the open will tell
  if (S_ISLNK(info.st_mode)) return ELOOP;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  if (info.st_uid != ::geteuid()) return EEXIST;
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

}  // namespace

TextWriter::TextWriter(int fd, std::string path)
    : fd_(fd), path_(std::move(path)), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

TextWriter::TextWriter(TextWriter&& other) noexcept { *this = std::move(other); }

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    buffer_ = std::move(other.buffer_);
    used_ = std::exchange(other.used_, 0);
  }
  return *this;
}

TextWriter::~TextWriter() {
  if (fd_ >= 0) ::close(fd_);
}

TextWriter TextWriter::Create(const std::string& path) {
  const std::string place = "creating " + path;
  if (int error = RemoveOldFile(path)) throw RuntimeError(error, place);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0666);
  ThrowIf(fd < 0, place);
  return TextWriter(fd, path);
}

bool TextWriter::CreateNew(const std::string& path, TextWriter& out) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) return false;
  ThrowIf(fd < 0, "creating " + path);
  out = TextWriter(fd, path);
  return true;
}

void TextWriter::Flush() {
  if (used_ == 0) return;
  std::size_t n = std::exchange(used_, 0);
  WriteAll(fd_, buffer_.get(), n, path_);
}

void TextWriter::Write(std::string_view bytes) {
  if (bytes.empty()) return;  // an empty view may carry no pointer at all
  if (bytes.size() > kBufferSize - used_) {
    Flush();
    if (bytes.size() > kBufferSize) {
      WriteAll(fd_, bytes.data(), bytes.size(), path_);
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
  if (fd_ < 0) return;
  Flush();
  int fd = std::exchange(fd_, -1);
  ThrowIf(::close(fd) < 0, "closing " + path_);
}

void TextWriter::Abandon() noexcept {
  used_ = 0;
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void CreateEmptyFile(const std::string& path) { TextWriter::Create(path).Close(); }
