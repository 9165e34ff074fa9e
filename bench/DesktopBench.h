#pragma once
// Shared by the desktop program's benchmarks.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/window.h>

#include "ui/CVelkorApp.h"

// Starts the toolkit with the desktop program's application object and its
// configuration in `configDir`, so a run never touches the user's own;
// false, said on stderr, when there is no display.
inline bool StartDesktopProgram(int& argc, char** argv, const std::string& configDir) {
  ::setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
  wxApp::SetInstance(new CVelkorApp);
  if (wxEntryStart(argc, argv)) return true;
  std::fprintf(stderr, "cannot start wxWidgets: is there a display?\n");
  return false;
}

// Runs the event loop until `window`'s next idle event has been handled,
// which also runs the update of menus and toolbar. wx sends idle events
// again only once something new arrived; asking for one ends the wait as
// soon as the pending work is done, not at the next timer tick.
inline void RunUntilIdle(wxWindow* window) {
  wxGUIEventLoop loop;
  auto exitOnIdle = [&loop](wxIdleEvent& event) {
    event.Skip();
    loop.ScheduleExit();
  };
  window->Bind(wxEVT_IDLE, exitOnIdle);
  wxWakeUpIdle();
  loop.Run();
  window->Unbind(wxEVT_IDLE, exitOnIdle);
}
