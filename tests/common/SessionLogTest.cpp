/*
 * Drives CSessionLog with a counting clock and compares its whole text, then checks the format of
 * the real clock.
 */
#include "common/SessionLog.h"

#include <gtest/gtest.h>

#include <regex>

namespace velkor {
namespace {

TEST(SessionLogTest, EachLineFollowsItsTimeAndDetailsJoinTheLineTheyExplain) {
  int second = 0;
  // The clock advances on each reading, so 10:00:03 after Clear also shows that the joined detail
  // took no time of its own.
  CSessionLog log([&] { return "10:00:0" + std::to_string(second++); });
  EXPECT_EQ(log.Text(), "");
  log.AddDetail("nothing to explain yet");
  log.Add("连接控制器 (COM1)");
  log.Add("串口 COM7 打开失败");
  log.AddDetail("COM7 → /dev/ttyUSB3: no such device");
  EXPECT_EQ(log.Text(),
            "10:00:00  nothing to explain yet\n"
            "10:00:01  连接控制器 (COM1)\n"
            "10:00:02  串口 COM7 打开失败 COM7 → /dev/ttyUSB3: no such device");
  log.Clear();
  EXPECT_TRUE(log.Lines().empty());
  log.Add("控制器已连接 (COM1)");
  EXPECT_EQ(log.Text(), "10:00:03  控制器已连接 (COM1)");
}

TEST(SessionLogTest, TheClockGivesHoursMinutesAndSeconds) {
  // The pattern lets seconds reach 60, for a leap second.
  EXPECT_TRUE(std::regex_match(LocalTimeOfDay(), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")));
}

}  // namespace
}  // namespace velkor
