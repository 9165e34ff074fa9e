#pragma once
// A fixture whose configuration folder ($XDG_CONFIG_HOME) is a fresh
// temporary folder for each test, given back as it was afterwards, so tests
// of what the program keeps across starts neither read nor touch the user's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace velkor::test {

class ConfigHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_saved = old;
    setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
  }
  void TearDown() override { m_saved ? setenv("XDG_CONFIG_HOME", m_saved->c_str(), 1) : unsetenv("XDG_CONFIG_HOME"); }
  // The program's configuration file inside that folder.
  std::string ConfigFile() const { return m_dir.File("VelkorPC/VelkorPC.conf"); }

  TempDir m_dir;
  std::optional<std::string> m_saved;
};

}  // namespace velkor::test
