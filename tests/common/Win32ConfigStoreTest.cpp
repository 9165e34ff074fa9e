// The settings on Windows, in the registry under the program's key. Each
// test writes a group of its own and removes it again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/Paths.h"
#include "common/Win32Text.h"

namespace velkor {
namespace {

class Win32ConfigStoreTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The results are ignored on purpose of cleanup: a test may end without having created the
    // group.
    RegDeleteTreeW(HKEY_CURRENT_USER, GroupKey().c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, GroupKey().c_str());
  }

  // Repeats the layout the store is expected to use, the group as a subkey, so RawValue looks in
  // the registry independently of ReadConfigValue.
  std::wstring GroupKey() const { return WideFromUtf8(std::string(CONFIG_REGISTRY_KEY) + "\\" + m_group); }

  // The value as another Windows program (regedit) reads it.
  std::wstring RawValue(const wchar_t* name) const {
    wchar_t text[512] = {};
    // The size is in bytes, not characters, and RegGetValueW overwrites it with the size of the
    // data.
    DWORD bytes = sizeof text;
    // The flag accepts string values alone, so a value of another type, or one too long for the
    // buffer, also reads as "<missing>".
    if (RegGetValueW(HKEY_CURRENT_USER, GroupKey().c_str(), name, RRF_RT_REG_SZ, nullptr, text, &bytes) !=
        ERROR_SUCCESS) {
      return L"<missing>";
    }
    return text;
  }

  // The process id keeps test programs running at the same time out of each other's groups.
  const std::string m_group = "Test " + std::to_string(GetCurrentProcessId());
};

TEST_F(Win32ConfigStoreTest, GroupIsASubkeyOfTheProgramsKeyWithAStringPerEntry) {
  std::string reason;
  ASSERT_TRUE(WriteConfigGroup(m_group, {{"File1", "C:\\程序\\闪灯.qzc"}, {"File2", "D:\\b.qzc"}}, &reason)) << reason;
  EXPECT_EQ(RawValue(L"File1"), L"C:\\程序\\闪灯.qzc");
  EXPECT_EQ(ReadConfigValue(m_group, "File1"), "C:\\程序\\闪灯.qzc");
  EXPECT_EQ(ReadConfigValue(m_group, "File2"), "D:\\b.qzc");
  EXPECT_EQ(ConfigLocation(), "HKEY_CURRENT_USER\\Software\\Local AppWizard-Generated Applications\\VelkorPC");
}

TEST_F(Win32ConfigStoreTest, RewritingAGroupDropsTheEntriesLeftOut) {
  std::string reason;
  ASSERT_TRUE(WriteConfigGroup(m_group, {{"File1", "a"}, {"File2", "b"}}, &reason)) << reason;
  // The second write names File1 alone, so File2 must vanish from the registry itself and not just
  // from what ReadConfigValue returns.
  ASSERT_TRUE(WriteConfigGroup(m_group, {{"File1", "c"}}, &reason)) << reason;
  EXPECT_EQ(ReadConfigValue(m_group, "File1"), "c");
  EXPECT_EQ(ReadConfigValue(m_group, "File2"), std::nullopt);
  EXPECT_EQ(RawValue(L"File2"), L"<missing>");
}

TEST_F(Win32ConfigStoreTest, AMissingGroupOrKeyReadsAsNotSet) {
  EXPECT_EQ(ReadConfigValue(m_group, "File1"), std::nullopt);
  std::string reason;
  // Writing a group without entries succeeds, and a key looked up in it is still not set rather
  // than empty.
  ASSERT_TRUE(WriteConfigGroup(m_group, {}, &reason)) << reason;
  EXPECT_EQ(ReadConfigValue(m_group, "File1"), std::nullopt);
  EXPECT_EQ(ConfigProblem(), std::nullopt);
}

}  // namespace
}  // namespace velkor
