#include "console/key_decoder.h"

#include "io/cp437.h"
#include "io/utf8.h"

namespace tputil {
namespace {

constexpr int kNoKeyNumber = 1000;
constexpr int kShiftTab = 15;
constexpr int kKeypadCentre = 76;

// The final byte of "ESC [ x" and "ESC O x" alike. The lower-case arrows
// are one terminal's arrows with Shift or Ctrl held.
std::optional<int> LetterKey(unsigned char final) {
  switch (final) {
    case 'A': case 'a': return keys::kUp;
    case 'B': case 'b': return keys::kDown;
    case 'C': case 'c': return keys::kRight;
    case 'D': case 'd': return keys::kLeft;
    case 'H': return keys::kHome;
    case 'F': return keys::kEnd;
    case 'E': return kKeypadCentre;
    case 'P': return keys::kF1;
    case 'Q': return keys::kF1 + 1;
    case 'R': return keys::kF1 + 2;
    case 'S': return keys::kF1 + 3;
    default: return std::nullopt;
  }
}

// The number of "ESC [ n ~". F11 and F12 (23 and 24) have no PC code here.
std::optional<int> NumberKey(int number) {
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

// "ESC [ ...". The first parameter is the key; a second one, the modifier
// (Shift, Alt, Ctrl), is ignored, as is the modifier some terminals put in
// the final byte instead of "~" ("^", "$", "@").
std::optional<PcKey> CsiKey(unsigned char final, bool has_number, int number) {
  std::optional<int> scan;
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (has_number) scan = NumberKey(number);
  } else if (final == 'G') {
    scan = kKeypadCentre;  // the Linux console's
  } else if (final == 'Z') {
    scan = kShiftTab;
  } else {
    scan = LetterKey(final);
  }
  if (!scan) return std::nullopt;
  return ExtendedKey(*scan);
}

// "ESC O x": the cursor keys in the terminal's application mode, F1-F4, and
// the keypad's Enter and corner and centre keys, which stand for the cursor
// keys printed on them.
std::optional<PcKey> Ss3Key(unsigned char final) {
  std::optional<int> scan;
  switch (final) {
    case 'M': return CharacterKey(keys::kEnter);
    case 'w': scan = keys::kHome; break;
    case 'y': scan = keys::kPageUp; break;
    case 'u': scan = kKeypadCentre; break;
    case 'q': scan = keys::kEnd; break;
    case 's': scan = keys::kPageDown; break;
    default: scan = LetterKey(final);
  }
  if (!scan) return std::nullopt;
  return ExtendedKey(*scan);
}

bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
bool IsFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, Milliseconds now) {
  for (char byte : bytes) Feed(byte);
  last_fed_ = now;
}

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

std::optional<PcKey> KeyDecoder::Next(bool no_more_input) { return Decode(no_more_input); }

std::optional<PcKey> KeyDecoder::Next(Milliseconds now) { return Decode(now - last_fed_ >= kEscapeWait); }

std::optional<KeyDecoder::Milliseconds> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return last_fed_ + kEscapeWait;
}

std::optional<PcKey> KeyDecoder::Decode(bool complete) {
  while (!pending_.empty()) {
    if (pending_.front() == '\n' && last_was_cr_) {
      last_was_cr_ = false;
      pending_.pop_front();
      continue;
    }
    Parsed parsed = Parse(0, complete);
    if (parsed.kind == Parsed::kIncomplete) return std::nullopt;
    last_was_cr_ = pending_.front() == '\r';
    Drop(parsed.length);
    if (parsed.kind == Parsed::kKey) return parsed.key;
  }
  return std::nullopt;
}

KeyDecoder::Parsed KeyDecoder::Parse(std::size_t at, bool complete) const {
  if (at >= pending_.size()) return {};
  const unsigned char byte = pending_[at];
  if (byte == 27) return ParseEscape(at, complete);
  if (byte >= 0x80) return ParseUtf8(at, complete);
  if (byte == '\r' || byte == '\n') return {Parsed::kKey, 1, CharacterKey(keys::kEnter)};
  // Backspace comes as BS or DEL depending on the terminal's settings.
  if (byte == 127) return {Parsed::kKey, 1, CharacterKey(keys::kBackspace)};
  // A terminal sends NUL for Ctrl+Space, which has no PC character.
  if (byte == 0 && source_ == Source::kTerminal) return {Parsed::kNothing, 1, {}};
  return {Parsed::kKey, 1, CharacterKey(static_cast<char>(byte))};
}

