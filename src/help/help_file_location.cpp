/*
 * Chooses the help file's path by looking in the current folder, then beside the running program,
 * and otherwise falls back on the bare name.
 */
#include "help/help_file_location.h"

#include "io/file_names.h"

namespace tputil {

std::filesystem::path InstalledHelpFile(const std::filesystem::path& program) {
  const std::filesystem::path folder = program.parent_path();
  if (folder.filename() != "bin") return {};
  return folder.parent_path() / "share" / "tputil" / kHelpFileName;
}

std::string HelpFileToRead() {
  std::error_code error;
  if (std::filesystem::exists(ResolvePath(kHelpFileName), error)) return kHelpFileName;
  // On Linux this link names the running executable, whatever folder it was started from.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return kHelpFileName;
  const std::filesystem::path installed = InstalledHelpFile(program);
  if (!installed.empty() && std::filesystem::is_regular_file(installed, error)) return installed.string();
  return kHelpFileName;
}

}  // namespace tputil
