#include "frame/help.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "parsers/host_kinds.h"
#include "platform/console.h"
#include "platform/runtime_error.h"
#include "session/settings.h"

namespace {

// The usage line and the options, the head of --help and what a usage error
// shows.
constexpr std::string_view kUsageText = R"(使い方:ORBEN [ログファイル] ([オプション])
      orben --help      この説明を表示します
      orben --version   版を表示します
      orben --export 形式 --host 文字 ログファイル
                        ログの全アーティクルを UTF-8 で標準出力に書き出します
  名前が - で始まるログファイルは ./-名前 のように指定します。
)";

// What the program does, up to the host kinds; they follow two to a line.
constexpr std::string_view kHelpHead = R"(
BBS との通信を記録したログファイルを、それを書いたホストプログラムの規則で
アーティクルに切り分け、未読のアーティクルをスレッドごとに表示します。
レス・新規書き込み・移動・メールをオフラインで書き、ホストが受け付ける
コマンド行と本文としてレスファイル(ログ名.UPT)に追加します。
ホストとは通信しません。

ホストの種類はメニューの文字で選びます:
)";

// The menu's other choices and the export, up to its host letters.
constexpr std::string_view kHelpExport =
    R"(  [!] ORBEN環境  [#] レスファイルの編集  [z] ボスが来た  [q] 終了

書き出し (--export):
  形式は mbox (mboxrd 形式。スレッドは In-Reply-To と References でつながり、
  差出人は ID@ホスト.invalid) か json (ボードとアーティクルの一覧)。
  文字はホストメニューの文字 ()";

constexpr std::string_view kHelpBody = R"(、大文字でも小文字でも)。
  既読・未読を問わず全アーティクルを、スレッド順に本文ごと書き出します。
  orben.cfg・レスファイル・作業ファイルは使いません。
  使い方の誤りは終了コード 2、ログが読めないとき・そのホストの書き込みが
  一つもないとき・書き出せないときは 1。
  例: orben --export mbox --host k HOBBY.LOG > hobby.mbox

設定ファイル orben.cfg ("SET キー=値" の行):
  カレントディレクトリ、PATH のディレクトリ、$XDG_CONFIG_HOME/orben/
  (XDG_CONFIG_HOME が無いときは ~/.config/orben/) の順に探し、
  最初に見付かったものを読みます。
  キー: ORBEN TMP LOG UPT CUT EDIT VIEW BOSS BOSSOPT UPEXT
        BGLOADER BGNAME BGOPT MAIL HEADER USER
  MAIL(名前)・HEADER(名前)・USER(名前) は名前で始まるログにだけ効きます。
  TMP LOG UPT CUT のディレクトリは "/" で終えて下さい。
  Shift-JIS でも UTF-8 でも書けます。

ログファイル名に "/" があればそのディレクトリを、無ければ LOG を見ます。
書き込みの 255 バイトを超える行は、文字の切れ目で 255 バイトずつに分けます。

オプション番号 (キー ORBEN、初期値 270。SET ORBEN= と空にしたときは
コマンド行の [オプション]):
  256    ハンドル名を右に寄せる
  128    レスヘッダを付加しない
   64    日付けを自動付加しない
   32    ハンドルを自動付加しない
  0-31   画面の行数 - 11 (14 で 25 行)
  ORBEN が無ければ、端末では行数を端末の行数にします (11 から 42 行)。
端末では、1 ページに画面の幅で折り返した行を数えて表示します。

環境変数:
  PATH             orben.cfg と外部プログラムを探すディレクトリ (":" 区切り)
  XDG_CONFIG_HOME  orben.cfg を探す設定ディレクトリ (その下の orben/)
  HOME             XDG_CONFIG_HOME が無いときは ~/.config/orben/ を探します
  VISUAL, EDITOR   EDIT が無いときのエディタ (VISUAL を先に探します)
  LC_ALL, LC_CTYPE, LANG
                   ロケールの文字コードが UTF-8 なら画面と入力を UTF-8 に
                   変換し、エディタとビューアーには UTF-8 の写しを渡します
                   (ログ・レスファイル・作業ファイルは Shift-JIS のまま)
  ORBEN_CONSOLE    UTF-8 か UTF8 で UTF-8、SJIS・Shift_JIS・CP932 で
                   Shift-JIS のまま (ロケールより優先します)
)";

// The options of orben; each is used in one form only (--help and --version
// alone, --export and --host from the first argument on).
constexpr std::string_view kOptions[] = {"--help", "--version", "--export", "--host"};

// The host kinds, "[K] " and the name, two to a line; the first of a line
// stands in a column this wide (in bytes, which are the columns a CP932
// text takes).
constexpr std::size_t kHostColumn = 31;

std::string HostKindEntry(const HostKind& kind) {
  return "[" + std::string(1, kind.letter) + "] " + std::string(kind.help_name);
}

std::string HostKindLines() {
  std::string lines;
  const std::span<const HostKind> kinds = HostKinds();
  for (std::size_t i = 0; i < kinds.size(); i += 2) {
    std::string line = "  " + HostKindEntry(kinds[i]);
    if (i + 1 < kinds.size()) {
      line.resize(std::max(line.size(), 2 + kHostColumn), ' ');
      line += HostKindEntry(kinds[i + 1]);
    }
    lines += line + "\n";
  }
  return lines;
}

bool LooksLikeOption(std::string_view arg) { return arg.starts_with("--"); }

bool IsOption(std::string_view arg) {
  for (std::string_view option : kOptions) {
    if (arg == option) return true;
  }
  return false;
}

}  // namespace

std::string UsageText() { return std::string(kUsageText); }

std::string HelpText() {
  return std::string(kUsageText) + std::string(kHelpHead) + HostKindLines() +
         std::string(kHelpExport) + HostLetters(" ") + std::string(kHelpBody);
}

bool RefuseStrayOption(const std::vector<std::string>& args, Console& console) {
  for (const std::string& arg : args) {
    if (!LooksLikeOption(arg)) continue;
    std::string why = IsOption(arg) ? " の使い方が違います。" : " というオプションはありません。";
    try {
      console.WriteError("orben: " + arg + why + "\n" + UsageText());
      console.Flush();
    } catch (const RuntimeError&) {
      // standard error is gone; the exit code still tells
    }
    return true;
  }
  return false;
}

std::string VersionText() {
  return std::string(kVersionText) + "\norben " + ORBEN_BUILD_VERSION + "\n";
}

bool ShowInformation(const std::vector<std::string>& args, Console& console) {
  // Checking the count first keeps args[0] valid for an empty list. It also means "--help"
  // followed by a second argument is not taken as a request.
  if (args.size() != 1) return false;
  if (args[0] == "--help") {
    // Write is enough here, as both texts already end in a line feed.
    console.Write(HelpText());
  } else if (args[0] == "--version") {
    console.Write(VersionText());
  } else {
    // Nothing has been written by this point, so the caller can still treat the argument as
    // something else.
    return false;
  }
  console.Flush();
  return true;
}
