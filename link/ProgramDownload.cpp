#include "link/ProgramDownload.h"

#include <algorithm>

#include "files/RegisterFormat.h"
#include "link/Protocol.h"

namespace velkor {

namespace {
constexpr std::uint8_t NUMBER_TRAILER = 0x00;
constexpr int PROGRESS_RANGE_MAX = 0xFFFF;
}  // namespace

bool CProgramDownload::OpenAndCheck() {
  if (!m_fileObj.Open(m_strFilePath)) {
    ShowMessage(FormatWithPath(MSG_CANNOT_OPEN_FILE, m_strFilePath));
    return false;
  }
  if (!m_fileObj.CheckHeader()) {
    ShowMessage(MSG_FILE_FORMAT_ERROR);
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

void CProgramDownload::TickWaitStart() {
  if (m_nTicks >= SILENCE_TICKS) {
    TimeOut();
    return;
  }
  if (!ReadAnswer()) return;
  if (m_byRx == wire::PROGRAM.start) {
    m_nTicks = 0;
    SendNumberBlock();
    m_progress.Step();
  } else if (m_byRx == wire::REPEAT) {
    SendBlock(wire::PROGRAM.opening, NUMBER_TRAILER);
    m_progress.Step();
    m_nTicks = 0;
  } else if (m_byRx == wire::PROGRAM.opening) {
    SetLinkState(LINK_SENDING);
    SendNextBlock();
  }
}

void CProgramDownload::TickSending() {
  if (m_nTicks >= SILENCE_TICKS) {
    TimeOut();
    return;
  }
  if (!ReadAnswer()) return;
  if (m_byRx == wire::PROGRAM.data) {
    SendNextBlock();
    m_nTicks = 0;
  } else if (m_byRx == wire::REPEAT) {
    SendCheckedBlock(wire::PROGRAM.data);
    m_progress.Step();
  }
}

void CProgramDownload::SendNumberBlock() {
  std::uint16_t number = static_cast<std::uint16_t>(ParseRegisterValue(m_strProgNo));
  std::fill(std::begin(m_byBlock), std::end(m_byBlock), 0);
  m_byBlock[0] = static_cast<std::uint8_t>(number >> 8);
  m_byBlock[1] = static_cast<std::uint8_t>(number & 0xFF);
  SendBlock(wire::PROGRAM.opening, NUMBER_TRAILER);
}

void CProgramDownload::SendNextBlock() {
  if (m_fileObj.ReadPiece(m_byBlock) == 0) {
    FinishTransfer(wire::PROGRAM.end);
    return;
  }
  SendCheckedBlock(wire::PROGRAM.data);
  m_progress.Step();
}

}  // namespace velkor
