/*
 * Loads each input whole and hands it to the target, with helpers that give it a throwaway working
 * directory and cut it into fields. SplitInput returns views, valid only while the buffer
 * RunOnInputs holds for that call lives.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

int RunOnInputs(int argc, char** argv, void (*one)(std::string_view input)) {
  if (argc < 2) {
    std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    one(input);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    one(bytes.str());
  }
  return 0;
}

ScratchFolder::ScratchFolder() : old_(std::filesystem::current_path()) {
  // The process id keeps parallel runs apart; a trap skips the destructor, so leftovers under a
  // reused id are cleared first.
  dir_ = std::filesystem::temp_directory_path() / ("orben-fuzz-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  std::filesystem::current_path(dir_);
}

ScratchFolder::~ScratchFolder() {
  std::filesystem::current_path(old_);
  // With an error code, a failed removal cannot throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void ScratchFolder::Write(const std::string& name, std::string_view bytes) const {
  std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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

std::string InsideFolder(std::string_view settings) {
  std::string out(settings);
  for (char& c : out) {
    if (c == '/') c = '_';
  }
  return out;
}
