// Control-flow signals that are not failures: they unwind to the top of the
// program, past every recovery point, from whichever layer raises them.
#pragma once

namespace tputil {

// The program starts again from start-up: a cancelled module swap.
struct RestartProgram {};
struct EndProgram {
  int status = 0;
};
// Standard input of the headless console ended while a key or line was awaited.
struct InputEnded {};
// A terminating signal arrived; the program ends once the terminal is restored.
struct SignalArrived {
  int signal = 0;
};

}  // namespace tputil
