// Where the help file is read from: the current folder first, then the copy
// installed beside the program (PREFIX/bin/tputil reads
// PREFIX/share/tputil/tallypad.hlp), so that help is found wherever tputil
// is started.
#pragma once

#include <filesystem>
#include <string>

namespace tputil {

inline constexpr const char* kHelpFileName = "tallypad.hlp";

// The installed help file for a program at `program`; empty when the
// program does not stand in a folder named bin.
std::filesystem::path InstalledHelpFile(const std::filesystem::path& program);

// The file to open: the current folder's help file, else the installed one
// when it exists, else the bare name, whose opening then fails.
std::string HelpFileToRead();

}  // namespace tputil
