#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace tputil {
namespace {

std::vector<PcKey> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  for (char byte : bytes) decoder.Feed(byte);
  std::vector<PcKey> keys;
  while (auto key = decoder.Next(true)) keys.push_back(*key);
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
      {"\x1b[99~z", {"z"}},                // a sequence of no key of ours types nothing
      {"\x1b[99999999999999~z", {"z"}},    // nor does one whose number has no end
      {"\x1b[4294967298~z", {"z"}},        // 2 (Insert) past 32 bits
      {"\x1bO2222222222P", {ExtendedKey(59)}},  // F1, whatever its parameter
      {"\xc3\xa9\xe2\x95\x94", {"\x82", "\xc9"}},  // UTF-8 to the PC character set
      {"\x82", {"\x82"}},                  // a byte that is not UTF-8 stands for itself
      {"\xc0\xaf", {"\xc0", "\xaf"}},          // and so do the bytes of an overlong form
      {"\xed\xa0\x80", {"\xed", "\xa0", "\x80"}},  // or of a surrogate
      {"\xc3z", {"\xc3", "z"}},
      {"\x05", {"\x05"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.bytes;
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
