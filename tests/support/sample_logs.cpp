/*
 * Turns the table into a list that is built on the first call of SampleLogs and kept for the rest
 * of the process, while a log's bytes are read from disk anew at each call. Problems are reported
 * through EXPECT_TRUE, so reading goes on after them.
 */
#include "support/sample_logs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

const std::string kExamples = std::string(ORBEN_SOURCE_DIR) + "/examples/";

std::vector<SampleLog> ReadTable() {
  std::vector<SampleLog> logs;
  std::ifstream table(kExamples + "sample_logs.txt");
  EXPECT_TRUE(table) << "examples/sample_logs.txt cannot be read";
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    SampleLog log;
    std::string letter, rest;
    fields >> log.name >> letter >> rest;
    // A third word lands in `rest`, so "a.log K x" fails just as "a.log KK" does; the row is still
    // added.
    EXPECT_TRUE(!log.name.empty() && letter.size() == 1 && rest.empty())
        << "examples/sample_logs.txt: \"" << line << "\" is no log name and one letter";
    log.letter = letter.empty() ? '\0' : letter[0];
    logs.push_back(log);
  }
  return logs;
}

}  // namespace

std::string SampleLog::Path() const { return kExamples + name; }

std::string SampleLog::Bytes() const { return SampleBytes(name); }

std::string SampleBytes(const std::string& name) {
  std::ifstream in(kExamples + name, std::ios::binary);
  EXPECT_TRUE(in) << "examples/" << name << " cannot be read";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const std::vector<SampleLog>& SampleLogs() {
  static const std::vector<SampleLog> logs = ReadTable();
  return logs;
}
