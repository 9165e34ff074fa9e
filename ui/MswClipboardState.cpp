#include "ui/CClipboardState.h"

#include <wx/clipbrd.h>

// Windows keeps the formats on the clipboard itself: asking costs no round
// trip to the program that put them there, so nothing is watched.
struct CClipboardState::Watch {};

CClipboardState::CClipboardState() = default;

CClipboardState::~CClipboardState() = default;

bool CClipboardState::HasText() const { return wxTheClipboard->IsSupported(wxDF_UNICODETEXT); }
