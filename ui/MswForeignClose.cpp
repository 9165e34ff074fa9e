#include "ui/CForeignClose.h"

// On Windows another program closes a window by sending it WM_CLOSE, which
// wx already turns into the close request the program answers: there is
// nothing of the window to lose under wx's feet.
void CForeignClose::Watch(wxTopLevelWindow&, std::function<void()>) {}
