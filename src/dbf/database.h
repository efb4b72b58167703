// The open database as the rest of the program sees it: the facts of its
// header, its field table and the record last read. The reader fills these;
// what to show of them is each feature's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tputil {

struct DatabaseState {
  std::string fileName;  // as opened, with any folder and extension
  std::string baseName;  // fileName up to the first "." of the file's own name (BaseName)
  bool isOpen = false;
  // Header bytes 4-7, unsigned: read as 16 bits, every record past the
  // 32,767th of a larger file would be lost.
  std::int64_t recordCount = 0;
  std::int64_t headerLength = 0;       // header bytes 8-9: where the first record begins
  std::int64_t headerRecordWidth = 0;  // header bytes 10-11: a record's length as the header states it
  unsigned char languageDriver = 0;    // header byte 29: the code page of the text, 0 where not said
  int fieldCount = 0;
  std::int64_t estimatedFileLength = 0;  // recordCount * headerRecordWidth + headerLength + 1
  std::int64_t recordWidth = 0;          // 1 + the sum of the field widths
  std::int64_t readBase = 0;             // record n is read from (n - 1) * recordWidth + readBase
  unsigned char version = 0;             // header byte 0: which form of the family wrote the file
};

struct FieldEntry {
  std::string name;  // at most 10 characters; 32 in the level-7 form
  char type = ' ';   // the type letter exactly as stored
  int width = 0;
  int decimals = 0;
  std::int64_t start = 0;  // column of the field's first character in the record body, from 1
  unsigned flags = 0;      // Visual FoxPro's field flags (dbf_layout::field_flag); 0 in the other forms
};

// Entries in descriptor order; field k of the user's numbering is entry k - 1.
using FieldTable = std::vector<FieldEntry>;

struct CurrentRecord {
  std::int64_t number = 0;
  std::string text;  // the record as stored: the deletion flag, then the data
  bool deleted = false;

  // The data without the deletion flag.
  std::string_view body() const { return std::string_view(text).substr(text.empty() ? 0 : 1); }
  // Field `field` cut from the body by its start and width.
  std::string_view Field(const FieldEntry& field) const {
    return body().substr(static_cast<std::size_t>(field.start - 1), static_cast<std::size_t>(field.width));
  }
};

// Everything that belongs to the open database.
struct Database {
  DatabaseState state;
  FieldTable fields;
  CurrentRecord record;
};

}  // namespace tputil
