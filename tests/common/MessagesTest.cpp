/*
 * Runs FillMessage over a table of formats and argument lists, Chinese and English, and compares
 * the filled text with the expected string.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/Messages.h"

namespace velkor {
namespace {

TEST(FillMessageTest, PlaceholdersTakeTheirArgumentsAndArgumentsStayAsTheyAre) {
  struct Case {
    std::string_view format;
    std::initializer_list<std::string_view> args;
    std::string expected;
  };
  // The argument in the first row holds %s, %d and %1 itself and must come out untouched, so text
  // once inserted is not scanned for placeholders again.
  const Case cases[] = {
      {"不能生成文件： %s ！", {"/tmp/a%sb%d%1.dat"}, "不能生成文件： /tmp/a%sb%d%1.dat ！"},
      {"不能生成文件： %s ！", {""}, "不能生成文件：  ！"},
      {"字符表中没有第 %s 至 %s 号字符串！", {"004", "007"}, "字符表中没有第 004 至 007 号字符串！"},
      {"第 %d 行程序多参数！", {"12"}, "第 12 行程序多参数！"},
      {"%2 before %1, %1 again", {"one", "two"}, "two before one, one again"},
      {"输入的字符请不要多于 %1 个。", {"9"}, "输入的字符请不要多于 9 个。"},
      // A placeholder without its argument stays as written; extra arguments are dropped.
      {"%s 至 %s", {"004"}, "004 至 %s"},
      {"%3 of %1", {"a"}, "%3 of a"},
      {"控制器无应答！", {"unused"}, "控制器无应答！"},
      {"100% %x %0 %% at the end %", {}, "100% %x %0 %% at the end %"},
      {"", {"unused"}, ""},
  };
  // The rows share one expectation, so the format is printed to tell which row failed.
  for (const Case& c : cases) EXPECT_EQ(FillMessage(c.format, c.args), c.expected) << c.format;
}

}  // namespace
}  // namespace velkor
