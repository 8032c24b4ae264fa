#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>

#include "fresh_state.h"

#ifdef __AFL_FUZZ_TESTCASE_LEN
__AFL_FUZZ_INIT();  // the fuzzer's shared test case (at file scope, unmangled)
#endif

namespace {

// Every input gets a heap block of exactly its size, so that the address
// sanitizer sees a read past its end (in the fuzzer's shared memory, or in
// a string with room to spare, it would not).
void RunOnCopy(std::string_view input, void (*one)(std::string_view input)) {
  auto copy = std::make_unique_for_overwrite<char[]>(input.size());
  if (!input.empty()) std::memcpy(copy.get(), input.data(), input.size());
  one(std::string_view(copy.get(), input.size()));
}

// Writes what it can of `bytes` to `fd`.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Removes the folder and all it holds: a file with one call, a folder in it
// through the library.
void RemoveFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (::unlinkat(::dirfd(dir), entry->d_name, 0) != 0) std::filesystem::remove_all(folder / name, ignored);
    }
    ::closedir(dir);
  }
  if (::rmdir(folder.c_str()) != 0) std::filesystem::remove_all(folder, ignored);
}

std::string ReadFile(const char* path) {
  bool exists = false;
  return ReadWhole(path, exists);
}

// Runs `one` once on every file in the folder that FUZZ_WARM_UP names.
[[maybe_unused]] void WarmUp(void (*one)(std::string_view input), FreshState& fresh) {
  const char* folder = std::getenv("FUZZ_WARM_UP");
  if (folder == nullptr || *folder == '\0') return;
  // The names first: Restore() closes the folder's descriptor.
  std::vector<std::filesystem::path> inputs;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  for (const std::filesystem::path& input : inputs) {
    RunOnCopy(ReadFile(input.c_str()), one);
    fresh.Restore();
  }
}

}  // namespace

#ifdef __AFL_FUZZ_TESTCASE_LEN
// Built by the fuzzer's compiler: afl-fuzz hands every input over in shared
// memory to one process that runs kInputsPerProcess of them, one after the
// other; FreshState puts back what each leaves behind. The fork server
// starts only after the inputs in the folder FUZZ_WARM_UP (the seeds) have
// run once, so every process it forks has its caches made (the program's
// statics made on first use, the allocator's pools) and runs its first
// input as it runs its last. Outside afl-fuzz the loop runs once, on what
// one read of standard input gives. (Not in the unnamed namespace: the
// macros declare functions of the fuzzer's run-time library inside this
// one.)
constexpr unsigned kInputsPerProcess = 10000;

static int RunUnderFuzzer(void (*one)(std::string_view input)) {
  FreshState fresh;
  WarmUp(one, fresh);
  __AFL_INIT();
  const unsigned char* shared = __AFL_FUZZ_TESTCASE_BUF;
  while (__AFL_LOOP(kInputsPerProcess)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"  // inside the macro
    const auto size = static_cast<std::size_t>(__AFL_FUZZ_TESTCASE_LEN);
#pragma GCC diagnostic pop
    RunOnCopy(std::string_view(reinterpret_cast<const char*>(shared), size), one);
    fresh.Restore();
  }
  return 0;
}
#else
static int RunUnderFuzzer(void (*one)(std::string_view input)) {
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  RunOnCopy(input, one);
  return 0;
}
#endif

int RunOnInputs(int argc, char** argv, void (*one)(std::string_view input)) {
  if (argc < 2) return RunUnderFuzzer(one);
  FreshState fresh;
  for (int i = 1; i < argc; ++i) {
    RunOnCopy(ReadFile(argv[i]), one);
    fresh.Restore();
  }
  return 0;
}

ScratchFolder::ScratchFolder()
    : dir_(std::filesystem::temp_directory_path() / ("orben-fuzz-" + std::to_string(::getpid()))),
      old_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
  // A folder of this name may be left by a process that was stopped half
  // way (process numbers come round again soon). It goes inside the
  // library, so that whether there was one changes no branch the fuzzer
  // sees.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
  if (::mkdir(dir_.c_str(), 0777) != 0) {
    std::perror(dir_.c_str());
    std::abort();
  }
  std::filesystem::current_path(dir_);
}

ScratchFolder::~ScratchFolder() {
  if (old_ >= 0) {
    (void)::fchdir(old_);
    ::close(old_);
  }
  RemoveFolder(dir_);
}

void ScratchFolder::Write(const std::string& name, std::string_view bytes) const {
  // As a file stream would, a file that cannot be made is left for the
  // target to find.
  const int fd = ::open((dir_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  WriteAll(fd, bytes);
  ::close(fd);
}

MemoryFile::MemoryFile(std::string_view bytes) : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
  if (fd_ < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  WriteAll(fd_, bytes);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

std::string MemoryFile::path() const { return "/proc/self/fd/" + std::to_string(fd_); }

std::vector<std::string_view> SplitInput(std::string_view input, std::size_t parts) {
  static constexpr std::string_view kCut = "\n----8<----\n";
  std::vector<std::string_view> out;
  // Stops one short, so the last piece keeps any further cut lines: three fields with parts = 2
  // give the first, then the other two still joined.
  while (out.size() + 1 < parts) {
    std::size_t at = input.find(kCut);
    if (at == std::string_view::npos) break;
    out.push_back(input.substr(0, at));
    input.remove_prefix(at + kCut.size());
  }
  out.push_back(input);
  while (out.size() < parts) out.emplace_back();
  return out;
}

unsigned ByteAt(std::string_view bytes, std::size_t i) {
  return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0U;
}

unsigned TwoBytesAt(std::string_view bytes, std::size_t i) {
  return ByteAt(bytes, i) | ByteAt(bytes, i + 1) << 8U;
}

std::string InsideFolder(std::string_view settings) {
  std::string out(settings);
  for (char& c : out) {
    if (c == '/') c = '_';
  }
  return out;
}

std::string ReadWhole(const char* path, bool& exists) {
  std::string bytes;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  exists = fd >= 0;
  if (!exists) return bytes;
  char piece[8192];
  ssize_t got;
  while ((got = ::read(fd, piece, sizeof piece)) > 0) bytes.append(piece, static_cast<std::size_t>(got));
  ::close(fd);
  return bytes;
}

std::string_view KeptBeforeAppend(std::string_view old) {
  std::size_t from = old.size() > 128 ? old.size() - 128 : 0;
  std::size_t eof = old.find('\x1a', from);
  return eof == std::string_view::npos ? old : old.substr(0, eof);
}

bool EndsInsideALine(std::string_view kept) {
  return !kept.empty() && kept.back() != '\r' && kept.back() != '\n';
}

std::string Appended(std::string_view old, std::string_view post) {
  std::string kept(KeptBeforeAppend(old));
  if (!post.empty() && EndsInsideALine(kept)) kept += "\r\n";
  return kept + std::string(post);
}
