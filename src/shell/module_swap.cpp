#include "shell/module_swap.h"

#include <unistd.h>

#include <string>

#include "io/ascii_text.h"
#include "io/file_names.h"
#include "io/module_start.h"
#include "io/places.h"
#include "shell/places.h"

namespace tputil {
namespace {

// One line, the name as the database state holds it. The file is complete
// on disk once this returns. An incomplete one is not left for the next
// start to read a wrong name from; the failure goes on to whatever recovery
// point was in force when the swap was chosen.
void WriteHandOver(Console& console, const DatabaseState& database) {
  TextOutputFile& file = console.files().OpenOutput(Channel::kDatabase, kHandOverFile, places::kHandOverCreate);
  const std::string path = file.name();
  try {
    file.PutLine(database.fileName);
    console.files().Close(Channel::kDatabase);
  } catch (const Failure&) {
    ::unlink(path.c_str());
    throw;
  }
}

// Ends this program and runs module `module`'s program file from the current
// folder in its place. Returns only by raising the failure of a module that
// cannot be started, with the console ready for use again.
void StartModule(Console& console, std::string_view module) {
  const std::string program = ModuleProgram(module, places::kStartModule);
  console.HandBack();
  const int error = ReplaceProcess(program);
  RaiseErrno(error, places::kStartModule, program);
}

// The dialogue after a failed start: true to try again.
bool AskTryAgain(Console& console, RecoveryPoints& recovery) {
  console.Beep();
  console.files().CloseAll();
  recovery.Install(RecoveryPoint::kGeneral);
  console.PrintLine();
  console.PrintLine("There was an error encountered when attempting to swap modules.");
  console.PrintLine("The program requested may not be on disk. You may swap disks.");
  console.PrintLine();
  console.Print("Please choose (C)ancel request or (T)ry again :");
  const std::string answer = console.ReadLine();
  return StartsWithLetter(answer, 'T');
}

// The hand-over file is one line, read up to its first line end or Ctrl+Z:
// a name holding one of them would reach the sibling cut short, naming
// another file.
bool FitsHandOver(const std::string& name) { return name.find_first_of("\r\n\x1a") == std::string::npos; }

}  // namespace

void SwapToModule(Console& console, RecoveryPoints& recovery, const DatabaseState& database,
                  std::string_view module) {
  const bool fits = !database.isOpen || FitsHandOver(database.fileName);
  for (;;) {
    console.Clear();
    console.PrintLine("Swapping to " + std::string(module) + " module...");
    console.files().CloseAll();
    if (database.isOpen && fits) WriteHandOver(console, database);
    // Nor may an older hand-over file name a database for the sibling.
    if (!fits) ::unlink(ResolvePath(kHandOverFile).c_str());
    bool try_again = false;
    recovery.Guard(
        RecoveryPoint::kModuleSwap,
        [&] {
          if (!fits) Raise(FailureCode::kBadFileName, places::kHandOverName);
          StartModule(console, module);
        },
        [&](const Failure&) { try_again = AskTryAgain(console, recovery); });
    // The hand-over file stays on disk, so the restarted program opens the
    // same database again.
    if (!try_again) throw RestartProgram{};
  }
}

}  // namespace tputil
