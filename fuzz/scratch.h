// What the targets share: a private working folder, files written into it,
// and whole runs of the program on a script of keys.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/program.h"

namespace tputil::fuzzing {

// Makes a fresh folder and enters it, once per process: the program reads
// tp.ini and pass.ace from the working folder and writes its files there.
void EnterScratchFolder();

// `bytes` as the file `name` of the working folder.
void WriteFile(const std::string& name, std::string_view bytes);

// A database of three fields of the three kinds a listing, an export and a
// report treat apart (text, whole number, decimals), and three records, the
// second deleted.
std::string SmallDatabase();

// The program on `keys` in a folder holding SmallDatabase() as STAFF.DBF
// and `files` (name, bytes); STAFF.DBF must come out unchanged unless the
// run left it unopened at some point (a file may then be saved over it).
// Keys that name a folder ("/" or "\\") are refused, so that every file
// written stays in the working folder: false for them.
bool RunOnSmallDatabase(std::string_view keys,
                        const std::vector<std::pair<std::string, std::string_view>>& files = {});

// Runs `work` with standard output and standard error going nowhere, for
// code that reports on them once a run; a crash still leaves its input in
// the findings folder.
void Quietly(const std::function<void()>& work);

// Removes every file the last run left in the working folder.
void ClearScratchFolder();

// The program from start-up on, headless, with `keys` as its standard input,
// pauses skipped and printing into the file printer.txt.
// With `screen_log`, the screens go into that file as TPUTIL_SCREEN_LOG has them.
ProgramOutcome RunOnKeys(std::string_view keys, const std::string& screen_log = {});

// `feature` on a headless console of its own, `keys` its standard input and
// printing into printer.txt. The end of the keys ends it quietly.
void RunFeatureOnKeys(std::string_view keys, const std::function<void(Console&)>& feature,
                      const std::string& screen_log = {});

}  // namespace tputil::fuzzing
