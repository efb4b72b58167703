// Choosing the database to work on, and opening it.
#pragma once

#include "console/console.h"
#include "shell/program_state.h"

namespace tputil {

// Lists the database files of the default folder, asks for a name and opens
// it. Returns to the top of the main loop with a database open or with none;
// the answer E ends the program.
void SelectDatabase(Console& console, ProgramState& state);

// Opens the file `fileName` names (with `baseName` already set), loads its
// table and lays out its records for the reader. A file that cannot be opened, or is no dBase III file, leaves
// no database open, after a message and a pause.
void OpenDatabase(Console& console, ProgramState& state);

}  // namespace tputil
