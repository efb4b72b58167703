// File names as the user writes them: "\" and "/" both separate folders, and
// letter case does not matter (SALES.DBF, sales.dbf and Sales.Dbf are one
// name), while the file system underneath is case-sensitive.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tputil {

// `name` up to, not including, the first "." of the file's own name, the part
// after its last "\", "/" or drive ":"; the whole name when that part has no
// ".". The folders keep their dots: ".\data\SALES.DBF" gives ".\data\SALES".
std::string BaseName(std::string_view name);

// "\" becomes "/".
std::string ToHostPath(std::string_view name);

// The host path of `name`: where a folder or the file does not exist exactly,
// an entry of the same name in another letter case is taken instead; parts
// that exist in no case are kept as written, so a new file gets its name as
// typed.
std::string ResolvePath(std::string_view name);

// True when both names lead to one existing file, whatever the letter case,
// the "\" or "/" and the links on the way.
bool SameExistingFile(const std::string& name, const std::string& other);

// Whether `name` matches the wildcard `pattern` ("*" any run, "?" any one
// character), regardless of letter case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The names of the files matching `pattern` (which may begin with folders),
// sorted; folders themselves are not listed.
std::vector<std::string> MatchingFiles(std::string_view pattern);

}  // namespace tputil
