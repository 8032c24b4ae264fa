// orben.cfg: batch-style "SET KEY=value" lines. A line ends at a carriage
// return (a line feed after it is skipped) or at a lone line feed, so that a
// file written with an editor of this system reads line by line too. The
// texts (ORBEN, UPEXT, MAIL, HEADER, USER) read each line as at most 255
// bytes; a directory or program setting reads it whole, since a name cut
// short names another file. The word SET and the key are matched
// without regard to ASCII case; the value is taken exactly as written (blanks
// included) and cut to the size of its field. Lines that are not SET lines,
// have no "=" or name no known key are passed over. MAIL, HEADER and USER may
// carry a log name in parentheses, MAIL(HOBBY)=...: such a line only applies
// when the log's base name begins with that name.
// A file that is valid UTF-8 and holds non-ASCII text was written by an
// editor of this system: the texts that go into posts and screens are
// converted to CP932, while directory and program settings keep their bytes
// (file names and arguments are bytes here, usually UTF-8).
#include "frame/settings_file.h"

#include <algorithm>
#include <optional>

#include "platform/bytes.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "platform/number.h"
#include "platform/user_config.h"
#include "platform/user_file.h"
#include "platform/utf8_console.h"
#include "session/run_setup.h"

namespace {

constexpr std::string_view kSettingsFileName = "orben.cfg";

// The texts read a line as its first 255 bytes. A name is read from the whole
// line, as long as the line reader gives one (4096 bytes, the longest path).
constexpr std::size_t kTextLineMax = 255;
constexpr std::size_t kNameLineMax = kPathMax;

// One settings key and the Settings field it sets (cut to the field's size
// on assignment). A text is shown or posted; any other value names a file, a
// directory or a program's arguments.
struct SettingsKey {
  std::string_view key;
  void (*assign)(Settings& settings, std::string_view value);
  bool text;
};

template <auto kField>
void AssignField(Settings& settings, std::string_view value) {
  settings.*kField = value;
}

template <auto kField>
constexpr SettingsKey Key(std::string_view key, bool text = false) {
  return {.key = key, .assign = AssignField<kField>, .text = text};
}

constexpr bool kText = true;

// ORBEN also notes that the file gives the options number.
void AssignOptions(Settings& settings, std::string_view value) {
  settings.Options = value;
  settings.OptionsInFile = true;
}

// The plain keys, compared with the whole key in this order.
constexpr SettingsKey kPlainKeys[] = {
    {.key = "ORBEN", .assign = AssignOptions, .text = kText}, Key<&Settings::TmpDir>("TMP"),
    Key<&Settings::LogDir>("LOG"),           Key<&Settings::UptDir>("UPT"),
    Key<&Settings::CutDir>("CUT"),           Key<&Settings::Editor>("EDIT"),
    Key<&Settings::Viewer>("VIEW"),          Key<&Settings::Boss>("BOSS"),
    Key<&Settings::BossOptions>("BOSSOPT"),  Key<&Settings::UpExt>("UPEXT", kText),
    Key<&Settings::BgLoader>("BGLOADER"),    Key<&Settings::BgName>("BGNAME"),
    Key<&Settings::BgOptions>("BGOPT"),
};

// The keys that may carry a log name in parentheses; they are matched by the
// key's first bytes, and the name is read from just after "KEY(".
constexpr SettingsKey kLogNamedKeys[] = {
    Key<&Settings::MailCommand>("MAIL", kText),
    Key<&Settings::Header>("HEADER", kText),
    Key<&Settings::User>("USER", kText),
};

// The value as the field takes it: a text of a UTF-8 file in CP932.
void Assign(const SettingsKey& key, Settings& settings, std::string_view value,
            IconvConverter* from_utf8) {
  if (key.text && from_utf8) {
    key.assign(settings, Utf8ToCp932(*from_utf8, value));
  } else {
    key.assign(settings, value);
  }
}

// The length of the name in parentheses: ")" position - "(" position - 1,
// each 0 when absent (so 0 or less means "every log").
long LogNameLength(std::string_view key) {
  return static_cast<long>(bytes::Pos(key, ')')) - static_cast<long>(bytes::Pos(key, '(')) - 1;
}

bool LogNameMatches(std::string_view key, std::string_view name_key, std::string_view log_base) {
  long length = LogNameLength(key);
  if (length <= 0) return true;
  auto n = static_cast<std::size_t>(length);
  return bytes::At(key, name_key.size() + 2, n) == bytes::First(log_base, n);
}

bool IsSetLine(std::string_view line) { return bytes::UpperAscii(bytes::First(line, 3)) == "SET"; }

// Where the settings file is looked for, in order: the current directory, the
// PATH directories, then the user's configuration folder
// ($XDG_CONFIG_HOME/orben/ or ~/.config/orben/); the first existing file wins.
std::string FindSettingsFile(const Environment& env) {
  std::string found = FindOnPath(kSettingsFileName, env);
  if (!found.empty()) return found;
  std::string config_dir = UserConfigDirectory(env, "orben");
  if (config_dir.empty()) return {};
  std::string candidate = config_dir + std::string(kSettingsFileName);
  return FileExists(candidate) ? FullPath(candidate) : std::string();
}

void ReadSettingsFile(const std::string& path, const std::string& log_argument,
                      Settings& settings) {
  std::string log_base = LogBaseName(log_argument);
  std::optional<IconvConverter> from_utf8;
  if (WrittenInUtf8(path)) from_utf8.emplace("CP932", "UTF-8");
  LineReader file(path, LineReader::LineEnds::kCarriageReturnOrLineFeed);
  while (!file.AtEnd()) {
    ApplySettingsLine(settings, file.Next(kNameLineMax), log_base,
                      from_utf8 ? &*from_utf8 : nullptr);
  }
}

// The default options number on a terminal: its screen is the terminal's
// rows (ExtraLines + 11, as far as the five bits reach).
void TakeRowsFromTerminal(Console& console, OptionFlags& options) {
  std::optional<TerminalSize> terminal = console.Terminal();
  if (!terminal) return;
  options.ExtraLines = static_cast<std::int16_t>(std::clamp(terminal->rows - 11, 0, 31));
}

// Applies the keys of one kind (the texts, or the names) that `line` sets.
void ApplyKeys(Settings& settings, std::string_view line, bool texts, std::string_view log_base,
               IconvConverter* from_utf8) {
  if (!IsSetLine(line)) return;
  std::size_t equals = bytes::Pos(line, '=');
  if (equals == 0) return;
  // The key runs from position 5 (after "SET" and one separating byte) up to
  // the "="; nothing is trimmed, so "SET EDIT =x" names the key "EDIT ".
  std::string key = equals >= 6 ? bytes::UpperAscii(bytes::At(line, 5, equals - 5)) : "";
  std::string_view value = bytes::From(line, equals + 1);
  for (const SettingsKey& plain : kPlainKeys) {
    if (plain.text == texts && key == plain.key) Assign(plain, settings, value, from_utf8);
  }
  if (!texts) return;
  for (const SettingsKey& named : kLogNamedKeys) {
    if (bytes::Begins(key, named.key) && LogNameMatches(key, named.key, log_base)) {
      Assign(named, settings, value, from_utf8);
    }
  }
}

}  // namespace

