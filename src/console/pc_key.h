// Keys in the PC form: one character for an ordinary key, or character 0
// followed by the scan code for a function or cursor key.
#pragma once

#include <string>

namespace tputil {

namespace keys {
inline constexpr char kEnter = 13;
inline constexpr char kEscape = 27;
inline constexpr char kBackspace = 8;

inline constexpr int kF1 = 59;  // F1-F10 are 59-68
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
}  // namespace keys

using PcKey = std::string;

inline PcKey CharacterKey(char c) { return PcKey(1, c); }
inline PcKey ExtendedKey(int scan_code) { return PcKey{'\0', static_cast<char>(scan_code)}; }
inline bool IsExtended(const PcKey& key) { return key.size() == 2 && key[0] == '\0'; }

}  // namespace tputil
