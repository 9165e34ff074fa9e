#pragma once
// Acting on the program's windows from outside, as the user's other
// programs do: through xdotool, which finds windows by title and types
// into them.

#include <string>
#include <vector>

namespace velkor::test {

// Whether xdotool is installed (scripts/install-deps.sh).
bool HaveXdoTool();
// Runs xdotool with `args`; its standard output.
std::string XdoTool(const std::vector<std::string>& args);
// The windows whose title is exactly `title`, by X window id, as xdotool
// sees them on the display.
std::vector<std::string> WindowsTitled(const std::string& title);
// Gives `window` the keyboard focus and types `text` as keys pressed (GTK
// takes no keys sent to a window by XSendEvent).
void TypeInto(const std::string& window, const std::string& text);

}  // namespace velkor::test
