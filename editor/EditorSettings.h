#pragma once
// The editor's settings in the configuration file: the group "[Editor]",
// with Font= the font as the toolkit describes it.

#include <string>

namespace velkor {

constexpr const char* EDITOR_GROUP = "Editor";

// The font description kept there; empty when none is.
std::string ReadEditorFont();
// Keeps `description`, creating the configuration folder if needed. False
// with a reason when it cannot be written; the file is then as it was.
bool WriteEditorFont(const std::string& description, std::string* reason);

}  // namespace velkor
