// charset_test.cpp -- the decoder of text beyond ASCII: UTF-8 and code page
// 437 bytes in, printer bytes out, with what became "?".
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace {

struct Result {
  std::string bytes;
  std::u32string missing;
  bool malformed = false;  // some sequence was malformed
};

Result decode(const std::string& in, Charset cs) {
  TextDecoder dec;
  dec.start(cs);
  Result r;
  auto take = [&r](const DecodedChar& d) {
    for (int k = 0; k < d.count; k++) r.bytes += static_cast<char>(d.bytes[k]);
    if (d.missing) r.missing += d.missing;
    if (d.malformed) r.malformed = true;
  };
  for (char c : in) take(dec.feed(static_cast<unsigned char>(c)));
  take(dec.finish());
  return r;
}

TEST(Charset, EveryPrinterCharacterHasItsByte) {
  for (int b = 128; b < 256; b++) {
    const char32_t c = cp437::UPPER_HALF[b - 128];
    EXPECT_EQ(printer_byte(c), b) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_EQ(printer_byte(U'A'), 'A');
  EXPECT_EQ(printer_byte(0x20AC), 0);  // the euro sign
  EXPECT_EQ(printer_byte(0x263A), 0);  // a glyph of a control byte is no printer character
}

TEST(Charset, Utf8Cases) {
  struct Case {
    const char* in;
    const char* out;
    const char32_t* missing;
    bool malformed;
  };
  const Case cases[] = {
      {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\x81\xE1" "e", U"", false},
      {"\xE2\x96\x88\xCF\x80", "\xDB\xE3", U"", false},             // block, pi
      {"\xC2\xA0", "\xFF", U"", false},                             // no-break space
      {"5 \xE2\x82\xAC", "5 ?", U"\u20AC", false},
      {"\xF0\x9F\x98\x80!", "?!", U"\U0001F600", false},
      {"\xEF\xBB\xBF" "a\xEF\xBB\xBF", "a?", U"\uFEFF", false},     // only the first mark goes
      {"\xC3(", "?(", U"", true},                                  // cut by an ASCII byte
      {"\xC3\xC3\xA4", "?\x84", U"", true},                        // cut by a lead byte
      {"\xA4\xFF", "??", U"", true},                               // no lead byte
      {"\xC0\xAF", "??", U"", true},                               // overlong
      {"\xED\xA0\x80", "???", U"", true},                          // surrogate
      {"\xF4\x90\x80\x80", "????", U"", true},                     // beyond U+10FFFF
      {"end \xE2\x82", "end ?", U"", true},                        // cut by the end
  };
  for (const Case& c : cases) {
    Result r = decode(c.in, Charset::Utf8);
    EXPECT_EQ(r.bytes, c.out) << c.in;
    EXPECT_EQ(r.missing, c.missing) << c.in;
    EXPECT_EQ(r.malformed, c.malformed) << c.in;
  }
}

TEST(Charset, CodePageBytesAreTheirOwnCharacters) {
  std::string all;
  for (int b = 1; b < 256; b++) all += static_cast<char>(b);
  Result r = decode("\xEF\xBB\xBF" + all, Charset::Cp437);
  EXPECT_EQ(r.bytes, "\xEF\xBB\xBF" + all);
  EXPECT_FALSE(r.malformed);
}

TEST(Charset, LooksUtf8) {
  const unsigned char good[] = "\xC3\xBC" "ber";
  const unsigned char latin[] = "\xFC" "ber";
  const unsigned char cut[] = "ab \xE2\x82";
  EXPECT_TRUE(looks_utf8(good, 5, true));
  EXPECT_FALSE(looks_utf8(latin, 4, true));
  EXPECT_FALSE(looks_utf8(cut, 5, true));
  EXPECT_TRUE(looks_utf8(cut, 5, false));  // the line goes on past the bytes seen
  EXPECT_FALSE(looks_utf8(good + 2, 3, true));  // nothing above 127
}

}  // namespace
