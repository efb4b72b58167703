// Failures of files, devices and conversions travel as exceptions. Each one
// carries the platform's failure code, the fixed number of the place that
// raised it and the file it was about; the recovery point current at that
// moment decides where it lands.
#pragma once

#include <exception>
#include <string>

namespace tputil {

enum class FailureCode : int {
  kInvalidArgument = 5,
  kOverflow = 6,
  kTypeMismatch = 13,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kPathFileAccess = 75,
  kPathNotFound = 76,
};

class Failure : public std::exception {
 public:
  // `path` is the file the failure was about, empty for none; `detail`
  // says in plain words what went wrong where the code's name says too little.
  Failure(FailureCode code, int place, std::string path = {}, std::string detail = {});

  int code() const { return static_cast<int>(code_); }
  FailureCode kind() const { return code_; }
  int place() const { return place_; }
  const std::string& path() const { return path_; }
  // The code's name with its number and place, as the menu reports it.
  const char* what() const noexcept override { return message_.c_str(); }
  // What went wrong for a person reading one line: the detail, or else the
  // code's name, with no number.
  std::string Description() const;

 private:
  FailureCode code_;
  int place_;
  std::string path_;
  std::string detail_;
  std::string message_;
};

// The failure code for an errno value. `path` is the file the call was about;
// a missing file tells "path not found" from "file not found" by its folder.
FailureCode FailureCodeFromErrno(int error, const std::string& path = {});

[[noreturn]] void Raise(FailureCode code, int place, const std::string& path = {});
[[noreturn]] void RaiseErrno(int error, int place, const std::string& path = {});

// Plain-language name of a failure code, for the report on standard error.
const char* FailureCodeName(int code);

}  // namespace tputil
