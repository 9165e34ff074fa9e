#pragma once

namespace velkor::test {

// Whether a window manager has announced itself on the display.
bool WindowManagerRunning();

}  // namespace velkor::test
