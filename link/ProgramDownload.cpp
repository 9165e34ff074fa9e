#include "link/ProgramDownload.h"

#include <algorithm>

#include "common/FileSystem.h"
#include "common/Messages.h"
#include "link/Protocol.h"

namespace velkor {

namespace {
constexpr std::uint8_t NUMBER_TRAILER = 0x00;
constexpr int PROGRESS_RANGE_MAX = 0xFFFF;
}  // namespace

bool CProgramDownload::OpenAndCheck() {
  if (!m_fileObj.Open(m_strFilePath)) {
    ShowMessage(m_fileObj.LastError() == FILE_ERROR_TOO_LARGE
                    ? FillMessage(MSG_FILE_TOO_LARGE, {m_strFilePath, std::to_string(OBJ_FILE_LIMIT)})
                    : FillMessage(MSG_CANNOT_OPEN_FILE, {m_strFilePath}));
    return false;
  }
  if (!m_fileObj.CheckHeader()) {
    ShowMessage(MSG_FILE_FORMAT_ERROR);
    m_fileObj.Close();
    return false;
  }
  // What a failed compile or a broken copy leaves looks like a program to
  // the controller, which would run it as one.
  if (!m_bSendWithoutEnd && !m_fileObj.EndsWithEndRecord()) {
    ShowMessage(FillMessage(MSG_NO_END_RECORD, {m_strFilePath}));
    m_fileObj.Close();
    return false;
  }
  return true;
}

bool CProgramDownload::CheckInput() {
  if (!OpenAndCheck()) return false;
  m_fileObj.Close();
  return true;
}

bool CProgramDownload::Start() {
  if (!OpenAndCheck()) return false;
  // The progress bar holds 16 bits; a larger file fills it before the end
  // rather than wrapping round to a nonsense range.
  BeginTransfer(wire::PROGRAM.start, std::min(m_fileObj.CountPieces(), PROGRESS_RANGE_MAX));
  return true;
}

void CProgramDownload::OnAnswerWaitStart() {
  if (m_byRx == wire::PROGRAM.start) {
    if (!RestartOpening()) return;
    FillNumberBlock(m_strProgNo);
    SendBlock(wire::PROGRAM.opening, NUMBER_TRAILER);
  } else if (m_byRx == wire::REPEAT) {
    if (!RestartOpening()) return;
    SendBlock(wire::PROGRAM.opening, NUMBER_TRAILER);
  } else if (m_byRx == wire::PROGRAM.opening) {
    if (!AnswersInStep()) return;
    SetLinkState(LINK_SENDING);
    SendNextBlock();
  }
}

void CProgramDownload::OnAnswerSending() {
  if (m_byRx == wire::PROGRAM.data) {
    if (!AnswersInStep()) return;
    m_progress.Step();
    SendNextBlock();
    m_nTicks = 0;
  } else if (m_byRx == wire::REPEAT) {
    SendCheckedBlock(wire::PROGRAM.data);
  }
}

void CProgramDownload::SendNextBlock() {
  if (m_fileObj.ReadPiece(m_byBlock) == 0) {
    FinishTransfer(wire::PROGRAM.end);
    return;
  }
  SendCheckedBlock(wire::PROGRAM.data);
}

}  // namespace velkor
