#include "files/RegisterPageEditor.h"

#include <cstdio>
#include <cstdlib>

#include "common/Messages.h"

namespace velkor {

namespace {

constexpr long long MAX_TYPED_START = 99999;

std::string Detail(const RegisterFileResult& result) {
  return result.strReason.empty() ? result.strFile : result.strFile + ": " + result.strReason;
}

EditorMessage CannotCreate(const std::string& path, const std::string& detail) {
  return {FillMessage(MSG_CANNOT_CREATE, {path}), detail};
}

}  // namespace

CRegisterPageEditor::CRegisterPageEditor(IFileSystem& fileSystem) : m_fileSystem(fileSystem), m_file(fileSystem) {
  m_strValue.fill("0");
  SetNames();
}

std::int64_t CRegisterPageEditor::PageStartOf(const std::string& text) {
  std::string start = text.empty() ? std::string("S0000") : text;
  if (start[0] == 'S') start[0] = '0';
  long long number = std::strtoll(start.c_str(), nullptr, 10);
  // The edit takes five characters, so nothing typed goes past 99999; the
  // bound keeps a save from writing empty lines without end all the same.
  if (number < 0) number = 0;
  if (number > MAX_TYPED_START) number = MAX_TYPED_START;
  return number - number % REGISTERS_PER_PAGE;
}

std::string CRegisterPageEditor::SlotName(std::int64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "S%04lld", static_cast<long long>(number));
  return name;
}

void CRegisterPageEditor::SetNames() {
  for (int i = 0; i < REGISTERS_PER_PAGE; ++i) m_strName[i] = SlotName(m_nPageStart + i);
}

EditorMessage CRegisterPageEditor::LoadValues() {
  const RegisterFileResult result = m_file.LoadPage(m_strPath, m_nPageStart, m_strValue);
  if (result.Ok()) return {};
  return {MSG_CHOOSE_PATH_FIRST, Detail(result)};
}

EditorMessage CRegisterPageEditor::Choose(const std::string& path) {
  std::string reason;
  switch (m_file.HasHeader(path, &reason)) {
    case HEADER_PRESENT: {
      const std::string earlier = m_strPath;
      m_strPath = path;
      EditorMessage outcome = LoadValues();
      if (!outcome.Empty()) m_strPath = earlier;  // it could be read a moment ago, but not now
      return outcome;
    }
    case HEADER_DIFFERENT:
      return {MSG_NOT_REGISTER_FILE, {}};
    case HEADER_CANNOT_OPEN:
      break;
  }
  // A file that is there but cannot be read is not replaced by an empty
  // register file: its contents would be lost without the user knowing why.
  FileInfo info;
  if (m_fileSystem.Status(path, info) == 0) return CannotCreate(path, reason.empty() ? path : path + ": " + reason);
  // Neither readable nor creatable: the earlier path stays, so a save cannot
  // go to a file that does not exist.
  const RegisterFileResult created = m_file.Create(path);
  if (!created.Ok()) return CannotCreate(path, Detail(created));
  m_strPath = path;
  return {};
}

EditorMessage CRegisterPageEditor::LeaveStart(const std::string& startText) {
  m_nPageStart = PageStartOf(startText);
  SetNames();
  return LoadValues();
}

EditorMessage CRegisterPageEditor::Save() const {
  const RegisterFileResult result = m_file.SavePage(m_strPath, m_nPageStart, m_strValue);
  if (result.Ok()) return {};
  if (result.nStatus == REGFILE_CANNOT_OPEN) return {MSG_CHOOSE_PATH_FIRST, Detail(result)};
  // The register file is left as it was; the user learns which file failed.
  return CannotCreate(result.strFile, Detail(result));
}

}  // namespace velkor
