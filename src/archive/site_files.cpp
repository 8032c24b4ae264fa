#include "archive/site_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/file_descriptor.h"
#include "platform/files.h"
#include "platform/runtime_error.h"

namespace {

// The calls that make a page: the system's, without the flush to the disk
// of every page (the site is made again from the archive when one is lost).
class PageCalls : public FileCalls {
 public:
  int Sync(int) override { return 0; }
};

// The hidden name ReplaceFile gives a new file until it is renamed, where
// the system cannot make one without a name.
bool IsLeftOverNewFile(std::string_view name) {
  return name.size() == 13 && name.starts_with(".orben-");
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

SiteFiles::SiteFiles(std::string dir) : dir_(std::move(dir)) {
  if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
}

void SiteFiles::Put(const std::string& path, std::string_view bytes) {
  const std::string full = dir_ + path;
  if (Holds(full, bytes)) {
    ++kept_;
    return;
  }
  MakeFolderOf(path);
  PageCalls calls;
  ReplaceFile(full, bytes, calls).ThrowIfFailed();
  ++written_;
}

void SiteFiles::Remove(const std::string& path) {
  const std::string full = dir_ + path;
  if (::unlink(full.c_str()) == 0) {
    ++removed_;
  } else {
    ThrowIf(errno != ENOENT, "removing " + full);
  }
}

void SiteFiles::Sweep(const std::string& folder, const std::function<bool(std::string_view)>& ours,
                      const std::function<bool(std::string_view)>& belongs) {
  const std::string full = dir_ + folder;
  const std::unique_ptr<DIR, DirCloser> listing(::opendir(full.c_str()));
  if (!listing) {
    ThrowIf(errno != ENOENT, "reading " + full);
    return;
  }
  // The folder is read as its names are taken away, not listed whole first,
  // so that the memory of a run stays the same however many articles a
  // month holds: readdir(3) may or may not list a name removed after it
  // began, and neither matters here.
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (IsLeftOverNewFile(name)) {
      DeleteFileQuietly(full + "/" + std::string(name));
    } else if (ours(name) && !belongs(name)) {
      Remove(folder + "/" + std::string(name));
    }
  }
}

bool SiteFiles::Holds(const std::string& full_path, std::string_view bytes) {
  const FileDescriptor fd(::open(full_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd.is_open()) return false;
  struct stat about {};
  if (::fstat(fd.get(), &about) != 0 || !S_ISREG(about.st_mode) ||
      static_cast<std::size_t>(about.st_size) != bytes.size()) {
    return false;
  }
  read_.resize(bytes.size());
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t now = ::read(fd.get(), read_.data() + got, bytes.size() - got);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) return false;
    got += static_cast<std::size_t>(now);
  }
  return std::memcmp(read_.data(), bytes.data(), bytes.size()) == 0;
}

void SiteFiles::MakeFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return;
  const std::string folder = path.substr(0, slash);
  if (folders_.contains(folder)) return;
  MakeFoldersOf(dir_ + path, dir_.size());
  folders_.insert(folder);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, DirCloser> listing(::opendir(folder.c_str()));
  if (!listing) {
    ThrowIf(errno != ENOENT, "reading " + folder);
    return names;
  }
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

void MakeFoldersOf(const std::string& path, std::size_t from) {
  for (std::size_t slash = path.find('/', from); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (!folder.empty() && ::mkdir(folder.c_str(), 0777) != 0) ThrowIf(errno != EEXIST, "making " + folder);
  }
}
