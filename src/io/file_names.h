// File names as the user writes them: "\" and "/" both separate folders,
// letter case does not matter (SALES.DBF, sales.dbf and Sales.Dbf are one
// name), while the file system underneath is case-sensitive. The user writes
// names in the PC character set; under a UTF-8 locale (the first of LC_ALL,
// LC_CTYPE and LANG that is set says) the system's names are UTF-8, and
// names are converted here, where they meet the file system. A name on disk
// that is not UTF-8, and every name under another locale, is taken byte for
// byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tputil {

// `name` up to, not including, the first "." of the file's own name, the part
// after its last "\", "/" or drive ":"; the whole name when that part has no
// ".". The folders keep their dots: ".\data\SALES.DBF" gives ".\data\SALES".
std::string BaseName(std::string_view name);

// True when `name` carries its own folder or drive (a "\", "/" or ":"), so
// that no default path goes in front of it.
bool HasFolder(std::string_view name);

// "\" becomes "/".
std::string ToHostPath(std::string_view name);

// The host path of `name`, written in PC characters: where a folder or the
// file does not exist exactly, the entry that shows as the same name, in any
// letter case, is taken instead; parts that exist in no case are kept as
// written, turned into UTF-8 under a UTF-8 locale, so a new file gets its
// name as typed.
std::string ResolvePath(std::string_view name);

// How a file's name meets the file system: as the menu's user writes it,
// through ResolvePath, or exactly as given, as a command line gives it.
enum class NameLookup { kPc, kExact };

// The same for a name the system gave, such as one from the environment,
// which is in the system's own encoding already.
std::string ResolveSystemPath(std::string_view name);

// A name on disk as the PC shows it: under a UTF-8 locale, a valid UTF-8
// name in PC characters, "?" for each character the PC set lacks; any other
// name as it is.
std::string PcName(std::string_view system_name);

// True when both names lead to one existing file, whatever the letter case,
// the "\" or "/" and the links on the way.
bool SameExistingFile(const std::string& name, const std::string& other);

// Whether `name` matches the wildcard `pattern` ("*" any run, "?" any one
// character), regardless of letter case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The names of the files matching `pattern` (which may begin with folders),
// sorted, as the PC shows them; folders themselves are not listed.
std::vector<std::string> MatchingFiles(std::string_view pattern);

}  // namespace tputil
