// Shared pieces of the fuzz targets. A target is one function that takes the
// bytes of one input; RunOnInputs runs it on the files named on the command
// line (the regression replay under CTest: target FILE...) or, built by the
// fuzzer's compiler, on every input afl-fuzz hands over in shared memory
// (afl-fuzz ... -- target), many of them in one process.
//
// Between two inputs the process is put back as it was before the first
// (see fresh_state.h), so a target needs no care for its directory,
// descriptors, signals, environment, limits or locale. What it must do
// itself:
//   - write files only inside the ScratchFolder it makes for the input;
//   - keep nothing from one input to the next: no static that changes, no
//     pointer or view into the input or its folder kept past the call;
//   - wait for every process it starts, and start no thread;
//   - undo what lies outside the process before it returns (a mount, a
//     second user's files) and any change of its user or group ids, which
//     the harness does not look at; a hard resource limit lowered by a
//     process that may not raise it again stops the harness.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

// Runs `one` on the bytes of every file named in argv, or on the fuzzer's
// inputs (standard input when none is named and afl-fuzz is not there).
// Returns the exit code for main.
int RunOnInputs(int argc, char** argv, void (*one)(std::string_view input));

// A fresh working folder for one input, made the current directory; removed
// again (and the old directory restored) when the object goes. Made,
// written and removed with plain system calls: every input makes one.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Writes the file `name` (in the folder unless the name is absolute) anew.
  void Write(const std::string& name, std::string_view bytes) const;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
  int old_ = -1;  // the directory that was current
};

// A regular file in memory that holds `bytes`, named by its descriptor's
// path in /proc: for a target that only reads a file, without a folder made
// and removed for every input. Closed when the object goes.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view bytes);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::string path() const;

 private:
  int fd_ = -1;
};

// Splits `input` at the line "----8<----" into at most `parts` pieces.
std::vector<std::string_view> SplitInput(std::string_view input, std::size_t parts);

// The byte at `i`, or 0 past the end (the mode bytes a target reads may be
// missing), and the number of the two bytes from `i`, the low byte first.
unsigned ByteAt(std::string_view bytes, std::size_t i);
unsigned TwoBytesAt(std::string_view bytes, std::size_t i);

// The settings bytes with every "/" made "_": a fuzzed directory setting can
// then name nothing outside the scratch folder.
std::string InsideFolder(std::string_view settings);

// Stops the process as the fuzzer counts a crash when what a target checks
// does not hold.
inline void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// The bytes of the file at `path`, read with plain calls (a file stream's
// buffer would be allocated, and filled by the sanitizer, for each);
// `exists` says whether it could be opened.
std::string ReadWhole(const char* path, bool& exists);

// What an append to the UpText keeps of its old bytes: the byte-26 rule
// drops a byte 26 among the last 128 bytes with everything after it.
std::string_view KeptBeforeAppend(std::string_view old);
// True when the old bytes kept end inside a line: the post then goes on a
// line of its own.
bool EndsInsideALine(std::string_view kept);
// The UpText after a successful append of `post` to `old`.
std::string Appended(std::string_view old, std::string_view post);

// Starts nothing: the fuzzed program never runs external programs.
class NoPrograms : public ProgramRunner {
 public:
  ProgramEnd Run(const std::string&, std::string_view, std::string_view) override {
    return ProgramEnd::kNotStarted;
  }
};
