// The tray icon's tip: its text and its cut to the record's field.

#include "app/tray_tip.h"

#include <gtest/gtest.h>

#include <string>

#include "calendar/date_time.h"

namespace tempiko::app {
namespace {

// Each case gives a budget of UTF-16 units and the bytes that must remain. A character is kept
// only if all its units fit, so "abc" plus a two-unit pair under 4 units keeps "abc", since 3 + 2
// = 5 > 4. A byte that begins no complete UTF-8 sequence counts as one unit by itself.
TEST(TrayTipTest, CutKeepsWholeCharactersWithinTheUnits) {
  const std::string pair = "\xF0\x9F\x95\x92";  // U+1F552, a surrogate pair in UTF-16
  const struct {
    const char* name;
    std::string text;
    std::size_t units;
    std::string kept;
  } cases[] = {
      {"ShortStays", "abc", 5, "abc"},
      {"ExactFit", "abcde", 5, "abcde"},
      {"AsciiCut", "abcdef", 5, "abcde"},
      {"JapaneseIsOneUnitEach", "補正完了です", 4, "補正完了"},
      {"PairThatFitsStays", "ab" + pair, 4, "ab" + pair},
      {"PairAcrossTheEndGoesWhole", "abc" + pair, 4, "abc"},
      {"StrayByteIsOneUnit",
       "a\xFF"
       "b",
       2, "a\xFF"},
      {"TruncatedSequenceIsOneUnitPerByte", "a\xE6\x99", 2, "a\xE6"},
      {"NothingFits", "abc", 0, ""},
  };
  for (const auto& c : cases) {
    // Streaming the case name marks which row failed.
    EXPECT_EQ(CutToUtf16Units(c.text, c.units), c.kept) << c.name;
  }
}

// The tip is built from lines joined by "\n": the title first, then the status with its time as
// month/day hour:minute when an outcome is given, and the hint only when it is not empty. The
// seconds, 07 here, are dropped.
TEST(TrayTipTest, TitleFirstThenTheLastOutcomeAndItsTimeThenTheHint) {
  const calendar::Locale locale = calendar::Locale::Japanese();
  const calendar::LocalTime at{calendar::EncodeDateTime(
      {.year = 2026, .month = 12, .day = 13, .hour = 9, .minute = 5, .second = 7})};
  const LastOutcome corrected{.status = "補正完了", .at = at};
  // With no outcome and an empty hint, the title stands alone with no trailing newline.
  EXPECT_EQ(TrayTipText(nullptr, "", locale), "Tempiko！");
  EXPECT_EQ(TrayTipText(&corrected, "", locale), "Tempiko！\n補正完了 12/13 09:05");
  EXPECT_EQ(TrayTipText(&corrected, "管理者として起動すると時刻を設定できます", locale),
            "Tempiko！\n補正完了 12/13 09:05\n管理者として起動すると時刻を設定できます");
}

// A 200-character status pushes the tip past kTrayTipUnits, so the cut falls inside the status and
// the hint is lost.
TEST(TrayTipTest, LongTipIsCutToTheFieldKeepingTheTitle) {
  const calendar::Locale locale = calendar::Locale::Japanese();
  const LastOutcome failed{.status = std::string(200, 'x'), .at = calendar::LocalTime{}};
  const std::string tip = TrayTipText(&failed, "hint", locale);
  // rfind with position 0 matches only at the start, so this is a prefix check.
  EXPECT_EQ(tip.rfind("Tempiko！\nxxx", 0), 0u);
  // "Tempiko！\n" is 11 bytes and 9 units; every "x" one of each.
  EXPECT_EQ(tip.size(), 11 + kTrayTipUnits - 9);
}

}  // namespace
}  // namespace tempiko::app
