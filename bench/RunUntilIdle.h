#pragma once
// Shared by the desktop program's benchmarks.

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/window.h>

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
