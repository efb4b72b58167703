// The program's one setting file, tp.ini, read at every start.
#pragma once

#include <string>

namespace tputil {

struct ProgramSettings {
  // Put in front of typed file names and listing patterns as it stands (it is
  // written with its trailing "\").
  std::string defaultPath;
  // The image maker's graphics mode, at least 1.
  int graphicsMode = 1;
};

}  // namespace tputil
