// The forms of the dBase family, told apart by the header's first byte: what
// a version byte is called, whether the family reader reads it, how its
// header is laid out and which memo file goes with it.
#pragma once

#include <string>

namespace tputil {

// How the header and the field descriptors are laid out.
enum class HeaderForm {
  kPlain,   // 32-byte descriptors after the first block
  kLevel7,  // a language-driver name, then 48-byte descriptors
  kVisual,  // 32-byte descriptors with offsets and flags, then a 263-byte backlink
};

// How the memo file beside the database keeps its texts.
enum class MemoLayout {
  kNone,       // the form has no memo file
  kDbtLevel3,  // .DBT, 512-byte blocks, a text ended by 0x1A
  kDbtLevel4,  // .DBT, the block size in its header, each memo headed by a mark and its length
  kFpt,        // .FPT, big-endian numbers, each memo headed by its type and length
};

struct VersionFacts {
  const char* family = nullptr;  // "dBase III", "Visual FoxPro"; nullptr for a byte no form uses
  bool read = false;             // whether the family reader reads the form
  HeaderForm form = HeaderForm::kPlain;
  MemoLayout memo = MemoLayout::kNone;
};

VersionFacts FactsOfVersion(unsigned char version);

// "dBase II (version byte 0x02)", "unknown (first byte 0x50)".
std::string VersionName(unsigned char version);

// "a dBase II file (version byte 0x02)", "no dBase file (first byte 0x50)":
// what the file is, as a refusal names it.
std::string VersionDescription(unsigned char version);

}  // namespace tputil
