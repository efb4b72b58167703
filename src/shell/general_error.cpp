/*
 * Shows a failure's code and place number and waits for Enter; RunProgram then starts a new round
 * with fresh state.
 */
#include "shell/general_error.h"

namespace tputil {

void GeneralErrorHandler(Console& console, const Failure& failure) {
  console.Beep();
  console.PrintLine();
  console.PrintLine();
  console.Print("********* ERROR DETECTED  REFERENCE:");
  console.PrintIntegerZoned(failure.code());
  console.PrintInteger(failure.place());
  console.PrintLine();
  console.PrintLine();
  console.Print("PRESS ENTER ");
  console.ReadLine();
}

}  // namespace tputil
