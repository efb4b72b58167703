// The memo file beside a database: dBase III keeps a memo field's text in
// NAME.DBT in blocks of 512 bytes; the field holds the number of the block
// the text begins in, and the text runs to the first 0x1A byte.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/block_file.h"

namespace tputil {

class MemoFile {
 public:
  // The .DBT beside `database`, in any letter case; none when there is no
  // such file.
  static std::unique_ptr<MemoFile> Beside(const std::string& database);

  explicit MemoFile(const std::string& name);

  const std::string& name() const { return name_; }

  // The text of the memo whose block number `stored` holds: empty for a
  // blank field; nothing for a block number that is no number or lies past
  // the end of the file.
  std::optional<std::string> Text(std::string_view stored);

  // The same from `memo`, which may be none: a memo then is missing unless
  // the field is blank.
  static std::optional<std::string> TextIn(MemoFile* memo, std::string_view stored);

 private:
  std::string name_;
  BlockFile file_;
};

}  // namespace tputil
