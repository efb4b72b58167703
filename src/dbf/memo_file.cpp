#include "dbf/memo_file.h"

#include <dirent.h>

#include <cctype>
#include <memory>

#include "dbf/field_values.h"
#include "dbf/places.h"
#include "io/file_names.h"

namespace tputil {
namespace {

constexpr std::int64_t kMemoBlockSize = 512;
constexpr char kEndOfText = 0x1A;

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<MemoFile> MemoFile::Beside(const std::string& written) {
  const std::string database = ResolvePath(written);
  const auto slash = database.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : database.substr(0, slash + 1);
  const std::string own = slash == std::string::npos ? database : database.substr(slash + 1);
  const auto dot = own.find_last_of('.');
  const std::string wanted = (dot == std::string::npos ? own : own.substr(0, dot)) + ".DBT";

  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
  if (!listing) return nullptr;
  std::string found;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    // The name as written wins over one that differs only in letter case.
    if (name == wanted || (found.empty() && SameLetters(name, wanted))) found = name;
  }
  if (found.empty()) return nullptr;
  return std::make_unique<MemoFile>((slash == std::string::npos ? "" : folder) + found);
}

MemoFile::MemoFile(const std::string& name) : name_(name), file_(name, places::kOpenMemo) {}

std::optional<std::string> MemoFile::Text(std::string_view stored) {
  const std::string_view digits = Trimmed(stored);
  if (digits.empty()) return std::string();
  std::int64_t block = 0;
  for (char c : digits) {
    if (c < '0' || c > '9' || block > file_.size()) return std::nullopt;
    block = block * 10 + (c - '0');
  }
  // Block 0 is the file's own header.
  if (block == 0 || block * kMemoBlockSize >= file_.size()) return std::nullopt;
  std::string text;
  for (std::int64_t at = block * kMemoBlockSize;;) {
    const std::string_view span = file_.ReadSpan(at, 1 << 16, places::kReadMemo);
    const auto end = span.find(kEndOfText);
    text.append(span.substr(0, end));
    if (end != std::string_view::npos || span.empty()) break;
    at += static_cast<std::int64_t>(span.size());
  }
  return text;
}

std::optional<std::string> MemoFile::TextIn(MemoFile* memo, std::string_view stored) {
  if (Trimmed(stored).empty()) return std::string();
  return memo ? memo->Text(stored) : std::nullopt;
}

}  // namespace tputil
