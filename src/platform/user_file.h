// Handing one of the program's files to the user's own editor or viewer, and
// taking back what the editor left. The program's files are CP932 bytes with
// CR LF line ends; the user's programs run in the user's terminal and follow
// its character set:
// - with a UTF-8 terminal they get a UTF-8 copy with LF line ends, and what
//   the editor left comes back as CP932 with CR LF. A line the user did not
//   change keeps its original bytes, so that a round trip never changes a
//   byte the user did not touch (NEC and IBM twin codes, half a character, a
//   byte that is not CP932): the lines are matched by a line diff
//   (platform/line_diff.h), so inserted or deleted lines do not disturb the
//   others, and a line the diff left unmatched that is, character for
//   character, the copy of just one original line gets that line's bytes. A
//   changed or new line is converted ("?" for a character without a CP932
//   form). A result that is not valid UTF-8 as a whole was saved by an
//   editor set to Shift-JIS and is taken as CP932 bytes as it stands.
// - with a byte terminal the files are handed over as they are, except the
//   UpText, which the editor gets as a copy too (another run may append to
//   it while the editor is open); what comes back keeps the bytes and line
//   ends of the lines not changed, and a changed line ends in CR LF.
// What the editor left is read once, and only when it is a regular file of
// at most kLeftFileMax bytes (a FIFO or a device in its place is never
// waited on or read without end); otherwise it is kept, and the caller says
// so. A UTF-8 byte-order mark at its start is dropped, and so is every byte
// 26 (on the original platform the end of a text; here it would cut a post
// or make the next post overwrite a line of the UpText), with the line of a
// mark that stood alone. Line ends of what
// the editor left may be CR LF, CR or LF alone.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime_error.h"

// Starts the user's program on the file named and waits for it.
using StartUserProgram = std::function<ProgramEnd(const std::string& file)>;

// The largest file taken back from the editor: a post or an UpText.
inline constexpr std::size_t kLeftFileMax = std::size_t{64} << 20;

// Why a file could not be read, and the file (its full path, where it is
// kept now).
struct FileNotRead {
  enum Reason { kNone, kNotRegular, kTooLarge, kUnreadable };
  Reason reason = kNone;
  std::string file;
};

// What came of editing the post file.
struct PostEdit {
  // The post as the editor left it, settled into lines of at most 255 bytes
  // each ended by CR LF (see PostFileText): the text to show and to append.
  // The post file holds the same bytes.
  std::string text;
  // What the editor left could not be read (`text` is empty then): the post
  // must not be appended. The file is kept where `not_read.file` says.
  FileNotRead not_read;
  // The post file could not be given the settled post (a full disk): the
  // failure, and the file that still holds what the editor left.
  OsResult not_saved;
  std::string kept;
  bool read() const { return not_read.reason == FileNotRead::kNone; }
};

// The post file: the editor works on it (bytes) or on a UTF-8 copy in
// `copy_dir` (a directory ending in "/", or empty for the current one). An
// editor that cannot start or that deletes the file or its copy leaves the
// post as it was joined. A post file the editor left unreadable is moved to
// a name of its own beside it (so that emptying the work files does not
// touch it); an unreadable copy stays where it is. The settled post takes
// the post file's place whole (platform/files.h: ReplaceFile); when that
// fails, what the editor left stays in its copy or in the post file.
PostEdit EditPostFile(Charset charset, const std::string& post_file, const std::string& copy_dir,
                      const StartUserProgram& start);

// What came of editing a file that must never be left converted; a
// failure that ends the run (kKeptAside, kFailed) is its OsResult: the
// errno and where it failed, for the run-time error line.
struct KeptFileEdit : OsResult {
  enum Outcome {
    kUnchanged,    // nothing was changed, or the editor failed: the file is as it was
    kReplaced,     // the file holds the edited text (and what was appended meanwhile)
    kNotEditable,  // the file is no regular file, or too large: the editor was not started
    kNotTakenBack, // what the editor left could not be read: the file is as it was
    kKeptAside,    // the file was changed meanwhile in another way than by an append
    kFailed,       // the file could not be replaced: it is as it was
  };
  Outcome outcome = kUnchanged;
  FileNotRead not_read;  // kNotEditable (the file itself), kNotTakenBack (the copy)
  std::string aside;     // kKeptAside, kFailed: the full path of the file that holds the edit
};

// A file of the program that must never be left converted (the UpText). The
// editor works on a copy in `copy_dir` (UTF-8 or the bytes as they are, as
// the console asks). The file is read under the lock every append takes,
// so that a post another run is writing is never half in the copy; the
// lock is let go while the editor runs. The file is replaced only when the
// editor succeeded and the user changed something: under the lock again and
// with the signals of platform/locked_append.h held, by a new file renamed
// over it (platform/files.h), so that a post another run appended meanwhile
// stays after the edited text. A file changed in any other way meanwhile is
// not replaced, and the edited text is written to a new file beside it
// instead. When the replacement fails the file stays as it was and the
// edited text is kept beside it, or where that cannot be written, in the
// editor's copy; `error` says the failure. A missing file is handed over
// empty and made only when text was written.
KeptFileEdit EditKeptFile(Charset charset, const std::string& path, const std::string& copy_dir,
                          const StartUserProgram& start, FileCalls& calls);
KeptFileEdit EditKeptFile(Charset charset, const std::string& path, const std::string& copy_dir,
                          const StartUserProgram& start);

// The viewer: the file itself (bytes) or a UTF-8 copy in `copy_dir`, removed
// again afterwards; the file itself is never changed.
void ViewFile(Charset charset, const std::string& path, const std::string& copy_dir,
              const StartUserProgram& start);

// True when the file, up to a byte 26 that ends it, is valid UTF-8 and holds
// text that is not ASCII: a file the user wrote with an editor of this system
// (CP932 Japanese text is practically never valid UTF-8). A read error is a
// run-time error.
bool WrittenInUtf8(const std::string& path);

// The conversions, on bytes in memory.

// CP932 text as the user's program gets it: UTF-8, every line ended by LF (a
// line of the text ends at CR LF, CR or LF). A byte that is not CP932 shows
// as U+FFFD.
std::string UserCopyText(std::string_view cp932);

// The copy of `original` the editor gets: UserCopyText for UTF-8, the bytes
// as they are otherwise.
std::string HandedText(Charset charset, std::string_view original);

// What the editor left, without a UTF-8 byte-order mark at its start and
// without any byte 26; a line of nothing but bytes 26 (an end mark of the
// file handed over, which the copy gave a line of its own) goes whole.
std::string WithoutMarks(std::string_view left);

// What the editor left in the HandedText of `original`, back in CP932 (the
// marks of WithoutMarks dropped first): one line for each line it left. A
// matched line is the original line with its original line end (CR LF when
// it had none and lines follow); any other line is converted (UTF-8) or
// taken as it stands, and ends in CR LF.
std::string TakeBackText(Charset charset, std::string_view original, std::string_view left);

// The post file's lines settled: each line (ended by CR LF, CR or LF, or by
// the end of the text) becomes lines of at most `max` bytes, split between
// characters (never between the two bytes of a double-byte character), each
// ended by CR LF. Nothing is dropped.
std::string PostFileText(std::string_view text, std::size_t max = 255);

// The post as it is to be appended, from what the editor left in the
// HandedText of the joined post `original`.
std::string SettledPost(Charset charset, std::string_view original, std::string_view left);
