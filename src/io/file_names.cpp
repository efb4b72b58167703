/*
 * Finds the file on disk that a typed name means, and turns names on disk back into what the user
 * sees. A path is resolved part by part: the folder reached so far is listed, its entries are
 * compared without regard to letter case, and the first match replaces the part. The locale
 * variables decide at each call whether names are converted. Wildcard listing and the same-file
 * test both build on this resolution.
 */
#include "io/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "io/ascii_text.h"
#include "io/cp437.h"
#include "io/utf8.h"

namespace tputil {
namespace {

// With lstat a link whose target is gone still exists, so its name is kept instead of being
// searched for in another case.
bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  // The pointer closes the folder on every way out and does nothing for a null one. A folder that
  // cannot be opened gives an empty list, just as an empty folder does.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  // The order of readdir is unspecified. Sorting makes the choice repeatable when names differ
  // only in case: of "SALES.DBF" and "sales.dbf" the one in capitals comes first, and Resolve
  // takes it.
  std::sort(names.begin(), names.end());
  return names;
}

bool NamesAreUtf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset. The first one with a value decides alone: LC_ALL=C gives
    // false even when LANG names a UTF-8 locale.
    if (!value || !*value) continue;
    const std::string lower = AsciiLower(value);
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
  }
  return false;
}

// A part of a name typed in PC characters, as the system names it.
std::string SystemName(std::string_view pc_name) {
  if (!NamesAreUtf8()) return std::string(pc_name);
  std::string out;
  for (char byte : pc_name) {
    // Where char is signed, a byte such as 0x82 is negative and would pass the test for ASCII
    // below without this cast.
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      out += byte;
    } else {
      AppendUtf8(out, Cp437ToUnicode(code));
    }
  }
  return out;
}

// Splits "a/b/c" into the leading folder part ("a/b/") and the last name ("c").
std::pair<std::string, std::string> SplitLast(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  // The folder keeps its slash, so an entry's name can be appended to it directly.
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

std::string BaseName(std::string_view name) {
  const std::size_t last_separator = name.find_last_of(":\\/");
  // The search for the dot starts after the last separator. In "C:\my.dir\SALES.DBF" that is
  // position 10, so the dot at 5 is passed over, the one at 15 is found and "C:\my.dir\SALES" is
  // left.
  const std::size_t own_name = last_separator == std::string_view::npos ? 0 : last_separator + 1;
  return std::string(name.substr(0, name.find('.', own_name)));
}

bool HasFolder(std::string_view name) { return name.find_first_of(":\\/") != std::string_view::npos; }

std::string ToHostPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string PcName(std::string_view system_name) {
  if (!NamesAreUtf8()) return std::string(system_name);
  const std::optional<std::u32string> codes = DecodeUtf8(system_name);
  if (!codes) return std::string(system_name);
  std::string out;
  for (char32_t code : *codes) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else {
      // Different names on disk can show alike once characters turn into "?"; ResolvePath then
      // takes the first of them in sorted order.
      out += static_cast<char>(Cp437FromUnicode(code).value_or('?'));
    }
  }
  return out;
}

namespace {

std::string Resolve(std::string_view name, bool typed) {
  std::string path = ToHostPath(name);
  // A path that exists exactly as written wins over any variant in another case and needs no
  // folder listed.
  if (path.empty() || Exists(path)) return path;
  std::string resolved;
  std::size_t at = 0;
  if (path[0] == '/') {
    resolved = "/";
    at = 1;
  }
  // With "Data/SALES.DBF" on disk, "data/sales.dbf" first becomes "Data/", then that folder is
  // listed and gives the file. A trailing slash leads to one more round with an empty part, so the
  // slash is kept, as MatchingFiles needs.
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    const bool last = slash == std::string::npos;
    std::string part = path.substr(at, last ? std::string::npos : slash - at);
    if (!part.empty() && part != "." && part != ".." && !Exists(resolved + part)) {
      std::optional<std::string> found;
      for (const std::string& entry : Entries(resolved.empty() ? "." : resolved)) {
        if (SameIgnoringCase(typed ? PcName(entry) : entry, part)) {
          found = entry;
          break;
        }
      }
      // Once a folder is missing, the listings below it are empty, so the remaining parts are kept
      // as written too.
      part = found ? *found : typed ? SystemName(part) : part;
    }
    resolved += part;
    if (last) break;
    resolved += '/';
    at = slash + 1;
  }
  return resolved;
}

}  // namespace

std::string ResolvePath(std::string_view name) { return Resolve(name, true); }

std::string ResolveSystemPath(std::string_view name) { return Resolve(name, false); }

bool SameExistingFile(const std::string& name, const std::string& other) {
  struct stat first;
  struct stat second;
  if (name.empty() || other.empty()) return false;
  if (::stat(ResolvePath(name).c_str(), &first) != 0 || ::stat(ResolvePath(other).c_str(), &second) != 0) return false;
  // Inode numbers are unique only within one device, so both must agree.
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Iterative matching with one back-track point for the last "*".
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    // A "*" of the pattern is a wildcard even where the name has a "*" too.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameIgnoringCase(pattern.substr(p, 1), name.substr(n, 1)))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // The last "*" takes one more character and matching resumes after it. For "*.dbf" and
      // "a.b.dbf" the first dot matches, "b" against "d" fails, and the star grows until it holds
      // "a.b".
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so the pattern must be too, apart from trailing stars: "sales*" matches
  // "sales", but "*.*" does not match "README".
  return p == pattern.size();
}

std::vector<std::string> MatchingFiles(std::string_view pattern) {
  auto [folder, wildcard] = SplitLast(ToHostPath(pattern));
  std::string host_folder = folder.empty() ? "" : ResolvePath(folder);
  std::vector<std::string> names;
  for (const std::string& entry : Entries(host_folder.empty() ? "." : host_folder)) {
    std::string shown = PcName(entry);
    // The pattern is compared with the name as shown, while the folder test needs the name as it
    // is on disk.
    if (WildcardMatch(wildcard, shown) && !IsDirectory(host_folder + entry)) names.push_back(std::move(shown));
  }
  return names;
}

}  // namespace tputil
