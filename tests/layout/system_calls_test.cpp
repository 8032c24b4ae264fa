// A few system calls have one owner each in src/, so that no way out of a
// function forgets them and no writer keeps a loop of its own: a descriptor
// is closed only by FileDescriptor, and bytes are written only by the write
// loop of platform/write_all (and by the one-call stand-ins that the append
// and the replacement hand it, which their tests replace). A new use goes
// through the owner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
// GCC 12 with the sanitizers takes a member of <regex>'s automaton states
// for one that may be used uninitialized (a false alarm in the library).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

struct OwnedCall {
  const char* call;
  std::regex use;                // the call itself, not a member of that name
  std::set<std::string> owners;  // the files below src/ that may make it
};

const OwnedCall kOwnedCalls[] = {
    {"close", std::regex(R"((^|[^\w.>])(::)?close\s*\()"), {"platform/file_descriptor.cpp"}},
    {"write",
     std::regex(R"((^|[^\w.>])(::)?write\s*\()"),
     {"platform/write_all.cpp", "platform/files.cpp"}},  // FileCalls::Write
    {"pwrite",
     std::regex(R"((^|[^\w.>])(::)?pwrite\s*\()"),
     {"platform/write_all.cpp", "platform/locked_append.cpp"}},  // AppendCalls::WriteAt
};

// The code of a line, without what a // comment says.
std::string CodeOf(const std::string& line) {
  const std::size_t comment = line.find("//");
  return comment == std::string::npos ? line : line.substr(0, comment);
}

TEST(SystemCallsTest, AnOwnedCallIsMadeByItsOwnerAlone) {
  const fs::path src = fs::path(ORBEN_SOURCE_DIR) / "src";
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string file = fs::relative(entry.path(), src).string();
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string code = CodeOf(line);
      for (const OwnedCall& owned : kOwnedCalls) {
        if (owned.owners.contains(file) || !std::regex_search(code, owned.use)) continue;
        ADD_FAILURE() << "src/" << file << ":" << number << " calls " << owned.call
                      << " itself: " << line;
      }
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
