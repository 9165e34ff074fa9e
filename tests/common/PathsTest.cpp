/*
 * Checks where the configuration and data folders are found, how values are read from the
 * configuration file, and how folders are made. The tests steer the code under test through HOME
 * and the XDG variables, which belong to the whole process. The fixture therefore saves them
 * before a test and puts them back after it. Tests that need a real file point XDG_CONFIG_HOME at
 * a temporary folder and must create the program's folder there before writing the file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "common/Paths.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveVariable("HOME");
    SaveVariable("XDG_CONFIG_HOME");
    SaveVariable("XDG_DATA_HOME");
  }
  void TearDown() override {
    // A variable that was unset is removed again rather than set to an empty string, which is a
    // different state.
    for (auto& [name, value] : m_saved) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  void SaveVariable(const char* name) {
    const char* v = std::getenv(name);
    // The value is copied because a later setenv or unsetenv may invalidate the pointer getenv
    // returned.
    m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
  test::TempDir m_dir;
};

TEST_F(PathsTest, FollowsXdgVariablesAndFallsBackToHome) {
  setenv("HOME", "/home/ann", 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ConfigFilePath(), "/home/ann/.config/VelkorPC/VelkorPC.conf");
  EXPECT_EQ(DataDir(), "/home/ann/.local/share/VelkorPC");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  // A relative path in an XDG variable counts as unset, so the data folder still comes from HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(ConfigFilePath(), "/cfg/VelkorPC/VelkorPC.conf");
  EXPECT_EQ(DataDir(), "/home/ann/.local/share/VelkorPC");
}

// Without HOME the password database's home, never a folder others share.
TEST_F(PathsTest, WithoutHomeTheUsersHomeFromThePasswordDatabase) {
  unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  const struct passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(DataDir(), std::string(user->pw_dir) + "/.local/share/VelkorPC");
  EXPECT_EQ(ConfigDir(), std::string(user->pw_dir) + "/.config/VelkorPC");
}

TEST_F(PathsTest, ReadsOnlyTheNamedGroup) {
  setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
  ASSERT_TRUE(EnsureDirectory(ConfigDir()));
  // COM1 also stands in an earlier group with another value, so a search that ignored group
  // headers would return "/wrong". The spaces around the key and the value must be trimmed, and
  // the CR dropped.
  test::WriteFileBytes(ConfigFilePath(),
                       "[Recent File List]\r\nCOM1=/wrong\r\n[Ports]\r\n COM1 = /dev/ttyUSB0 \r\nCOM2=\n");
  EXPECT_EQ(ReadConfigValue("Ports", "COM1"), "/dev/ttyUSB0");
  // A key with nothing after the equals sign is set to an empty string, unlike an absent key,
  // which gives nullopt.
  EXPECT_EQ(ReadConfigValue("Ports", "COM2"), "");
  EXPECT_EQ(ReadConfigValue("Ports", "COM3"), std::nullopt);
  EXPECT_EQ(ReadConfigValue("Other", "COM1"), std::nullopt);
}

// A byte-order mark (as Windows editors write) is no part of the first line.
// A configuration that is there but cannot be read is reported, saying why.
TEST_F(PathsTest, ConfigurationWithAByteOrderMarkReadsAndOneThatCannotBeReadIsReported) {
  setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
  ASSERT_TRUE(EnsureDirectory(ConfigDir()));
  EXPECT_EQ(ConfigProblem(), std::nullopt);  // none at all
  test::WriteFileBytes(ConfigFilePath(), "\xEF\xBB\xBF[Ports]\r\nCOM1=/dev/ttyUSB0\r\n");
  EXPECT_EQ(ReadConfigValue("Ports", "COM1"), "/dev/ttyUSB0");
  EXPECT_EQ(ConfigProblem(), std::nullopt);

  const std::string path = ConfigFilePath();
  const auto said = [&](const std::string& reason) {
    return "配置文件 " + path + " 无法读取（" + reason + "），其中的设置（串口对应的设备等）未生效。";
  };
  // Growing the file to 1048577 bytes, one more than 1 MiB, is enough to have it refused for its
  // size.
  ASSERT_EQ(truncate(path.c_str(), 1024 * 1024 + 1), 0);
  EXPECT_EQ(ConfigProblem(), said("larger than the file's format allows"));
  ASSERT_EQ(unlink(path.c_str()), 0);
  // The path must be free before a FIFO or a folder can take it, hence the unlink before each.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(ConfigProblem(), said("not a regular file"));
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  EXPECT_EQ(ConfigProblem(), said("Is a directory"));
}

TEST_F(PathsTest, EnsureDirectoryMakesParentsAndRefusesAFileInTheWay) {
  EXPECT_TRUE(EnsureDirectory(m_dir.File("a/b/c")));
  EXPECT_TRUE(test::FileExists(m_dir.File("a/b/c")));
  test::WriteFileBytes(m_dir.File("plain"), "x");
  std::string reason;
  // The parent "plain" is a regular file, so the reason is the system's text for ENOTDIR.
  EXPECT_FALSE(EnsureDirectory(m_dir.File("plain/sub"), &reason));
  EXPECT_EQ(reason, "Not a directory");
}

}  // namespace
}  // namespace velkor
