#include "calendar/text_forms.h"

#include <gtest/gtest.h>

#include "sync/ntp_message.h"

namespace tempiko::calendar {
namespace {

constexpr DateTime kNewYear2020 = 43'831.0;
constexpr DateTime kOneMs = 1 / kMillisecondsPerDay;

DateTime Seconds(double seconds) {
  return seconds / kSecondsPerDay;
}

class TextFormsInstantTest : public ::testing::Test {
 protected:
  const Locale locale_ = Locale::Japanese();
};

TEST_F(TextFormsInstantTest, AllZeroTimestampIsTheDateAloneAndZeroMilliseconds) {
  const sync::MessageBuffer zeros{};
  const DateTime value = sync::NtpTimeToDateTime(zeros, sync::ntp_field::kTransmitTimestamp).value;
  EXPECT_EQ(DateTimeText(value, locale_), "1900/01/01");
  EXPECT_EQ(InstantText(value, locale_), "1900/01/01.000");
}

TEST_F(TextFormsInstantTest, IsTheShortDateTheLongTimeAndTheMilliseconds) {
  const DateTime value = EncodeDateTime({2020, 1, 1, 13, 2, 3, 456});
  EXPECT_EQ(DateTimeText(value, locale_), "2020/01/01 13:02:03");
  EXPECT_EQ(MillisecondSuffix(value), ".456");
  EXPECT_EQ(InstantText(value, locale_), "2020/01/01 13:02:03.456");
  // Only a whole second leaves the time out when it is exactly midnight.
  EXPECT_EQ(InstantText(kNewYear2020 + 7 * kOneMs, locale_), "2020/01/01.007");
}

TEST_F(TextFormsInstantTest, MillisecondsComeFromTheSameRoundingAsTheSeconds) {
  // 999.6 ms round up to the next second: the seconds and the suffix agree.
  EXPECT_EQ(InstantText(kNewYear2020 + Seconds(0.9996), locale_), "2020/01/01 0:00:01.000");
  // 23:59:59.9996 rounds into the next day, shown as its date alone.
  EXPECT_EQ(InstantText(kNewYear2020 - 0.4 * kOneMs, locale_), "2020/01/01.000");
}

struct DurationCase {
  DateTime duration;
  const char* text;
};

constexpr double kDay = 1.0;
constexpr DateTime kLastMsOfDay = kDay - kOneMs;  // 23:59:59.999

TEST(TextFormsDurationTest, ShowsTheMagnitudeAsHoursMinutesSecondsAndMilliseconds) {
  const DurationCase cases[] = {
      {0.0, "00:00:00.000"},
      {Seconds(1.5), "00:00:01.500"},
      {Seconds(0.102), "00:00:00.102"},
      {Seconds(3.001), "00:00:03.001"},
      {Seconds(-1.5), "00:00:01.500"},
      {Seconds(23 * 3600 + 59 * 60 + 59.999), "23:59:59.999"},
      {-kLastMsOfDay, "23:59:59.999"},
      {1.0 / 2048, "00:00:42.188"},  // 42 187.5 ms: a tie rounds to the even count
      {3.0 / 2048, "00:02:06.562"},  // 126 562.5 ms
  };
  for (const DurationCase& c : cases) {
    EXPECT_EQ(DurationText(c.duration), c.text) << c.duration;
  }
}

// A computer with a wrong date is off by days; they must show, not vanish.
TEST(TextFormsDurationTest, PutsTheWholeDaysInFrontFromADayOn) {
  const DurationCase cases[] = {
      {kDay, "1日 00:00:00.000"},
      {-kDay, "1日 00:00:00.000"},
      // 23:59:59.9996 rounds to a full day: one day, never "24:00:00.000" nor nothing.
      {kDay - 0.4 * kOneMs, "1日 00:00:00.000"},
      {-(kDay - 0.4 * kOneMs), "1日 00:00:00.000"},
      {Seconds(25 * 3600), "1日 01:00:00.000"},
      {kDay + kLastMsOfDay, "1日 23:59:59.999"},
      {400 * kDay + Seconds(3600), "400日 01:00:00.000"},
      {-(400 * kDay + Seconds(3600)), "400日 01:00:00.000"},
      {36'524 * kDay + Seconds(45'296.789), "36524日 12:34:56.789"},  // a century off
  };
  for (const DurationCase& c : cases) {
    EXPECT_EQ(DurationText(c.duration), c.text) << c.duration;
  }
}

struct SignedDurationCase {
  DateTime duration;
  char sign;
  const char* text;
};

TEST(TextFormsSignedDurationTest, PutsTheSignBeforeTheDuration) {
  const SignedDurationCase cases[] = {
      {Seconds(3.001), '-', "-00:00:03.001"},
      {Seconds(0.25), '+', "+00:00:00.250"},
      {Seconds(-0.25), '+', "+00:00:00.250"},
      {0.0, '-', "-00:00:00.000"},
      {kLastMsOfDay, '-', "-23:59:59.999"},
      {-kLastMsOfDay, '+', "+23:59:59.999"},
      {kDay - 0.4 * kOneMs, '-', "-1日 00:00:00.000"},
      {-kDay, '+', "+1日 00:00:00.000"},
      {Seconds(25 * 3600), '-', "-1日 01:00:00.000"},
      {-Seconds(25 * 3600), '+', "+1日 01:00:00.000"},
      {400 * kDay + Seconds(3600), '-', "-400日 01:00:00.000"},
      {-(400 * kDay + Seconds(3600)), '+', "+400日 01:00:00.000"},
  };
  for (const SignedDurationCase& c : cases) {
    EXPECT_EQ(SignedDurationText(c.duration, c.sign), c.text) << c.duration << c.sign;
  }
}

}  // namespace
}  // namespace tempiko::calendar
