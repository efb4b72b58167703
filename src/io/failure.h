// Failures of files, devices and conversions travel as exceptions. Each one
// carries the platform's failure code and the fixed number of the place that
// raised it; the recovery point current at that moment decides where it lands.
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
  Failure(FailureCode code, int place);

  int code() const { return static_cast<int>(code_); }
  FailureCode kind() const { return code_; }
  int place() const { return place_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  FailureCode code_;
  int place_;
  std::string message_;
};

// The failure code for an errno value. `path` is the file the call was about;
// a missing file tells "path not found" from "file not found" by its folder.
FailureCode FailureCodeFromErrno(int error, const std::string& path = {});

[[noreturn]] void Raise(FailureCode code, int place);
[[noreturn]] void RaiseErrno(int error, int place, const std::string& path = {});

// Plain-language name of a failure code, for the report on standard error.
const char* FailureCodeName(int code);

}  // namespace tputil
