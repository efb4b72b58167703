#include "io/module_start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "io/failure.h"
#include "io/file_names.h"

namespace tputil {

std::string ModuleProgram(std::string_view module, int place) {
  std::string path = ResolvePath(module);
  if (path.find('/') == std::string::npos) path = "./" + path;
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) Raise(FailureCode::kFileNotFound, place);
  if (::access(path.c_str(), X_OK) != 0) Raise(FailureCode::kPermissionDenied, place);
  return path;
}

int ReplaceProcess(const std::string& path) {
  std::fflush(nullptr);
  // This program ignores SIGPIPE, so that a broken pipe is a failure it
  // reports; the next one gets the default it expects. Handled signals go back to theirs by themselves.
  struct sigaction ignored {};
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(SIGPIPE, &default_action, &ignored);
  char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
  ::execv(path.c_str(), arguments);
  const int error = errno;
  ::sigaction(SIGPIPE, &ignored, nullptr);
  return error;
}

}  // namespace tputil