KeyDecoder::Parsed KeyDecoder::ParseEscape(std::size_t at, bool complete) const {
  const bool terminal = source_ == Source::kTerminal;
  Parsed escape_alone{Parsed::kKey, 1, CharacterKey(keys::kEscape)};
  if (at + 1 >= pending_.size()) return complete ? escape_alone : Parsed{};
  const unsigned char kind = pending_[at + 1];
  if (kind == '[' || kind == 'O') {
    Parsed sequence = ParseSequence(at);
    if (sequence.kind != Parsed::kIncomplete || !complete) return sequence;
    // Cut short: from a script the Esc key and the bytes after it; from a
    // terminal, Alt with "[" or "O", and whatever came with it.
    if (!terminal) return escape_alone;
    return {Parsed::kNothing, pending_.size() - at, {}};
  }
  if (!terminal) return escape_alone;
  // Alt puts an Escape before the key's own bytes. Alt with a character has
  // no use here; with a cursor or function key it is the key, as the
  // modifier parameter of a sequence is.
  Parsed key = Parse(at + 1, complete);
  if (key.kind == Parsed::kIncomplete) return key;
  if (key.kind == Parsed::kKey && IsExtended(key.key)) return {Parsed::kKey, key.length + 1, key.key};
  return {Parsed::kNothing, key.length + 1, {}};
}

// A sequence that cannot go on stops before the byte that breaks it: from a
// script the Escape is then the Esc key, from a terminal what came is dropped.
KeyDecoder::Parsed KeyDecoder::ParseSequence(std::size_t at) const {
  const bool terminal = source_ == Source::kTerminal;
  const unsigned char kind = pending_[at + 1];
  auto broken = [&](std::size_t end) {
    if (!terminal) return Parsed{Parsed::kKey, 1, CharacterKey(keys::kEscape)};
    return Parsed{Parsed::kNothing, end - at, {}};
  };
  std::size_t i = at + 2;
  // The Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E".
  if (kind == '[' && i < pending_.size() && pending_[i] == '[') {
    if (i + 1 >= pending_.size()) return Parsed{};
    const unsigned char final = pending_[i + 1];
    if (final >= 'A' && final <= 'E') return {Parsed::kKey, 4, ExtendedKey(keys::kF1 + (final - 'A'))};
    if (IsFinal(final)) return {Parsed::kNothing, 4, {}};
    return broken(i + 1);
  }
  int number = 0;
  bool has_number = false;
  bool first_done = false;
  bool unusual = false;  // private parameters or intermediate bytes: no key's
  for (; i < pending_.size(); ++i) {
    const unsigned char byte = pending_[i];
    if (IsDigit(byte)) {
      // No key has a number past 99; a longer one is kept from growing
      // without end, so it stays no key.
      if (!first_done && number < kNoKeyNumber) number = number * 10 + (byte - '0');
      has_number = has_number || !first_done;
    } else if (byte == ';' || byte == ':') {
      first_done = true;
    } else if (byte >= '<' && byte <= '?') {
      unusual = true;
      first_done = true;
    } else {
      break;
    }
  }
  for (; i < pending_.size() && IsIntermediate(pending_[i]); ++i) {
    // One terminal ends the sequence of a key with Shift held in "$".
    if (pending_[i] == '$' && kind == '[' && has_number && !unusual) break;
    unusual = true;
  }
  if (i >= pending_.size()) return Parsed{};
  const unsigned char final = pending_[i];
  if (!IsFinal(final) && final != '$') return broken(i);
  std::optional<PcKey> key;
  if (!unusual) key = kind == '[' ? CsiKey(final, has_number, number) : Ss3Key(final);
  // A whole sequence of a key this program has no use for types nothing.
  if (!key) return {Parsed::kNothing, i + 1 - at, {}};
  return {Parsed::kKey, i + 1 - at, *key};
}

KeyDecoder::Parsed KeyDecoder::ParseUtf8(std::size_t at, bool complete) const {
  // At most the four bytes of the longest sequence are looked at.
  char front[4];
  std::size_t count = 0;
  for (; count < sizeof front && at + count < pending_.size(); ++count) {
    front[count] = static_cast<char>(pending_[at + count]);
  }
  const Utf8Character character = DecodeUtf8Character(std::string_view(front, count));
  if (character.kind == Utf8Character::Kind::kIncomplete && !complete) return {};
  if (character.kind == Utf8Character::Kind::kWhole) {
    if (auto byte = Cp437FromUnicode(character.code)) {
      return {Parsed::kKey, character.length, CharacterKey(static_cast<char>(*byte))};
    }
    return {Parsed::kNothing, character.length, {}};  // a character the PC cannot show types nothing
  }
  // Not UTF-8: the byte itself, taken as a byte of the PC character set.
  return {Parsed::kKey, 1, CharacterKey(static_cast<char>(pending_[at]))};
}

}  // namespace tputil
