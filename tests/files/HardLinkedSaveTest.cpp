// A register file with a second hard link is rewritten in place, so both
// names keep seeing it. Run for real, with another process saving over and
// over: a reader sees one version whole, and a save killed at any moment
// leaves the old or the new contents, never a mixture.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "files/RegisterFile.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

// Enough registers that copying new contents in takes a while.
constexpr int REGISTERS = 60000;

RegisterPage PageOf(const std::string& value) {
  RegisterPage page;
  page.fill(value);
  return page;
}

class HardLinkedSaveTest : public ::testing::Test {
 protected:
  HardLinkedSaveTest() {
    std::string bytes = g_strParHeader + "\r\n";
    for (int i = 0; i < REGISTERS; ++i) bytes += "[S" + RegisterNumberDigits(i) + "] = 7\r\n";
    WriteFileBytes(m_path, bytes);
    // The two versions differ in the length of page 0, so everything after
    // it stands at other offsets: a file part one, part the other, is
    // neither.
    EXPECT_TRUE(CRegisterFile().SavePage(m_path, 0, PageOf(LONG_VALUE)).Ok());
    m_long = ReadFileBytes(m_path);
    EXPECT_TRUE(CRegisterFile().SavePage(m_path, 0, PageOf("1")).Ok());
    m_short = ReadFileBytes(m_path);
    EXPECT_EQ(::link(m_path.c_str(), m_other.c_str()), 0);
  }

  // A process that saves page 0 over and over, long and short in turn, on
  // a disk slow enough that its in-place copies take a while.
  pid_t StartSaver() {
    const pid_t child = fork();
    if (child != 0) return child;
    test::CFaultyFileSystem slowDisk;
    slowDisk.overwritePause = std::chrono::milliseconds(2);
    for (bool toLong = true;; toLong = !toLong) {
      if (!CRegisterFile(slowDisk).SavePage(m_path, 0, PageOf(toLong ? LONG_VALUE : "1")).Ok()) _exit(1);
    }
  }

  // The file as a reader of registers sees it.
  std::string AsReadersSeeIt(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(CRegisterFile().ReadWhole(path, bytes).Ok());
    return bytes;
  }

  bool OneVersion(const std::string& bytes) const { return bytes == m_long || bytes == m_short; }

  static constexpr const char* LONG_VALUE = "123456789012345678";
  test::TempDir m_dir;
  std::string m_path = m_dir.File("p.dat");
  std::string m_other = m_dir.File("linked.dat");
  std::string m_long, m_short;
};

TEST_F(HardLinkedSaveTest, ReadersUnderEitherNameSeeOneVersionWhileAnotherProcessSaves) {
  const pid_t saver = StartSaver();
  ASSERT_GT(saver, 0);
  int torn = 0;
  for (int i = 0; i < 40; ++i) {
    if (!OneVersion(AsReadersSeeIt(i % 2 ? m_path : m_other))) ++torn;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  ::kill(saver, SIGKILL);
  ::waitpid(saver, nullptr, 0);
  EXPECT_EQ(torn, 0) << "of 40 reads";
}

TEST_F(HardLinkedSaveTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewContents) {
  std::mt19937 random(12345);
  for (int round = 0; round < 25; ++round) {
    const pid_t saver = StartSaver();
    ASSERT_GT(saver, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 40000)(random)));
    ::kill(saver, SIGKILL);
    ::waitpid(saver, nullptr, 0);
    const std::string seen = AsReadersSeeIt(m_other);
    ASSERT_TRUE(OneVersion(seen)) << "round " << round << ": " << seen.size() << " bytes, neither version";
    EXPECT_EQ(ReadFileBytes(m_path), seen) << "round " << round;
  }
  // And the next save, not a reader, finishes a copy a kill broke off.
  const pid_t saver = StartSaver();
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  ::kill(saver, SIGKILL);
  ::waitpid(saver, nullptr, 0);
  ASSERT_TRUE(CRegisterFile().SavePage(m_path, 0, PageOf("1")).Ok());
  EXPECT_EQ(ReadFileBytes(m_other), m_short);
}

}  // namespace
}  // namespace velkor
