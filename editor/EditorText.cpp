/*
 * Converts program text between its disk form and its editor form, and measures editor text in
 * disk bytes. Loading reads the bytes under the limit, decodes GBK, then shortens the line breaks;
 * saving runs the same steps backwards. Each conversion must succeed as a whole before text is
 * handed out or a file is replaced.
 */
#include "editor/EditorText.h"

#include "common/Gbk.h"
#include "common/SafeReplace.h"

namespace velkor {

std::string CrLfToLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips just the CR; the next round copies the LF. In "\r\r\n" the first CR is followed by
    // another CR and stays, giving "\r\n".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string LfToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') out += '\r';
    out += text[i];
  }
  return out;
}

std::size_t DiskLengthOf(wchar_t ch) {
  if (ch == L'\n') return 2;
  return static_cast<unsigned long>(ch) < 0x80 ? 1 : 2;
}

std::size_t DiskLength(std::wstring_view text) {
  std::size_t length = 0;
  for (wchar_t ch : text) length += DiskLengthOf(ch);
  return length;
}

std::size_t CharsFittingInto(std::wstring_view text, std::size_t room) {
  std::size_t count = 0;
  for (wchar_t ch : text) {
    const std::size_t length = DiskLengthOf(ch);
    // Stops at the first character that does not fit, so the count is always a prefix: "a\nb" with
    // room 3 uses 1 + 2 bytes and gives 2.
    if (length > room) break;
    room -= length;
    ++count;
  }
  return count;
}

LoadedText LoadProgramFile(const std::string& path, IFileSystem& fileSystem) {
  LoadedText loaded;
  std::string bytes;
  const int error = ReadWholeFile(fileSystem, path, EDITOR_TEXT_LIMIT, bytes);
  if (error == FILE_ERROR_TOO_LARGE) {
    loaded.status = LOAD_TOO_LARGE;
    return loaded;
  }
  if (error != 0) {
    // The status is still LOAD_FAILED from its initializer, so the reason is enough here.
    loaded.reason = ErrorText(error);
    return loaded;
  }
  std::optional<std::string> unicode = GbkToUtf8(bytes);
  if (!unicode) {
    loaded.status = LOAD_NOT_GBK;
    return loaded;
  }
  loaded.status = LOAD_OK;
  loaded.text = CrLfToLf(*unicode);
  return loaded;
}

SaveOutcome ProgramFileBytes(std::string_view text, std::string* bytes) {
  SaveOutcome outcome;
  if (std::optional<std::string> gbk = Utf8ToGbk(LfToCrLf(text))) {
    *bytes = std::move(*gbk);
    outcome.status = SAVE_OK;
    return outcome;
  }
  // Find the line to name; converting line by line costs nothing next to the
  // user's trouble of searching a long program for one character.
  outcome.status = SAVE_NOT_GBK;
  int line = 1;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!Utf8ToGbk(text.substr(start, end - start))) break;
    start = end + 1;
    ++line;
  }
  outcome.line = line;
  return outcome;
}

SaveOutcome SaveProgramFile(const std::string& path, std::string_view text, IFileSystem& fileSystem) {
  std::string bytes;
  SaveOutcome outcome = ProgramFileBytes(text, &bytes);
  if (outcome.status != SAVE_OK) return outcome;
  if (int error = ReplaceFileContents(fileSystem, path, bytes)) {
    outcome.status = SAVE_FAILED;
    outcome.reason = ErrorText(error);
  }
  return outcome;
}

}  // namespace velkor
