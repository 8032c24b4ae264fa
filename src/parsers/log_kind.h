// Which host kind a log is of, for a program that is given logs without a
// host letter: the kind whose rules find articles in it. The first lines of
// the log (a few MiB) are read once into memory and every kind's parser
// runs on them; the caller then reads the whole log once with the kind
// found. Kinds whose parsers read a log alike (KTXmmm and mmmUP share theirs)
// cannot be told apart by the log; nor can two families that find as many
// articles as each other. Then, and when no kind finds an article, there is
// no one kind, and the candidates are named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HostKind;

// One kind's reading of the lines looked at.
struct KindReading {
  const HostKind* kind = nullptr;
  std::int32_t articles = 0;
};

struct LogKind {
  // Every kind that found an article, most articles first (the table's order
  // among equals).
  std::vector<KindReading> readings;
  // The kind that reads the log, or nullptr when there is not one.
  const HostKind* kind = nullptr;
  // Without one kind: the kinds the log does not tell apart, in the table's
  // order (empty when no kind finds an article).
  std::vector<const HostKind*> candidates;
};

// What a log is read as. The first `sniff_bytes` of its lines are looked at;
// when no kind finds an article there and the log goes on, the whole log is.
// A log that cannot be read is a run-time error.
LogKind FindLogKind(const std::string& log_path, std::size_t sniff_bytes = std::size_t{4} << 20);

// Every kind whose rules find an article anywhere in the log, in the table's
// order; each kind reads the log until its first article. A log that cannot
// be read is a run-time error.
std::vector<const HostKind*> KindsFindingArticles(const std::string& log_path);
