/*
 * Turns a command line into a ParsedOptions and answers questions about it. ParseOptions checks
 * each option against the command's table and stores names and values as typed, in the order
 * given. Value looks them up, and Text, Has and ReadHostOption build on it; conversion to UTF-8
 * waits until Text asks for it.
 */
#include "archive/options.h"

#include "parsers/host_kinds.h"
#include "platform/cp932_utf8_table.h"

namespace {

const KnownOption* FindKnown(std::span<const KnownOption> known, std::string_view name) {
  for (const KnownOption& option : known) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> ParsedOptions::Value(std::string_view name) const {
  std::optional<std::string> value;
  for (const auto& [given, text] : given_) {
    if (given == name) value = text;
  }
  return value;
}

std::optional<std::string> ParsedOptions::Text(std::string_view name) const {
  std::optional<std::string> value = Value(name);
  if (value) value = TypedText(*value, charset_);
  return value;
}

// A flag is stored with an empty value, which still counts as given.
bool ParsedOptions::Has(std::string_view name) const { return Value(name).has_value(); }

bool ReadHostOption(const ParsedOptions& options, const HostKind*& kind, std::string& problem) {
  kind = nullptr;
  const std::optional<std::string> letter = options.Value("--host");
  if (!letter) return true;
  // An empty value, as in "--host=", or one longer than a byte is refused without a lookup.
  kind = letter->size() == 1 ? FindHostKind((*letter)[0]) : nullptr;
  if (kind == nullptr) problem = "--host の文字が違います (" + HostLetters(" ") + " のどれか)。";
  return kind != nullptr;
}

std::string TypedText(std::string_view typed, Charset charset) {
  if (charset == Charset::kUtf8) return std::string(typed);
  Cp932Utf8Table to_utf8;
  return to_utf8.Utf8(typed);
}

std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>& args,
                                          std::span<const KnownOption> known, Charset charset,
                                          std::string& problem) {
  ParsedOptions parsed;
  parsed.charset_ = charset;
  bool options_over = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_over || !arg.starts_with("--")) {
      parsed.operands_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_over = true;
      continue;
    }
    // Without an equals sign this is npos, and substr then takes the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const KnownOption* option = FindKnown(known, name);
    if (option == nullptr) {
      problem = name + " というオプションはありません。";
      return std::nullopt;
    }
    std::string value;
    if (option->takes_value) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument becomes the value whatever it looks like, even "--", and the increment
        // keeps the loop from reading it a second time.
        value = args[++i];
      } else {
        problem = name + " の使い方が違います。";
        return std::nullopt;
      }
    } else if (equals != std::string::npos) {
      problem = name + " の使い方が違います。";
      return std::nullopt;
    }
    parsed.given_.emplace_back(name, value);
  }
  return parsed;
}
