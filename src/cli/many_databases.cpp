/*
 * Converts or checks many databases by starting this program again for each one, as many at once
 * as --jobs allows. GatherDatabases opens out the named folders, GatherJobs gives each database
 * its output and refuses one that would overwrite another's, and RunJobs starts the runs, passes
 * on what they print and adds up their statuses. Everything is gathered, and the output folder
 * made, before the first run starts, so a bad folder stops the whole before anything is converted.
 */
#include "cli/many_databases.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "cli/batch_error.h"
#include "cli/native_batch.h"
#include "cli/output_names.h"
#include "io/ascii_text.h"
#include "io/parallel_runs.h"

namespace tputil {
namespace {

namespace fs = std::filesystem;

// One database of the run, and where its output goes (none for --check).
struct Job {
  std::string database;
  std::string output;
  std::string refused;  // why the job is not run, when it is not
};

bool IsDbfName(const fs::path& path) {
  // The extension includes its dot; a file named just ".dbf" has none and is left out.
  const std::string extension = path.extension().string();
  return SameIgnoringCase(extension, ".dbf");
}

// The .dbf files in `folder`, in any letter case, sorted; in its subfolders
// too when `recursive` (links to folders are not followed).
std::vector<fs::path> DatabasesIn(const fs::path& folder, bool recursive) {
  std::vector<fs::path> found;
  std::error_code error;
  if (recursive) {
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      if (it->is_regular_file(error) && IsDbfName(it->path())) found.push_back(it->path());
    }
  } else {
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
      if (it->is_regular_file(error) && IsDbfName(it->path())) found.push_back(it->path());
    }
  }
  // Folders are listed in no set order; sorting gives the same order of runs and messages each
  // time.
  std::sort(found.begin(), found.end());
  return found;
}

// Where the output of `database`, found as `relative` inside a named folder
// (or named itself, when `relative` has no folder), goes in `outputs`.
std::string OutputOf(const CommandLine& line, const fs::path& outputs, const fs::path& relative,
                     const std::string& database) {
  // Keeps the subfolder: "sub/a.dbf" with outputs "out" and the name a.csv gives "out/sub/a.csv".
  // Without --output, a file named itself has no folder, and the name stands alone.
  const fs::path folder = outputs / relative.parent_path();
  const std::string own = DefaultNativeOutput(line.mode, database);
  return (folder.empty() || folder == "." ? fs::path(own) : folder / own).string();
}

