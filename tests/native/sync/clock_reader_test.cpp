#include "sync/clock_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_clock.h"

namespace tempiko::sync {
namespace {

using fakes::FakeClock;

constexpr calendar::LocalTime kBaseTime{43'831.5};  // 2020-01-01 12:00:00 local
constexpr calendar::DateTime kOneMs = 1 / calendar::kMillisecondsPerDay;

class ClockReaderTest : public ::testing::Test {
 protected:
  FakeClock clock_;
  ClockReader reader_{clock_};
};

TEST_F(ClockReaderTest, ClockNowIsTheSystemsLocalReadingEveryTime) {
  clock_.SetLocalNow(kBaseTime);
  EXPECT_EQ(reader_.ClockNow(), kBaseTime);

  clock_.SetLocalNow(kBaseTime + 3.0 / calendar::kSecondsPerDay);  // the clock was just set
  EXPECT_EQ(reader_.ClockNow(), kBaseTime + 3.0 / calendar::kSecondsPerDay);
}

TEST_F(ClockReaderTest, UtcNowTakesTheZoneShiftAwayFromTheClockReading) {
  clock_.SetLocalNow(kBaseTime);
  clock_.SetZoneShift(FakeClock::kJapanShift);
  EXPECT_DOUBLE_EQ(reader_.UtcNow().value, kBaseTime.value - 0.375);

  clock_.SetZoneShift(2.0 / 24);  // a zone in summer time: the real shift, not nine hours
  EXPECT_DOUBLE_EQ(reader_.UtcNow().value, kBaseTime.value - 2.0 / 24);
}

class ZoneClock : public FakeClock {
 public:
  MOCK_METHOD(double, ZoneShift, (calendar::LocalTime local), (override));
};

TEST(ClockReaderZoneTest, AsksForTheShiftAtTheLocalReading) {
  ZoneClock clock;
  clock.SetLocalNow(kBaseTime);
  ClockReader reader(clock);
  clock.Advance(1000);

  const calendar::LocalTime local = kBaseTime + 1000 * kOneMs;
  EXPECT_CALL(clock, ZoneShift(::testing::Field(&calendar::LocalTime::value,
                                                ::testing::DoubleEq(local.value))))
      .WillOnce(::testing::Return(0.375));
  EXPECT_DOUBLE_EQ(reader.UtcNow().value, local.value - 0.375);
}

}  // namespace
}  // namespace tempiko::sync
