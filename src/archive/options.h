// The options of a subcommand: each command lists the options it takes in
// a table, and one parser reads a command line against it ("--name value"
// or "--name=value", flags alone, the rest in order; "--" ends the options,
// for a log whose name begins with "-"). What the user typed is in the
// console's character set: a file name is used as typed, a text the archive
// compares (a word, a handle) is taken to UTF-8 first.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

struct HostKind;

// An option a command takes.
struct KnownOption {
  std::string_view name;  // "--host"
  bool takes_value;
};

class ParsedOptions {
 public:
  // The value of the option as typed, or nothing when it was not given
  // (given twice: the last one).
  std::optional<std::string> Value(std::string_view name) const;
  // The same in UTF-8.
  std::optional<std::string> Text(std::string_view name) const;
  bool Has(std::string_view name) const;
  // The arguments that are no options, in order, as typed.
  const std::vector<std::string>& operands() const { return operands_; }
  Charset charset() const { return charset_; }

 private:
  friend std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>&,
                                                   std::span<const KnownOption>, Charset,
                                                   std::string&);
  std::vector<std::pair<std::string, std::string>> given_;
  std::vector<std::string> operands_;
  Charset charset_ = Charset::kUtf8;
};

// Reads `args` against the options `known`, typed in `charset`. Nothing,
// with `problem` set (CP932), for an option that is not in the table or one
// that lacks its value.
std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>& args,
                                          std::span<const KnownOption> known, Charset charset,
                                          std::string& problem);

// The host kind of --host, a letter of the host menu: true with `kind` set
// (nullptr when --host is not given); false, with `problem` set (CP932),
// when the letter names no host kind.
bool ReadHostOption(const ParsedOptions& options, const HostKind*& kind, std::string& problem);

// A typed text in UTF-8: CP932 bytes converted, UTF-8 as it is.
std::string TypedText(std::string_view typed, Charset charset);