std::vector<Job> GatherJobs(const CommandLine& line, const fs::path& outputs) {
  const bool check = line.mode == CommandLine::Mode::kCheck;
  std::vector<Job> jobs;
  std::map<std::string, std::string> written_by;  // output → database
  for (const GatheredDatabase& gathered : GatherDatabases(line)) {
    const std::string& database = gathered.database;
    Job job{database, check ? "" : OutputOf(line, outputs, gathered.relative, database), ""};
    if (!check) {
      // emplace keeps the earlier entry, so the first database has the output and a later one is
      // refused: x/a.dbf and y/a.dbf, both named themselves, meet at one a.csv. Normal form makes
      // "out/./a.csv" and "out/a.csv" the same key.
      const auto [at, first] = written_by.emplace(fs::path(job.output).lexically_normal().string(), database);
      if (!first) {
        job.refused =
            "would be written twice, as the output of " + at->second + " and of " + database + "; nothing written";
      }
    }
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// The output folder, made when missing.
fs::path OutputFolder(const CommandLine& line) {
  if (!line.output) return {};
  const fs::path folder = *line.output;
  std::error_code error;
  if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
    throw BatchError{*line.output, "is no folder: with several databases, --output names the folder for them"};
  }
  fs::create_directories(folder, error);
  if (error) throw BatchError{*line.output, "cannot be made a folder: " + error.message()};
  return folder;
}

std::vector<std::string> CommandFor(const CommandLine& line, const std::string& self, const Job& job) {
  std::vector<std::string> command{self};
  command.insert(command.end(), line.perDatabaseOptions.begin(), line.perDatabaseOptions.end());
  if (!job.output.empty()) {
    command.push_back("--output");
    command.push_back(job.output);
  }
  // The mode comes last because "--" ends the options: "--deleted --output out/a.csv --csv --
  // a.dbf". With the "--", a database whose name begins with '-' is not read as an option.
  command.push_back(line.modeOption);
  command.push_back("--");
  command.push_back(job.database);
  return command;
}

// The folders the outputs go into, made before the runs start.
void MakeOutputFolders(const std::vector<Job>& jobs) {
  for (const Job& job : jobs) {
    const fs::path folder = fs::path(job.output).parent_path();
    std::error_code ignored;  // a folder that cannot be made fails that database's run, with the reason
    if (!job.refused.empty() || folder.empty()) continue;
    fs::create_directories(folder, ignored);
  }
}

struct Tally {
  std::size_t done = 0;
  std::vector<std::string> failed;
  int highest = 0;  // of --check's statuses
};

// On standard error, apart from the listing on standard output: "3 databases: 2 written, 1 failed:
// b.dbf".
void Total(const CommandLine& line, const std::vector<Job>& jobs, const Tally& tally) {
  std::string text = std::to_string(jobs.size()) + " databases";
  if (line.mode == CommandLine::Mode::kCheck) {
    text += " checked";
  } else {
    text += ": " + std::to_string(tally.done) + " written, " + std::to_string(tally.failed.size()) + " failed";
  }
  if (!tally.failed.empty()) {
    text += line.mode == CommandLine::Mode::kCheck ? "; not read: " : ": ";
    for (std::size_t i = 0; i < tally.failed.size(); ++i) text += (i ? ", " : "") + tally.failed[i];
  }
  std::fprintf(stderr, "tputil: %s\n", VisibleText(text).c_str());
}

int RunJobs(const CommandLine& line, const std::vector<Job>& jobs) {
  const std::string self = OwnProgramPath();
  std::vector<std::vector<std::string>> commands;
  std::vector<std::size_t> runs;  // the job of each command
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (!jobs[i].refused.empty()) continue;
    commands.push_back(CommandFor(line, self, jobs[i]));
    runs.push_back(i);
  }
  MakeOutputFolders(jobs);
  const bool check = line.mode == CommandLine::Mode::kCheck;
  Tally tally;
  std::size_t told = 0;  // the jobs told so far, refused ones among them
  // Tells each refused job at its place among the results. Before the result of job 2, with job 1
  // refused, it tells job 1. This needs the results to come in the order of the commands, as the
  // jobs between `told` and the next result are then all refused ones.
  auto tell_refused_up_to = [&](std::size_t end) {
    for (; told < end; ++told) {
      PrintBatchError({jobs[told].output, jobs[told].refused});
      tally.failed.push_back(jobs[told].database);
      tally.highest = std::max(tally.highest, 1);
    }
  };
  RunSideBySide(commands, line.jobs ? line.jobs : ProcessorCount(), [&](std::size_t index, const RunResult& result) {
    tell_refused_up_to(runs[index]);
    // A run's output is passed on whole, so the texts of two runs do not mix; the flush puts its
    // findings out before its errors.
    std::fwrite(result.output.data(), 1, result.output.size(), stdout);
    std::fflush(stdout);
    std::fwrite(result.errors.data(), 1, result.errors.size(), stderr);
    // A check that ends with 1 has read the file and found something, which is no failure.
    const bool failed = check ? result.status >= 2 : result.status != 0;
    if (failed) tally.failed.push_back(jobs[runs[index]].database);
    else ++tally.done;
    // Statuses above 4 count as 2, so an odd one does not become the status of the whole check.
    tally.highest = std::max(tally.highest, result.status > 4 ? 2 : result.status);
    told = runs[index] + 1;
  });
  tell_refused_up_to(jobs.size());
  Total(line, jobs, tally);
  if (check) return FlushStandardOutput(kCheckNotWritten) != 0 ? kCheckNotWritten : tally.highest;
  return tally.failed.empty() ? 0 : 1;
}

}  // namespace

std::vector<GatheredDatabase> GatherDatabases(const CommandLine& line) {
  std::vector<GatheredDatabase> gathered;
  auto add = [&](const std::string& database, const fs::path& relative) {
    const bool seen = std::any_of(gathered.begin(), gathered.end(),
                                  [&](const GatheredDatabase& other) { return other.database == database; });
    if (!seen) gathered.push_back({database, relative.string()});  // named twice: one run
  };
  for (const std::string& named : line.databases) {
    if (!IsFolder(named)) {
      add(named, fs::path(named).filename());
      continue;
    }
    const std::vector<fs::path> found = DatabasesIn(named, line.recursive);
    if (found.empty())
      throw BatchError{named, line.recursive ? "holds no .dbf file, nor do its subfolders" : "holds no .dbf file"};
    // The path below the named folder: data/sub/a.dbf found in data gives sub/a.dbf, which
    // OutputOf repeats under the output folder.
    for (const fs::path& database : found) add(database.string(), database.lexically_relative(named));
  }
  return gathered;
}

// One folder is many databases, one file is not. A run started by RunJobs names one file, so it is
// not split up again.
bool IsManyDatabases(const CommandLine& line) {
  if (!TakesManyDatabases(line.mode)) return false;
  if (line.databases.size() > 1) return true;
  return !line.databases.empty() && IsFolder(line.databases[0]);
}

int RunManyDatabases(const CommandLine& line) {
  std::vector<Job> jobs;
  // A check uses 2 here, since 1 would say that something was found.
  if (const int refused = ReportingFailures(line.mode == CommandLine::Mode::kCheck ? 2 : 1,
                                            [&] {
                                              jobs = GatherJobs(line, OutputFolder(line));
                                              return 0;
                                            });
      refused != 0) {
    return refused;
  }
  return RunJobs(line, jobs);
}

}  // namespace tputil
