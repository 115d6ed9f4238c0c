// The running clock's label: each tick that is due writes it, and only a change of what it shows
// makes a tick due, so that a pattern without milliseconds wakes the window once a second.

#include "app/clock_label.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_clock.h"
#include "fakes/memory_controls.h"

namespace tempiko::app {
namespace {

class CountedLabel final : public ui::MemoryLabel {
 public:
  using ui::MemoryLabel::MemoryTextControl;
  int writes = 0;
  void SetText(const std::string& text) override {
    ++writes;
    ui::MemoryLabel::SetText(text);
  }
};

class ClockLabelTest : public ::testing::Test {
 protected:
  // The window's 10 ms timer for `ms`: a tick happens only when it is due.
  void TickFor(int ms) {
    for (int elapsed = 0; elapsed < ms; elapsed += 10) {
      clock.Advance(10);
      if (clock_label.Due())
        clock_label.Tick();
    }
  }

  fakes::FakeClock clock;  // 2020-01-01 12:00:00 local
  calendar::Locale locale = calendar::Locale::Japanese();
  CountedLabel label{"0"};
  ClockLabel clock_label{label, clock, locale};
};

TEST_F(ClockLabelTest, WritesTheLabelOnlyWhenWhatItShowsChanges) {
  const struct {
    const char* pattern;
    int ms;
    int writes;
    const char* shown;
  } cases[] = {
      {"hh:nn:ss", 3000, 4, "12:00:03"},  // the first tick, then each new second
      {"hh:nn:ss.zzz", 100, 10, "12:00:00.100"},
      {"hh:nn", 3000, 4, "12:00"},  // the second is what is watched, not the text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    clock.SetLocalNow(calendar::LocalTime{calendar::EncodeDateTime({2020, 1, 1, 12, 0, 0, 0})});
    label.writes = 0;
    clock_label.SetPattern(c.pattern);
    TickFor(c.ms);
    EXPECT_EQ(label.writes, c.writes);
    EXPECT_EQ(label.Text(), c.shown);
  }
}

TEST_F(ClockLabelTest, SetTimeShowsAtOnceAndTheNextTickPutsThePatternBack) {
  clock_label.SetPattern("hh:nn:ss");
  TickFor(10);
  ASSERT_EQ(label.Text(), "12:00:00");
  EXPECT_FALSE(clock_label.Due());

  clock_label.ShowSetTime(calendar::LocalTime{calendar::EncodeDateTime({2020, 1, 1, 12, 0, 3, 0})});
  EXPECT_EQ(label.Text(), "2020/01/01 12:00:03");
  EXPECT_TRUE(clock_label.Due());  // within the same second
  clock_label.Tick();
  EXPECT_EQ(label.Text(), "12:00:00");
}

TEST_F(ClockLabelTest, ANewPatternIsDueAtOnce) {
  clock_label.SetPattern("hh:nn:ss");
  TickFor(10);
  ASSERT_FALSE(clock_label.Due());
  clock_label.SetPattern("yyyy");
  EXPECT_TRUE(clock_label.Due());
  clock_label.Tick();
  EXPECT_EQ(label.Text(), "2020");
  EXPECT_EQ(clock_label.Pattern(), "yyyy");
}

}  // namespace
}  // namespace tempiko::app
