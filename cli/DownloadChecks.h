#pragma once
// What `velkor download` adds around a transfer: numbers refused before the
// port is touched when the controller would not take them, warnings about
// input that is sent but probably not meant, and the summary line at the end.

#include <string>

#include "link/LinkReport.h"

namespace velkor::cli {

// Prints why a number is out of what the controller takes (the program's own
// message first where there is one, then the range) and returns false.
bool CheckTargetNumbers(const DownloadTarget& target);

// Warns on stderr about what is sent as it stands but is probably not what
// the user meant: register values that are not whole numbers, an object
// file without END that --force lets through. Returns the data blocks the transfer will send (0 when
// the file cannot be read here; the transfer reports that itself).
int WarnAboutInput(const std::string& kind, const std::string& path);

}  // namespace velkor::cli
