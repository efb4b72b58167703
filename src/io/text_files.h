// Sequential text files. Lines are written with CR LF and read with CR LF or
// LF; reading stops at a Ctrl+Z byte, the old end-of-file mark.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/text_channel.h"

namespace tputil {

class TextInputFile {
 public:
  // Opens for reading; failures carry `place`.
  TextInputFile(const std::string& name, int place);
  ~TextInputFile();
  TextInputFile(const TextInputFile&) = delete;
  TextInputFile& operator=(const TextInputFile&) = delete;

  bool AtEnd();
  // The longest text a line or an item gives; the rest of a longer line is
  // the next line. A name linked to an endless device (/dev/zero) would
  // otherwise be read until memory runs out.
  static constexpr std::size_t kMaxLineLength = 32767;

  // The next line without its line end; past the end, an input-past-end failure.
  std::string ReadLine(int place);
  // The next item as a whole-number field is read: leading blanks and line
  // ends skipped, the item ending at a blank, a comma or a line end.
  std::string ReadItem(int place);

 private:
  bool Fill();
  int Peek();
  int Next();

  int fd_ = -1;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t at_ = 0;
  std::size_t size_ = 0;
  bool ended_ = false;
};

// An output text file: buffered, every write and close error detected.
class TextOutputFile : public TextChannel {
 public:
  TextOutputFile(const std::string& name, int place);
  // Takes over an open descriptor, such as a copy of standard output;
  // `name` is what failures and name checks see.
  TextOutputFile(int fd, std::string name);
  ~TextOutputFile() override;
  TextOutputFile(const TextOutputFile&) = delete;
  TextOutputFile& operator=(const TextOutputFile&) = delete;

  // Bytes as they are, line ends included; the column is not tracked.
  // Inline, since the report's file lines and the export's records read one
  // at a time call it for every record.
  void WriteRaw(std::string_view bytes) {
    if (bytes.size() <= kBufferSize - used_) {
      std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      WriteRawSlow(bytes);
    }
  }
  // Room for `size` bytes (at most kBufferSize) at the end of the buffer,
  // flushing first when it lacks them, for a caller that fills them itself;
  // Commit then takes the ones filled. The column is not tracked.
  char* Reserve(std::size_t size) {
    if (size > kBufferSize - used_) Flush();
    return buffer_.get() + used_;
  }
  void Commit(std::size_t size) { used_ += size; }
  // Everything buffered goes to the file.
  void Flush();
  // Flushes and closes; a failure of either is raised.
  void Close();

  const std::string& name() const { return name_; }

 static constexpr std::size_t kBufferSize = 1 << 20;

 protected:
  void WriteText(std::string_view text) override { WriteRaw(text); }
  void WriteLineEnd() override { WriteRaw("\r\n"); }

 private:
  void WriteRawSlow(std::string_view bytes);
  void WriteOut(const char* data, std::size_t size);

  int fd_ = -1;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace tputil
