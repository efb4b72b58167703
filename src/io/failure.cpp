/*
 * Turns errno values and failure codes into one kind of exception. An errno is first mapped to a
 * FailureCode, then wrapped with its place and path and thrown. The message is built when the
 * exception is constructed, from the same table of names that the description falls back on.
 */
#include "io/failure.h"

#include <cerrno>
#include <filesystem>
#include <utility>

namespace tputil {

// The message is put together once, here, so that what() only hands out a pointer and has nothing
// left that could throw. It uses code and place alone, because path and detail have been moved
// from by then. Code 53 at place 12 reads "file not found (failure 53 at place 12)".
Failure::Failure(FailureCode code, int place, std::string path, std::string detail)
    : code_(code),
      place_(place),
      path_(std::move(path)),
      detail_(std::move(detail)),
      message_(std::string(FailureCodeName(static_cast<int>(code))) + " (failure " +
               std::to_string(static_cast<int>(code)) + " at place " + std::to_string(place) + ")") {}

std::string Failure::Description() const {
  return detail_.empty() ? std::string(FailureCodeName(static_cast<int>(code_))) : detail_;
}

FailureCode FailureCodeFromErrno(int error, const std::string& path) {
  switch (error) {
    // ENOENT does not say whether the file or its folder is missing, so the folder is looked up.
    // For "data/x.dbf" the answer is kPathNotFound when "data" is no directory, else
    // kFileNotFound; a bare "x.dbf" has an empty parent and counts as a missing file.
    case ENOENT: {
      if (path.empty()) return FailureCode::kFileNotFound;
      // Passing an error_code keeps is_directory from throwing in place of the failure being
      // worked out.
      std::error_code ignored;
      auto parent = std::filesystem::path(path).parent_path();
      if (!parent.empty() && !std::filesystem::is_directory(parent, ignored)) return FailureCode::kPathNotFound;
      return FailureCode::kFileNotFound;
    }
    case ENOTDIR:
    case ELOOP:
      return FailureCode::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return FailureCode::kPermissionDenied;
    case EISDIR:
    case EEXIST:
    case EBUSY:
      return FailureCode::kPathFileAccess;
    case ENAMETOOLONG:
    case EILSEQ:
      return FailureCode::kBadFileName;
    case EINVAL:
      return FailureCode::kInvalidArgument;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureCode::kDiskFull;
    case EMFILE:
    case ENFILE:
      return FailureCode::kTooManyFiles;
    case EBADF:
      return FailureCode::kBadFileNumber;
    case ENXIO:
    case ENODEV:
      return FailureCode::kDeviceUnavailable;
    case EPIPE:
      return FailureCode::kDeviceFault;
    case ETIMEDOUT:
      return FailureCode::kDeviceTimeout;
    case ENOMEDIUM:
      return FailureCode::kDiskNotReady;
    // Every other value, 0 included, still gets a code, so the caller always has something to
    // raise.
    default:
      return FailureCode::kDeviceIoError;
  }
}

void Raise(FailureCode code, int place, const std::string& path) { throw Failure(code, place, path); }

void RaiseErrno(int error, int place, const std::string& path) {
  throw Failure(FailureCodeFromErrno(error, path), place, path);
}

const char* FailureCodeName(int code) {
  switch (static_cast<FailureCode>(code)) {
    case FailureCode::kInvalidArgument: return "invalid argument";
    case FailureCode::kOverflow: return "overflow";
    case FailureCode::kTypeMismatch: return "type mismatch";
    case FailureCode::kDeviceTimeout: return "device time-out";
    case FailureCode::kDeviceFault: return "device fault";
    case FailureCode::kOutOfPaper: return "out of paper";
    case FailureCode::kBadFileNumber: return "bad file number";
    case FailureCode::kFileNotFound: return "file not found";
    case FailureCode::kDeviceIoError: return "device I/O error";
    case FailureCode::kDiskFull: return "disk full";
    case FailureCode::kInputPastEnd: return "input past end of file";
    case FailureCode::kBadRecordNumber: return "bad record number";
    case FailureCode::kBadFileName: return "bad file name";
    case FailureCode::kTooManyFiles: return "too many files";
    case FailureCode::kDeviceUnavailable: return "device unavailable";
    case FailureCode::kPermissionDenied: return "permission denied";
    case FailureCode::kDiskNotReady: return "disk not ready";
    case FailureCode::kPathFileAccess: return "path/file access error";
    case FailureCode::kPathNotFound: return "path not found";
  }
  // Reached by a number that no case above covers, such as 54, since the parameter is a plain int.
  // The result is never null, which the std::string built from it in the constructor relies on.
  return "failure";
}

}  // namespace tputil
