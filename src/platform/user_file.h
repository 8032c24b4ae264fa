// Handing one of the program's files to the user's own editor or viewer, and
// taking back what the editor left. The program's files are CP932 bytes with
// CR LF line ends; the user's programs run in the user's terminal and follow
// its character set:
// - with a UTF-8 terminal they get a UTF-8 copy with LF line ends, and what
//   the editor left comes back as CP932 with CR LF. A line the user did not
//   change keeps its original bytes, so that a round trip never changes a
//   byte the user did not touch (NEC and IBM twin codes, half a character, a
//   byte that is not CP932): the lines are matched by their longest common
//   subsequence, so inserted or deleted lines do not disturb the others. A
//   changed or new line is converted ("?" for a character without a CP932
//   form). A result that is not valid UTF-8 as a whole was saved by an
//   editor set to Shift-JIS and is taken as CP932 bytes as it stands.
// - with a byte terminal the files are handed over as they are.
// Line ends of what the editor left may be CR LF, CR or LF alone.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/process.h"

// Starts the user's program on the file named and waits for it.
using StartUserProgram = std::function<ProgramEnd(const std::string& file)>;

// The post file: the editor works on it (bytes) or on a UTF-8 copy in
// `copy_dir` (a directory ending in "/", or empty for the current one).
// Afterwards it holds what the editor left as lines of at most 255 bytes,
// each ended by CR LF (see PostFileText). An editor that cannot start or
// that deletes the file or its copy leaves the post as it was.
void EditPostFile(Charset charset, const std::string& post_file, const std::string& copy_dir,
                  const StartUserProgram& start);

// What came of editing a file that must never be left converted.
struct KeptFileEdit {
  enum Outcome { kUnchanged, kReplaced, kKeptAside };
  Outcome outcome = kUnchanged;
  std::string aside;  // kKeptAside: the file that holds the edited text
};

// A file of the program that must never be left converted (the UpText).
// With bytes the editor works on the file itself. With UTF-8 it works on a
// copy in `copy_dir`, and the file is replaced (a new file in its directory,
// renamed over it, under the lock every append takes) only when the editor
// succeeded and the user changed something; an editor that fails, cannot
// start or deletes the copy leaves the file as it was. What another run
// appended to the file meanwhile is kept after the edited text; a file
// changed in any other way meanwhile is not replaced, and the edited text is
// written to a new file beside it instead.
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

// What the editor left in the UserCopyText of `original`, back in CP932: a
// matched line is the original line with its original line end (CR LF when
// it had none and lines follow); any other line is converted and ends in
// CR LF.
std::string TakeBackText(std::string_view original, std::string_view left);

// The post file's lines settled: each line (ended by CR LF, CR or LF, or by
// the end of the text) becomes lines of at most `max` bytes, split between
// characters (never between the two bytes of a double-byte character), each
// ended by CR LF. Nothing is dropped.
std::string PostFileText(std::string_view text, std::size_t max = 255);
