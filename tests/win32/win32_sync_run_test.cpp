// One complete synchronisation run on the real Win32 adapters against a real NTP server that
// shares this machine's clock: the clock would be set to the true UTC within half the round
// trip the run logged, however busy the machine. (How close it comes is a figure of the
// machine: scripts/bench/sync_accuracy.sh.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sync_run_rig.h"

namespace tempiko {
namespace {

std::string NtpServer() {
  const char* server = std::getenv("TEMPIKO_NTP_SERVER");
  return server ? server : "";
}

// The round trip of the log's "往復遅延時間:hh:mm:ss.zzz" line in ms, or -1.
double LoggedDelayMs(const std::vector<std::string>& lines) {
  const std::string label = "往復遅延時間:";
  const auto line = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.starts_with(label); });
  int hours = 0, minutes = 0, seconds = 0, ms = 0;
  if (line == lines.end() || std::sscanf(line->c_str() + label.size(), "%d:%d:%d.%d", &hours,
                                         &minutes, &seconds, &ms) != 4)
    return -1;
  return ((hours * 60.0 + minutes) * 60 + seconds) * 1000 + ms;
}

TEST(Win32SyncRunTest, CompleteRunAgainstRealServerSetsTheTrueTime) {
  if (NtpServer().empty())
    GTEST_SKIP() << "TEMPIKO_NTP_SERVER names no NTP server";
  test::SyncRunRig rig(NtpServer());
  ASSERT_TRUE(rig.RunOnce());

  EXPECT_EQ(rig.status_bar.Text(), "補正完了");
  EXPECT_TRUE(rig.connect_button.Enabled());
  EXPECT_FALSE(rig.reply_timer.Enabled());
  const auto error = rig.clock.ErrorMs();
  ASSERT_TRUE(error.has_value()) << "the run never set the clock";
  EXPECT_NE(rig.record.last_time.value, 0.0);

  const auto lines = rig.log.Lines();
  // The server's time lies within the run's own round trip when T1 is never later than the
  // request left and T4 never earlier than the reply came: the offset, and with it the
  // error, is then at most half the delay. Allowed besides: the log's rounding to whole
  // milliseconds and the setting's (half a millisecond each).
  const double delay_ms = LoggedDelayMs(lines);
  ASSERT_GE(delay_ms, 0) << "no round trip logged";
  EXPECT_LE(std::abs(*error), delay_ms / 2 + 1.0) << "logged round trip " << delay_ms << " ms";
  ASSERT_GE(lines.size(), 15u);
  EXPECT_EQ(lines[1], "NTPサーバ:" + NtpServer());
  EXPECT_EQ(lines[3], "ﾘｸｴｽﾄ送信:ServerPort=123 LocalPort=8263");
  EXPECT_EQ(lines.back(), "補正完了");
}

TEST(Win32SyncRunTest, NoServerAnswerEndsByTheTimeout) {
  // Nobody serves NTP on this loopback address; the run gives up after 5 s.
  test::SyncRunRig rig("127.0.0.2");
  ASSERT_TRUE(rig.RunOnce(20'000));
  EXPECT_EQ(rig.status_bar.Text(), "サーバからの応答がありませんでした");
  EXPECT_FALSE(rig.clock.ErrorMs().has_value());
}

}  // namespace
}  // namespace tempiko
