// width_test.cpp -- strln4: widths and extents of text in the control-function
// notation, and the report and byte-length measure of malformed strings.
#include <gtest/gtest.h>

#include <string>

#include "driver/engine.h"
#include "format/format.h"
#include "start_state.h"

namespace {

struct WidthCase {
  const char* text;
  int inword;
  int width;
  bool malformed;
};

// The width of s in the run of the engine made for the test.
int16_t measure(const char* s, int inword) {
  return test_engine().filler.strln4(s, inword, -1, ' ', 1);
}

}  // namespace

TEST(Width, ControlFunctionNotation) {
  const WidthCase cases[] = {
      {"abc", 1, 3, false},
      {"a^Hb", 1, 1, false},                // backspace over the letter
      {"^(___^)abc", 1, 3, false},          // save, underscores, restore, text
      {"^[ab^]^{c^}xyz", 1, 3, false},      // the other two save slots
      {"^Bbold^b^Uu^u^Dd^d^Xx^x", 1, 7, false},  // print modes take no room
      {"a^+b^-", 1, 2, false},              // raised and lowered back
      {"~ab", 1, 2, false},                 // the flag has no width
      {"#", 1, 1, false},                   // no page number: one column
      {"ab \n", 0, 4, false},               // line mode counts blanks and newline
      {"a\tb", 0, 3, false},
      {"abc^H", 1, 5, true},                // ends left of the furthest column
      {"a^+b", 1, 4, true},                 // raise not undone
      {"^Ha", 1, 3, true},                  // backspace at column 0
      {"^)abc", 1, 5, true},                // restore without its save
      {"a b", 1, 3, true},                  // blank in a word
      {"a\001b", 1, 3, true},               // control character in a word
      {"a\tb", 1, 3, true},
      {"~ a", 0, 3, true},                  // flag before a blank
      {"~^a", 1, 3, true},                  // flag before the other flag
      {"a~", 1, 2, true},                   // flag at the end
      {"^~a", 1, 3, true},                  // code character is the translation flag
      {"ab^", 1, 3, true},                  // code cut off by the end
      {"^Qa", 1, 3, true},                  // code letter without a definition
  };
  for (const WidthCase& c : cases) {
    FreshEngine e;
    testing::internal::CaptureStderr();
    int16_t w = measure(c.text, c.inword);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(w, c.width) << c.text;
    if (c.malformed)
      EXPECT_EQ(err, std::string("STRLN4:<") + c.text + "> is illegally formed\n") << c.text;
    else
      EXPECT_EQ(err, "") << c.text;
  }
}

TEST(Width, RestoreWithoutSaveNeedsTheColumnsBack) {
  FreshEngine e;
  // The restore sends the column to -255; 255 more letters bring it to 0.
  std::string s = "^)" + std::string(255, 'a');
  testing::internal::CaptureStderr();
  EXPECT_EQ(measure(s.c_str(), 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Width, DefinedControlCodesTakeNoRoom) {
  FreshEngine e;
  static char rec[1] = {0};
  e->printer.define_code('^', 'Q', rec);
  EXPECT_EQ(measure("^Qab", 1), 2);
  // A code defined for a letter of the built-in set keeps the built-in rule.
  e->printer.define_code('^', 'H', rec);
  testing::internal::CaptureStderr();
  EXPECT_EQ(measure("ab^H", 0), 4);  // malformed: trailing backspace
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST(Width, ChangedControlCharacters) {
  FreshEngine e;
  run_command(*e, ".cf @");
  test_engine().printer.use_translation_flag('%');
  EXPECT_EQ(measure("a@Hb", 1), 1);
  EXPECT_EQ(measure("%x^H", 1), 3);  // the caret is an ordinary letter now
}

TEST(Width, ExtentsOfWordsAndLines) {
  FreshEngine e;
  EXPECT_EQ(measure("a^+b^-^-c^+", 1), 3);
  EXPECT_EQ(e->filler.wtop(), -1);
  EXPECT_EQ(e->filler.wbot(), 1);
  EXPECT_EQ(e->filler.ltop(), 0);

  EXPECT_EQ(measure("x^-^-y^+^+", 0), 2);
  EXPECT_EQ(e->filler.ltop(), 0);
  EXPECT_EQ(e->filler.lbot(), 2);

  // A malformed word leaves the extents as they were ...
  testing::internal::CaptureStderr();
  measure("^+^+a", 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(e->filler.wtop(), -1);
  EXPECT_EQ(e->filler.wbot(), 1);
  // ... except when the only fault is a string that ends short of its width.
  testing::internal::CaptureStderr();
  EXPECT_EQ(measure("^+a^-b^H", 1), 8);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(e->filler.wtop(), -1);
  EXPECT_EQ(e->filler.wbot(), 0);
}

TEST(Width, PageNumberInTitles) {
  FreshEngine e;
  // A four-letter word, a blank and the page number 12, plain format.
  EXPECT_EQ(e->filler.strln4("Page #", 0, 12, ' ', 1), 7);
  // Padded to a width of 4.
  EXPECT_EQ(e->filler.strln4("#", 0, 12, '0' << 8 | ' ', 4), 4);
  // 129 page numbers 254 columns wide still count; 130 run the 16-bit column
  // past 32767, and the title is malformed.
  std::string many(129, '#');
  EXPECT_EQ(e->filler.strln4(many.c_str(), 0, 1, '0' << 8 | ' ', 254), 129 * 254);
  many += '#';
  testing::internal::CaptureStderr();
  EXPECT_EQ(e->filler.strln4(many.c_str(), 0, 1, '0' << 8 | ' ', 254), 130);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "STRLN4:<" + many + "> is illegally formed\n");
}

TEST(Width, HighBytesArePrintable) {
  FreshEngine e;
  testing::internal::CaptureStderr();
  EXPECT_EQ(measure("\xe9t\xe9", 1), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
