// Sequential text files. Lines are written with CR LF and read with CR LF or
// LF; reading stops at a Ctrl+Z byte, the old end-of-file mark.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_names.h"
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

class BackgroundJob;

// An output text file: buffered, every write and close error detected.
class TextOutputFile : public TextChannel {
 public:
  TextOutputFile(const std::string& name, int place, NameLookup lookup = NameLookup::kPc);
  // Takes over an open descriptor, such as a copy of standard output;
  // `name` is what failures and name checks see.
  TextOutputFile(int fd, std::string name);
  ~TextOutputFile() override;
  TextOutputFile(const TextOutputFile&) = delete;
  TextOutputFile& operator=(const TextOutputFile&) = delete;

  // Bytes as they are, line ends included; the column is not tracked.
  // Inline, since the CSV writer calls it for every field of every record.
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
  // Marks the end of what is given so far (a record's line, say) with a
  // number (its record's): heldMark() tells the last mark the file holds.
  void Mark(std::int64_t mark) { marks_.push_back({given_ + static_cast<std::int64_t>(used_), mark}); }
  // Everything buffered goes to the file. A write that fails part way, on
  // a full disk say, leaves the file at the last whole line it took (a
  // regular file is cut back there), and held() and heldMark() say so.
  void Flush();
  // From now on a full buffer is written by a thread of its own while the
  // next one fills, for outputs of many megabytes: a write's failure, and
  // what held() and heldMark() say of it, come with the next Flush, or with
  // Close or any other call that goes to the file.
  void WriteBehind();
  // Flushes, then has the system keep the file's bytes on its disk, so that
  // a file renamed into place afterwards is whole even after a power loss.
  void Sync();
  // Flushes and closes; a failure of either is raised.
  void Close();

  const std::string& name() const { return name_; }

  // How many of the bytes given so far the file holds: all that went out,
  // or after a failed write those up to the last whole line. Bytes written
  // at an offset of their own (WriteAt) are not counted.
  std::int64_t held() const { return given_; }
  std::int64_t heldMark() const { return heldMark_; }
  // Whether a write has failed.
  bool failed() const { return failed_; }

  // For filling several stretches of a file at once (FileRegion): true for
  // a regular file, where bytes can be written at any offset.
  bool IsRegularFile() const;
  // Flushes, then the offset the next byte goes to.
  std::int64_t Position();
  // `bytes` at file offset `offset`, past the buffer and without moving the
  // offset the buffer writes at; a failure is raised as for Flush, with
  // `*written` (when given) the bytes that reached the file before it.
  void WriteAt(std::int64_t offset, std::string_view bytes, std::size_t* written = nullptr);
  // The same for `pieces` one after another from `offset` on, in as few
  // calls to the system as it takes.
  void WriteAt(std::int64_t offset, std::span<const std::string_view> pieces, std::size_t* written = nullptr);
  // Flushes, then the file ends at `size` and the next byte goes there.
  void CutAt(std::int64_t size);
  // Flushes, then the next byte goes to offset `offset`.
  void SeekTo(std::int64_t offset);

 static constexpr std::size_t kBufferSize = 1 << 20;

 protected:
  void WriteText(std::string_view text) override { WriteRaw(text); }
  void WriteLineEnd() override { WriteRaw("\r\n"); }

 private:
  void WriteRawSlow(std::string_view bytes);
  void WriteOut(const char* data, std::size_t size);
  void Took(const char* data, std::size_t size);
  void KeepWholeLines(const char* data, std::size_t landed);
  void Collect();   // the end of the write the thread has in hand, if any
  void FlushAll();  // Flush, then Collect

  int fd_ = -1;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::int64_t given_ = 0;      // to the file and held there
  std::int64_t openLine_ = 0;   // of those, the bytes after the last line end
  struct Marked {
    std::int64_t end;  // a count of bytes given
    std::int64_t mark;
  };
  std::vector<Marked> marks_;   // past given_
  std::int64_t heldMark_ = 0;
  bool failed_ = false;
  std::unique_ptr<BackgroundJob> behind_;
  std::unique_ptr<char[]> writing_;  // the bytes the thread writes, while it does
  std::size_t writingSize_ = 0;
  std::size_t writingLanded_ = 0;
  int writingError_ = 0;
  bool inHand_ = false;
};

}  // namespace tputil
