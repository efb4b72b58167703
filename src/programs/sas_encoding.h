// The name a SAS ENCODING= option takes for a code page.
#pragma once

#include <string>

#include "dbf/code_page.h"

namespace tputil {

// "wlatin1" for CP1252, "pcoem850" for CP850; a page SAS has no name of
// ours for keeps its own.
std::string SasEncodingName(const CodePage& page);

}  // namespace tputil
