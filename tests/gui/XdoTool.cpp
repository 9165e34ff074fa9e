#include "XdoTool.h"

#include <unistd.h>

#include <sstream>

#include "support/ChildProcess.h"

namespace velkor::test {

namespace {
const char* const XDOTOOL = "/usr/bin/xdotool";
}

bool HaveXdoTool() { return ::access(XDOTOOL, X_OK) == 0; }

std::string XdoTool(const std::vector<std::string>& args) { return RunProgram(XDOTOOL, args, {}, 20).out; }

std::vector<std::string> WindowsTitled(const std::string& title) {
  std::string pattern = "^";
  for (char c : title) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  pattern += "$";
  std::istringstream ids(XdoTool({"search", "--name", pattern}));
  std::vector<std::string> windows;
  for (std::string id; ids >> id;) windows.push_back(id);
  return windows;
}

// A window that has just been mapped may still be settling its focus and
// its input method: the first key of a busy machine went astray there. A
// key that types nothing and a moment's rest come first.
void TypeInto(const std::string& window, const std::string& text) {
  XdoTool({"windowfocus", "--sync", window});
  XdoTool({"key", "--delay", "30", "shift", "sleep", "0.5"});
  XdoTool({"type", "--delay", "30", text});
}

}  // namespace velkor::test
