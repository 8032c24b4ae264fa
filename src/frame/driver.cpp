// Placeholder: replaced by the real implementation.
#include "frame/driver.h"
#include "frame/session.h"
#include "platform/console.h"
#include "platform/runtime_error.h"

int RunOrben(Session&) { return 0; }

int RunProgram(const std::vector<std::string>& args, Console& console, ProgramRunner& programs,
               const Clock& clock, const Environment& env) {
  Session session(args, console, programs, clock, env);
  try {
    return RunOrben(session);
  } catch (const RuntimeError& error) {
    console.WriteLine(error.Line());
    console.Flush();
    return error.code();
  }
}
