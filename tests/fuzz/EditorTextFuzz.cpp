// The program text between the disk and the editor: a file that loads must
// save back byte for byte when its line breaks are CR LF, and editor text
// that saves must load back as the same text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "editor/EditorText.h"

using namespace velkor;

namespace {

bool HasLoneLineFeed(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return true;
  return false;
}

void CheckFileRoundTrip(const std::string& file) {
  const std::string path = fuzz::ScratchPath("program.qzc");
  fuzz::WriteScratchFile(path, file);
  const LoadedText loaded = LoadProgramFile(path);
  if (loaded.status != LOAD_OK) return;
  std::string saved;
  const SaveOutcome outcome = ProgramFileBytes(loaded.text, &saved);
  if (outcome.status != SAVE_OK) fuzz::Finding("text loaded from a GBK file cannot be saved", fuzz::Escaped(file));
  // A lone LF becomes CR LF on saving, by design; everything else stays.
  if (!HasLoneLineFeed(file) && saved != file)
    fuzz::Finding("a file with CR LF line breaks does not save back byte for byte",
                  fuzz::Escaped(file) + "\n-> " + fuzz::Escaped(saved));
}

void CheckEditorRoundTrip(const std::string& text) {
  // The editor's own line break is LF; a CR in its text has no place on disk
  // that tells it from a line break.
  if (text.find('\r') != std::string::npos) return;
  std::string bytes;
  if (ProgramFileBytes(text, &bytes).status != SAVE_OK) return;
  const std::string path = fuzz::ScratchPath("edited.qzc");
  fuzz::WriteScratchFile(path, bytes);
  const LoadedText loaded = LoadProgramFile(path);
  if (loaded.status != LOAD_OK || loaded.text != text)
    fuzz::Finding("editor text saved and loaded again came back changed", fuzz::Escaped(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckFileRoundTrip(bytes);
  CheckEditorRoundTrip(bytes);
  return 0;
}
