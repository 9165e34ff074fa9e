/*
 * Reads and writes the font as one entry of the editor's configuration group; a missing value
 * reads as an empty string, like an empty one.
 */
#include "editor/EditorSettings.h"

#include <optional>

#include "common/IniGroup.h"
#include "common/Paths.h"

namespace velkor {

namespace {
constexpr const char* FONT_KEY = "Font";
}

std::string ReadEditorFont() { return ReadConfigValue(EDITOR_GROUP, FONT_KEY).value_or(std::string()); }

bool WriteEditorFont(const std::string& description, std::string* reason) {
  const IniEntries entries{{FONT_KEY, description}};
  return WriteConfigGroup(EDITOR_GROUP, entries, reason);
}

}  // namespace velkor
