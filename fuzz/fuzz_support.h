// Shared pieces of the fuzz targets. Each target reads one input file (named
// on the command line, or standard input), so the same program serves the
// fuzzer (afl-fuzz ... -- target @@) and the regression replay under CTest
// (target FILE...).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

// Runs `one` on the bytes of every file named in argv (standard input when
// none is named). Returns the exit code for main.
int RunOnInputs(int argc, char** argv, void (*one)(std::string_view input));

// A fresh working folder for one input, made the current directory; removed
// again (and the old directory restored) when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  void Write(const std::string& name, std::string_view bytes) const;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path old_;
};

// Splits `input` at the line "----8<----" into at most `parts` pieces.
std::vector<std::string_view> SplitInput(std::string_view input, std::size_t parts);

// The settings bytes with every "/" made "_": a fuzzed directory setting can
// then name nothing outside the scratch folder.
std::string InsideFolder(std::string_view settings);

// Starts nothing: the fuzzed program never runs external programs.
class NoPrograms : public ProgramRunner {
 public:
  ProgramEnd Run(const std::string&, std::string_view, std::string_view) override {
    return ProgramEnd::kNotStarted;
  }
};