void ApplySettingsLine(Settings& settings, std::string_view line, std::string_view log_base,
                       IconvConverter* from_utf8) {
  ApplyKeys(settings, bytes::First(line, kTextLineMax), kText, log_base, from_utf8);
  // A line as long as the reader gives may have been cut: its name is not taken.
  if (line.size() < kNameLineMax) ApplyKeys(settings, line, !kText, log_base, from_utf8);
}

std::string LogBaseName(std::string_view argument) {
  std::string_view name = argument.substr(DirectoryLength(argument));
  return bytes::UpperAscii(bytes::First(bytes::Before(name, '.'), 8));
}

void ReadSettings(Console& console, const Environment& env, const std::string& log_argument,
                  Settings& settings) {
  console.WriteLine("ｶﾚﾝﾄﾃﾞｨﾚｸﾄﾘ または ﾊﾟｽの通ったﾃﾞｨﾚｸﾄﾘの orben.cfg をチェックします。");
  std::string path = FindSettingsFile(env);
  if (path.empty() || !CanOpenForReading(path)) {
    console.WriteLine("orben.cfg が見付かりません。デフォルト値を採用します。");
  } else {
    console.WriteLine(path + " の内容を有効にします。");
    ReadSettingsFile(path, log_argument, settings);
  }
}

void DecodeOptions(Console& console, const std::string& options_argument, RunSetup& setup) {
  Settings& settings = setup.settings;
  if (settings.Options.empty()) settings.Options = options_argument;
  Number number = ReadNumber(settings.Options);
  if (!number.valid || number.value < 0 || number.value >= 512) {
    console.WriteLine("デフォルト値を採用します。");
    return;
  }
  // Each flag is only ever set here, never cleared.
  OptionFlags& options = setup.options;
  int n = number.value;
  if (n / 256 == 1) options.HandleRight = true;
  n %= 256;
  if (n / 128 == 1) options.NoResHeader = true;
  n %= 128;
  if (n / 64 == 1) options.NoAutoDate = true;
  n %= 64;
  if (n / 32 == 1) options.NoAutoHandle = true;
  options.ExtraLines = static_cast<std::int16_t>(n % 32);
  if (!settings.OptionsInFile) TakeRowsFromTerminal(console, options);
}
