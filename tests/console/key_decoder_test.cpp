#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace tputil {
namespace {

using std::chrono::milliseconds;
using Source = KeyDecoder::Source;

std::vector<PcKey> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  for (char byte : bytes) decoder.Feed(byte);
  std::vector<PcKey> keys;
  while (auto key = decoder.Next(true)) keys.push_back(*key);
  return keys;
}

// The keys of bytes a terminal sent in one read, once the wait for the rest
// of a sequence is over.
std::vector<PcKey> DecodeTyped(std::string_view bytes) {
  KeyDecoder decoder(Source::kTerminal);
  decoder.Feed(bytes, milliseconds(1000));
  std::vector<PcKey> keys;
  while (auto key = decoder.Next(milliseconds(1000))) keys.push_back(*key);
  while (auto key = decoder.Next(milliseconds(1000) + KeyDecoder::kEscapeWait)) keys.push_back(*key);
  return keys;
}

TEST(KeyDecoder, TurnsInputIntoPcKeys) {
  struct Case {
    const char* bytes;
    std::vector<PcKey> keys;
  } cases[] = {
      {"a\r\nb\rc\n\n", {"a", "\r", "b", "\r", "c", "\r", "\r"}},  // a CR LF pair counts once
      {"x\x7f\x08", {"x", "\x08", "\x08"}},
      {"\x1bOP\x1bOQ", {ExtendedKey(59), ExtendedKey(60)}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {ExtendedKey(72), ExtendedKey(80), ExtendedKey(77), ExtendedKey(75)}},
      {"\x1b[H\x1b[F\x1b[5~\x1b[6~", {ExtendedKey(71), ExtendedKey(79), ExtendedKey(73), ExtendedKey(81)}},
      {"\x1b[2~\x1b[3~\x1b[21~", {ExtendedKey(82), ExtendedKey(83), ExtendedKey(68)}},
      {"\x1b", {"\x1b"}},
      {"\x1bx", {"\x1b", "x"}},
      {"\x1b\x1b[A", {"\x1b", ExtendedKey(72)}},
      {"\x1b[", {"\x1b", "["}},            // cut short by the end of input
      {"\x1b[99~z", {"z"}},                // a sequence of no key of ours types nothing
      {"\x1b[99999999999999~z", {"z"}},    // nor does one whose number has no end
      {"\x1b[4294967298~z", {"z"}},        // 2 (Insert) past 32 bits
      {"\x1bO2222222222P", {ExtendedKey(59)}},  // F1, whatever its parameter
      {"\xc3\xa9\xe2\x95\x94", {"\x82", "\xc9"}},  // UTF-8 to the PC character set
      {"\x82", {"\x82"}},                  // a byte that is not UTF-8 stands for itself
      {"\xe2\x95z", {"\xe2", "\x95", "z"}},
      {"\xc0\xaf", {"\xc0", "\xaf"}},          // and so do the bytes of an overlong form
      {"\xed\xa0\x80", {"\xed", "\xa0", "\x80"}},  // or of a surrogate
      {"\xc3z", {"\xc3", "z"}},
      {"\x05", {"\x05"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.bytes;
}

// What a terminal sends for a key, one read at a time.
TEST(KeyDecoder, TurnsWhatATerminalSendsIntoPcKeys) {
  struct Case {
    std::string_view bytes;
    std::vector<PcKey> keys;
  } cases[] = {
      {"a", {"a"}},
      {"\r", {"\r"}},
      {"\n", {"\r"}},
      {"\x1bOM", {"\r"}},  // the keypad's Enter
      {"\x1b", {"\x1b"}},
      {"\x08", {"\b"}},
      {"\x7f", {"\b"}},
      {"\x01", {"\x01"}},  // Ctrl+A
      {"\x1a", {"\x1a"}},
      {std::string_view("\0", 1), {}},   // Ctrl+Space
      {"\xc3\xa9", {"\x82"}},            // typed UTF-8 to the PC character set
      {"\xe2\x95\x94", {"\xc9"}},
      {"\xe2\x82\xac", {}},              // the euro sign: no PC glyph
      {"\x1bOs", {ExtendedKey(81)}},     // the keypad's PgDn in its application mode
      {"\x1b[<0;10;5M", {}},             // a mouse report
      {"\x1b[?1;2c", {}},                // a terminal's answer to a query
      {"\x1b[Z", {ExtendedKey(15)}},     // Shift+Tab
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeTyped(c.bytes), c.keys) << c.bytes;
}

// Every form terminals send the keys in gives the same key, from a terminal
// and from a script, and is taken whole: the "z" after it stays a "z".
TEST(KeyDecoder, EveryFormOfAKeyGivesThatKey) {
  struct Case {
    int scan;  // 0: a key of no use here, which types nothing
    std::vector<std::string_view> forms;
  } cases[] = {
      {71, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~", "\x1b[1;5H", "\x1b[1;2H", "\x1bOw", "\x1b[7^", "\x1b[7$"}},
      {79, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~", "\x1b[1;5F", "\x1bOq", "\x1b[8@"}},
      {82, {"\x1b[2~", "\x1b[2;5~", "\x1b[2$", "\x1b[2^"}},
      {83, {"\x1b[3~", "\x1b[3;2~", "\x1b[3;5~"}},
      {73, {"\x1b[5~", "\x1b[5;5~", "\x1bOy"}},
      {81, {"\x1b[6~", "\x1b[6;2~", "\x1bOs"}},
      {72, {"\x1b[A", "\x1bOA", "\x1b[1;5A", "\x1b[1;3A", "\x1b[a", "\x1bOa"}},
      {80, {"\x1b[B", "\x1bOB", "\x1b[1;2B", "\x1b[b", "\x1bOb"}},
      {77, {"\x1b[C", "\x1bOC", "\x1b[1;5C", "\x1b[c", "\x1bOc"}},
      {75, {"\x1b[D", "\x1bOD", "\x1b[1;5D", "\x1b[d", "\x1bOd"}},
      {59, {"\x1bOP", "\x1b[11~", "\x1b[[A", "\x1b[1;2P", "\x1bO2P", "\x1b[11;5~"}},
      {60, {"\x1bOQ", "\x1b[12~", "\x1b[[B", "\x1b[1;5Q"}},
      {61, {"\x1bOR", "\x1b[13~", "\x1b[[C"}},
      {62, {"\x1bOS", "\x1b[14~", "\x1b[[D"}},
      {63, {"\x1b[15~", "\x1b[[E", "\x1b[15;2~"}},
      {64, {"\x1b[17~"}},
      {65, {"\x1b[18~"}},
      {66, {"\x1b[19~"}},
      {67, {"\x1b[20~"}},
      {68, {"\x1b[21~", "\x1b[21;5~"}},
      {76, {"\x1b[E", "\x1bOE", "\x1b[G", "\x1bOu"}},  // the keypad's centre
      {0, {"\x1b[23~", "\x1b[24~", "\x1b[24;2~", "\x1b[[F", "\x1b[99~", "\x1bOX"}},  // F11, F12, ...
  };
  for (const Case& c : cases) {
    const std::vector<PcKey> expected =
        c.scan == 0 ? std::vector<PcKey>{"z"} : std::vector<PcKey>{ExtendedKey(c.scan), "z"};
    for (std::string_view form : c.forms) {
      const std::string bytes = std::string(form) + "z";
      EXPECT_EQ(DecodeTyped(bytes), expected) << "terminal " << bytes.substr(1);
      EXPECT_EQ(Decode(bytes), expected) << "script " << bytes.substr(1);
    }
  }
}

TEST(KeyDecoder, ALoneEscapeIsTheEscKeyOnceTheWaitIsOver) {
  KeyDecoder decoder(Source::kTerminal);
  decoder.Feed("\x1b", milliseconds(500));
  EXPECT_EQ(decoder.Deadline(), milliseconds(525));
  EXPECT_FALSE(decoder.Next(milliseconds(500)));
  EXPECT_FALSE(decoder.Next(milliseconds(524)));
  EXPECT_EQ(decoder.Next(milliseconds(525)), "\x1b");
  EXPECT_FALSE(decoder.Deadline());

  // Esc, then a key after the wait: two keys.
  decoder.Feed("\x1b", milliseconds(600));
  EXPECT_FALSE(decoder.Next(milliseconds(610)));
  EXPECT_EQ(decoder.Next(milliseconds(630)), "\x1b");
  decoder.Feed("x", milliseconds(630));
  EXPECT_EQ(decoder.Next(milliseconds(630)), "x");

  // The wait runs from the last byte that came: a sequence whose bytes come
  // apart, but each within the wait, is still its key.
  decoder.Feed("\x1b", milliseconds(700));
  decoder.Feed("[", milliseconds(720));
  EXPECT_FALSE(decoder.Next(milliseconds(744)));
  decoder.Feed("A", milliseconds(744));
  EXPECT_EQ(decoder.Next(milliseconds(744)), ExtendedKey(72));
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsIsOneKey) {
  struct Case {
    std::string_view bytes;
    PcKey key;
  } cases[] = {
      {"\x1b[A", ExtendedKey(72)}, {"\x1bOP", ExtendedKey(59)},   {"\x1b[15;2~", ExtendedKey(63)},
      {"\x1b[[B", ExtendedKey(60)}, {"\xe2\x95\x94", "\xc9"},     {"\x1b\x1b[6~", ExtendedKey(81)},
  };
  for (const Case& c : cases) {
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      KeyDecoder decoder(Source::kTerminal);
      decoder.Feed(c.bytes.substr(0, split), milliseconds(0));
      EXPECT_FALSE(decoder.Next(milliseconds(10))) << c.bytes.substr(1) << " split at " << split;
      decoder.Feed(c.bytes.substr(split), milliseconds(20));
      EXPECT_EQ(decoder.Next(milliseconds(20)), c.key) << c.bytes.substr(1) << " split at " << split;
      EXPECT_FALSE(decoder.Next(milliseconds(100)));
    }
  }
}

// An Escape that more came with at once and that starts no sequence is Alt
// with a key: with a character it types nothing, with a cursor or function
// key it is that key. From a script the same bytes are the Esc key and the
// key after it.
TEST(KeyDecoder, AltWithAKey) {
  struct Case {
    std::string_view bytes;
    std::vector<PcKey> typed;
    std::vector<PcKey> scripted;
  } cases[] = {
      {"\x1bx", {}, {"\x1b", "x"}},
      {"\x1bxy", {"y"}, {"\x1b", "x", "y"}},
      {"\x1b\r", {}, {"\x1b", "\r"}},
      {"\x1b\xc3\xa9", {}, {"\x1b", "\x82"}},
      {"\x1b\x1b[A", {ExtendedKey(72)}, {"\x1b", ExtendedKey(72)}},
      {"\x1b\x1b", {}, {"\x1b", "\x1b"}},
      {"\x1b[", {}, {"\x1b", "["}},  // Alt+[ (or a sequence cut short)
      {"\x1bO", {}, {"\x1b", "O"}},
      {"\x1b[1;5", {}, {"\x1b", "[", "1", ";", "5"}},
      {"\x1b[1\x01z", {"\x01", "z"}, {"\x1b", "[", "1", "\x01", "z"}},  // no sequence goes on with a control
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeTyped(c.bytes), c.typed) << c.bytes.substr(1);
    EXPECT_EQ(Decode(c.bytes), c.scripted) << c.bytes.substr(1);
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  KeyDecoder decoder;
  decoder.Feed('\x1b');
  EXPECT_FALSE(decoder.Next(false));
  decoder.Feed('[');
  EXPECT_FALSE(decoder.Next(false));
  decoder.Feed('A');
  EXPECT_EQ(decoder.Next(false), ExtendedKey(72));
  decoder.Feed('\xe2');
  EXPECT_FALSE(decoder.Next(false));
  decoder.Feed('\x95');
  EXPECT_FALSE(decoder.Next(false));
  decoder.Feed('\x94');
  EXPECT_EQ(decoder.Next(false), CharacterKey('\xc9'));
}

}  // namespace
}  // namespace tputil
