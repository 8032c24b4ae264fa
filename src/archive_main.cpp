// orben-archive: an archive of many session logs in one SQLite database.
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "archive/command.h"
#include "archive/printer.h"
#include "export/export_output.h"
#include "platform/environment.h"
#include "platform/utf8_console.h"

int main(int argc, char** argv) {
  // A reader that went away is a write error, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit is a write error (EFBIG) like a full disk: the log's
  // transaction is rolled back instead of the process being killed.
  std::signal(SIGXFSZ, SIG_IGN);
  const Environment env = Environment::FromProcess();
  const Charset charset = ChooseConsoleCharset(env);
  FdOutput out_fd(1, "writing standard output");
  FdOutput err_fd(2, "writing standard error");
  Printer out(out_fd, charset);
  Printer err(err_fd, charset);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunArchiveProgram(args, env, out, err, ::isatty(1) == 1, ::isatty(2) == 1);
}
