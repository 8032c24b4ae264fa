// The sample logs of examples/ and the host menu letter that reads each, as
// the one table of them, examples/sample_logs.txt, lists them (the fuzz
// corpus script reads the same table). Every test that runs all the samples
// takes them from here.
#pragma once

#include <string>
#include <vector>

struct SampleLog {
  std::string name;  // "ktbbs.log", in examples/
  char letter;       // the host menu letter that reads it, "K"

  // The path of the file and its bytes.
  std::string Path() const;
  std::string Bytes() const;
};

// The rows of the table in its order. A table that cannot be read, or a row
// that is not a name and one letter, fails the first test that reads it.
const std::vector<SampleLog>& SampleLogs();

// The bytes of the file `name` of examples/.
std::string SampleBytes(const std::string& name);
