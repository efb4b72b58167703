// The state of one run of the program, from start-up to the next restart.
#pragma once

#include <string>

#include "dbf/database.h"
#include "image/image_routine.h"
#include "io/recovery.h"
#include "io/settings.h"

namespace tputil {

struct ProgramState {
  // The one current recovery point: none until start-up installs one.
  RecoveryPoints recovery;
  // From tp.ini, read at start-up.
  ProgramSettings settings;
  Database database;
  // Set while start-up holds a name received through the hand-over file
  // and has not yet opened it.
  bool handOver = false;
  // The answer to the file name prompt, shown on the "Reading file..." line;
  // empty for a handed-over name.
  std::string typedAnswer;
  ImageMakerState image;
};

}  // namespace tputil
