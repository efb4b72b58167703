#include "console/key_decoder.h"

#include "io/cp437.h"
#include "io/utf8.h"

namespace tputil {
namespace {

constexpr int kNoKeyNumber = 1000;

// The final byte of "ESC [ x" and "ESC O x" sequences.
std::optional<int> LetterKey(unsigned char final) {
  switch (final) {
    case 'A': return keys::kUp;
    case 'B': return keys::kDown;
    case 'C': return keys::kRight;
    case 'D': return keys::kLeft;
    case 'H': return keys::kHome;
    case 'F': return keys::kEnd;
    case 'P': return keys::kF1;
    case 'Q': return keys::kF1 + 1;
    case 'R': return keys::kF1 + 2;
    case 'S': return keys::kF1 + 3;
    default: return std::nullopt;
  }
}

// The number of "ESC [ n ~" sequences.
std::optional<int> TildeKey(int number) {
  switch (number) {
    case 1: case 7: return keys::kHome;
    case 2: return keys::kInsert;
    case 3: return keys::kDelete;
    case 4: case 8: return keys::kEnd;
    case 5: return keys::kPageUp;
    case 6: return keys::kPageDown;
    case 11: case 12: case 13: case 14: return keys::kF1 + (number - 11);
    case 15: return keys::kF1 + 4;
    case 17: case 18: case 19: case 20: case 21: return keys::kF1 + 5 + (number - 17);
    default: return std::nullopt;
  }
}

}  // namespace

void KeyDecoder::Drop(std::size_t count) {
  for (std::size_t i = 0; i < count && !pending_.empty(); ++i) pending_.pop_front();
}

std::size_t KeyDecoder::Unused() const {
  if (last_was_cr_ && !pending_.empty() && pending_.front() == '\n') return pending_.size() - 1;
  return pending_.size();
}

void KeyDecoder::Clear() {
  pending_.clear();
  last_was_cr_ = false;
}

std::optional<PcKey> KeyDecoder::Next(bool no_more_input) {
  while (!pending_.empty()) {
    const unsigned char byte = pending_.front();
    if (byte == '\n' && last_was_cr_) {
      last_was_cr_ = false;
      pending_.pop_front();
      continue;
    }
    last_was_cr_ = byte == '\r';
    if (byte == 27) return Escape(no_more_input);
    if (byte >= 0x80) return Utf8(no_more_input);
    pending_.pop_front();
    if (byte == '\r' || byte == '\n') return CharacterKey(keys::kEnter);
    if (byte == 127) return CharacterKey(keys::kBackspace);
    return CharacterKey(static_cast<char>(byte));
  }
  return std::nullopt;
}

std::optional<PcKey> KeyDecoder::Escape(bool no_more_input) {
  auto escape_alone = [this] {
    pending_.pop_front();
    return CharacterKey(keys::kEscape);
  };
  if (pending_.size() < 2) {
    if (no_more_input) return escape_alone();
    return std::nullopt;
  }
  const unsigned char kind = pending_[1];
  if (kind != '[' && kind != 'O') return escape_alone();
  // Parameters (digits and ";") up to a final byte.
  std::size_t at = 2;
  int number = 0;
  bool has_number = false;
  while (at < pending_.size() && ((pending_[at] >= '0' && pending_[at] <= '9') || pending_[at] == ';')) {
    if (pending_[at] == ';') break;
    // No key has a number past 99; a longer one is kept from growing
    // without end, so it stays no key.
    if (number < kNoKeyNumber) number = number * 10 + (pending_[at] - '0');
    has_number = true;
    ++at;
  }
  while (at < pending_.size() && ((pending_[at] >= '0' && pending_[at] <= '9') || pending_[at] == ';')) ++at;
  if (at >= pending_.size()) {
    if (no_more_input) return escape_alone();
    return std::nullopt;
  }
  const unsigned char final = pending_[at];
  std::optional<int> scan = final == '~' && has_number ? TildeKey(number) : LetterKey(final);
  if (!scan) {
    // A whole sequence of a key this program has no use for types nothing.
    if (final >= 0x40 && final <= 0x7E) {
      Drop(at + 1);
      return Next(no_more_input);
    }
    return escape_alone();
  }
  Drop(at + 1);
  return ExtendedKey(*scan);
}

std::optional<PcKey> KeyDecoder::Utf8(bool no_more_input) {
  // At most the four bytes of the longest sequence are looked at.
  char front[4];
  std::size_t count = 0;
  for (; count < sizeof front && count < pending_.size(); ++count) front[count] = static_cast<char>(pending_[count]);
  const Utf8Character character = DecodeUtf8Character(std::string_view(front, count));
  if (character.kind == Utf8Character::Kind::kIncomplete && !no_more_input) return std::nullopt;
  if (character.kind == Utf8Character::Kind::kWhole) {
    Drop(character.length);
    if (auto byte = Cp437FromUnicode(character.code)) return CharacterKey(static_cast<char>(*byte));
    return Next(no_more_input);  // a character the PC cannot show types nothing
  }
  // Not UTF-8: the byte itself, taken as a byte of the PC character set.
  const unsigned char lead = pending_.front();
  pending_.pop_front();
  return CharacterKey(static_cast<char>(lead));
}

}  // namespace tputil
