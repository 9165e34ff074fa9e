#pragma once
#include <string>
// Command and window ids. The numbers are the program's established command
// ids, kept so that every part of the program names a command the same way.

#include <wx/string.h>

namespace velkor::ui {

// Our texts are UTF-8 in the sources; wxString would read a plain char
// string in the locale's encoding, which garbles them under a C locale.
inline wxString U8(const char* text) { return wxString::FromUTF8(text); }
inline wxString U8(const std::string& text) { return wxString::FromUTF8(text); }

enum CommandId : int {
  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_SAVE = 57603,
  ID_FILE_SAVE_AS = 57604,
  ID_FILE_PAGE_SETUP = 57605,
  ID_FILE_PRINT_SETUP = 57606,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_DIRECT = 57608,
  ID_FILE_PRINT_PREVIEW = 57609,
  ID_FILE_MRU_FILE1 = 57616,  // .. ID_FILE_MRU_FILE1 + RECENT_FILE_COUNT - 1
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_UNDO = 57643,
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_NEXT_PANE = 57680,
  ID_PREV_PANE = 57681,
  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_STATUS_BAR = 59393,
  ID_INDICATOR_CAPS = 59137,
  ID_INDICATOR_NUM = 59138,
  ID_INDICATOR_SCRL = 59139,

  ID_TRANSLATE = 32771,
  ID_SET_SERIES = 32772,
  ID_CONNECT = 32773,
  ID_DOWN_PRO = 32774,
  ID_DOWN_PAR = 32775,
  ID_DOWN_BYTE = 32776,
  ID_DISCONNECT = 32777,
  ID_SET_PAR = 32778,
  ID_SET_BYTE = 32779,
  ID_MESSAGE = 32780,
  ID_LOAD_CUT = 32781,

  ID_LINE_NUMBER_PANE = 103,
};

constexpr int RECENT_FILE_COUNT = 4;

// Status bar panes, left to right.
enum StatusPane : int {
  PANE_MESSAGE = 0,
  PANE_LINE_NUMBER = 1,
  PANE_CAPS = 2,
  PANE_NUM = 3,
  PANE_SCROLL = 4,
  PANE_COUNT = 5,
};

constexpr const char* APP_TITLE = "VelkorPC";

}  // namespace velkor::ui
