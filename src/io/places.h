// Reference numbers of the places in files and devices that raise failures.
// Every subsystem numbers its own places in a range of its own: files,
// devices and the console 100-199, dbf 200-299, shell 300-399, export
// 400-499, report 500-599, help 600-699, image 700-799, command line 800-899,
// native files 900-999.
#pragma once

namespace tputil::places {

inline constexpr int kReadLine = 112;
inline constexpr int kWriteFile = 114;
inline constexpr int kCloseFile = 115;
inline constexpr int kBadChannel = 117;
inline constexpr int kPrinterStart = 130;
inline constexpr int kPrinterWrite = 131;
inline constexpr int kPrinterEnd = 132;
inline constexpr int kStartModule = 140;

}  // namespace tputil::places
