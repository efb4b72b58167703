/*
 * Runs the program in rounds: each makes a new ProgramState, goes through start-up and then
 * alternates main screen and menu until something is thrown. A reported Failure or a
 * RestartProgram begins the next round, while EndProgram, the end of input and a signal leave
 * through Finish.
 */
#include "shell/program.h"

#include <utility>

#include "shell/general_error.h"
#include "shell/main_menu.h"
#include "shell/main_screen.h"
#include "shell/program_state.h"
#include "shell/startup.h"

namespace tputil {
namespace {

[[noreturn]] void MainLoop(Console& console, ProgramState& state) {
  for (;;) {
    DrawMainScreen(console, state.database);
    RunMainMenu(console, state);
    console.EndFeature();
  }
}

std::string PlatformReport(const Failure& failure) { return std::string("tputil: ") + failure.what(); }

// Files are completed and the printer job handed over as the program ends.
ProgramOutcome Finish(Console& console, ProgramOutcome outcome) {
  try {
    console.files().CloseAll();
    console.printer().EndJob();
  } catch (const Failure& failure) {
    // An earlier error keeps its own status and report; only status 0 gives way.
    if (outcome.status == 0) outcome = {1, PlatformReport(failure)};
  } catch (const SignalArrived& signal) {
    // Stopped while a spooler was still taking the job, which is given up.
    if (outcome.signal == 0) outcome = {128 + signal.signal, {}, signal.signal};
  }
  return outcome;
}

}  // namespace

ProgramOutcome RunProgram(Console& console, const std::string& database) {
  std::string named = database;
  for (;;) {
    console.Reset();
    // Declared outside the try block so that the handler can still ask which recovery point is in
    // force.
    ProgramState state;
    try {
      // The exchange empties `named`, so a restart does not open the same name again.
      StartUp(console, state, std::exchange(named, {}));
      MainLoop(console, state);
    } catch (const Failure& failure) {
      if (state.recovery.current() == RecoveryPoint::kNone) return Finish(console, {1, PlatformReport(failure)});
      // The report waits for a line itself, and the handlers further down do not cover exceptions
      // thrown inside this one.
      try {
        GeneralErrorHandler(console, failure);
      } catch (const InputEnded&) {
        return Finish(console, {3, "input ended"});
      } catch (const SignalArrived& signal) {
        return Finish(console, {128 + signal.signal, {}, signal.signal});
      }
    } catch (const RestartProgram&) {
    } catch (const EndProgram& end) {
      return Finish(console, {end.status, {}});
    } catch (const InputEnded&) {
      return Finish(console, {3, "input ended"});
    } catch (const SignalArrived& signal) {
      return Finish(console, {128 + signal.signal, {}, signal.signal});
    }
  }
}

}  // namespace tputil
