#pragma once
#include <string>
// Command and window ids. The numbers are the program's established command
// ids, kept so that every part of the program names a command the same way.

#include <wx/defs.h>
#include <wx/string.h>

#include "editor/RecentFiles.h"

namespace velkor::ui {

// Our texts are UTF-8 in the sources; wxString would read a plain char
// string in the locale's encoding, which garbles them under a C locale.
inline wxString U8(const char* text) { return wxString::FromUTF8(text); }
inline wxString U8(const std::string& text) { return wxString::FromUTF8(text); }

// wx keeps menu ids below 32767, so the program's established command
// numbers cannot be used as they are: the framework's own commands take wx's
// standard ids, and the program's commands 32771..32781 are moved down by
// COMMAND_ID_OFFSET, keeping their order and their last digits.
constexpr int COMMAND_ID_OFFSET = 30000;

enum CommandId : int {
  ID_FILE_NEW = wxID_NEW,
  ID_FILE_OPEN = wxID_OPEN,
  ID_FILE_SAVE = wxID_SAVE,
  ID_FILE_SAVE_AS = wxID_SAVEAS,
  ID_FILE_PAGE_SETUP = wxID_PAGE_SETUP,
  ID_FILE_PRINT_SETUP = wxID_PRINT_SETUP,
  ID_FILE_PRINT = wxID_PRINT,
  ID_FILE_PRINT_PREVIEW = wxID_PREVIEW,
  ID_FILE_MRU_FILE1 = wxID_FILE1,  // .. ID_FILE_MRU_FILE1 + RECENT_FILE_COUNT - 1
  ID_EDIT_COPY = wxID_COPY,
  ID_EDIT_CUT = wxID_CUT,
  ID_EDIT_PASTE = wxID_PASTE,
  ID_EDIT_UNDO = wxID_UNDO,
  ID_APP_ABOUT = wxID_ABOUT,
  ID_APP_EXIT = wxID_EXIT,
  ID_FILE_PRINT_DIRECT = wxID_HIGHEST + 1,
  ID_NEXT_PANE,
  ID_PREV_PANE,
  ID_VIEW_TOOLBAR,
  ID_VIEW_STATUS_BAR,
  // The editor's own commands, after the established ones of their menus.
  ID_EDIT_REDO,
  ID_EDIT_FIND,
  ID_EDIT_FIND_NEXT,
  ID_EDIT_REPLACE,
  ID_EDIT_GOTO_LINE,
  ID_EDIT_SELECT_ALL,
  ID_EDIT_NEXT_ERROR,
  ID_VIEW_FONT,
  ID_HELP_INSTRUCTIONS,
  ID_TRANSLATE_DOWNLOAD,

  ID_TRANSLATE = 32771 - COMMAND_ID_OFFSET,
  ID_SET_SERIES = 32772 - COMMAND_ID_OFFSET,
  ID_CONNECT = 32773 - COMMAND_ID_OFFSET,
  ID_DOWN_PRO = 32774 - COMMAND_ID_OFFSET,
  ID_DOWN_PAR = 32775 - COMMAND_ID_OFFSET,
  ID_DOWN_BYTE = 32776 - COMMAND_ID_OFFSET,
  ID_DISCONNECT = 32777 - COMMAND_ID_OFFSET,
  ID_SET_PAR = 32778 - COMMAND_ID_OFFSET,
  ID_SET_BYTE = 32779 - COMMAND_ID_OFFSET,
  ID_MESSAGE = 32780 - COMMAND_ID_OFFSET,
  ID_LOAD_CUT = 32781 - COMMAND_ID_OFFSET,
};

constexpr int RECENT_FILE_COUNT = static_cast<int>(RECENT_FILE_LIMIT);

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
