#include "link/ParamDownload.h"

#include <algorithm>
#include <memory>

#include "common/FileSystem.h"
#include "files/RegisterFormat.h"
#include "link/Protocol.h"

namespace velkor {

bool CParamDownload::OpenAndCheck() {
  m_fileText.close();
  m_fileText.clear();
  // A stream would wait for ever on a FIFO, and read a device without end.
  std::unique_ptr<IReadableFile> probe;
  if (PosixFileSystem().OpenForReading(m_strFilePath, probe) == 0)
    m_fileText.open(m_strFilePath, std::ios::in | std::ios::binary);
  if (!m_fileText.is_open()) {
    ShowMessage(FormatWithPath(MSG_CANNOT_OPEN_FILE, m_strFilePath));
    return false;
  }
  ReadLine();
  if (m_strLine != g_strParHeader) {
    ShowMessage(MSG_FILE_FORMAT_ERROR);
    m_fileText.close();
    return false;
  }
  return true;
}

bool CParamDownload::CheckInput() {
  if (!OpenAndCheck()) return false;
  m_fileText.close();
  return true;
}

bool CParamDownload::Start() {
  if (!OpenAndCheck()) return false;
  BeginTransfer(wire::PARAMS.start, PROGRESS_RANGE);
  return true;
}

void CParamDownload::TickWaitStart() {
  if (m_nTicks == REPEAT_TICK) {
    SendBlock(wire::PARAMS.opening, wire::PARAMS_TIMED_REPEAT_TRAILER);
    return;
  }
  if (m_nTicks >= SILENCE_TICKS) {
    TimeOut();
    return;
  }
  if (!ReadAnswer()) return;
  if (m_byRx == wire::PARAMS.start) {
    m_nTicks = 0;
    SendPageBlock();
  } else if (m_byRx == wire::REPEAT) {
    SendBlock(wire::PARAMS.opening, wire::PARAMS_TRAILER);
    m_nTicks = 0;
  } else if (m_byRx == wire::PARAMS.opening) {
    SetLinkState(LINK_SENDING);
    if (!ReadLine()) {
      FinishTransfer(wire::PARAMS.end);
      return;
    }
    BuildDataBlock();
    SendBlock(wire::PARAMS.data, wire::PARAMS_TRAILER);
  }
}

void CParamDownload::TickSending() {
  if (m_nTicks == REPEAT_TICK) {
    SendBlock(wire::PARAMS.data, wire::PARAMS_TIMED_REPEAT_TRAILER);
    return;
  }
  if (m_nTicks >= SILENCE_TICKS) {
    TimeOut();
    return;
  }
  if (!ReadAnswer()) return;
  if (m_byRx == wire::PARAMS.data) {
    if (ReadLine()) {
      BuildDataBlock();
      SendBlock(wire::PARAMS.data, wire::PARAMS_TRAILER);
      m_progress.Step();
    } else {
      FinishTransfer(wire::PARAMS.end);
    }
    m_nTicks = 0;
  } else if (m_byRx == wire::REPEAT) {
    SendBlock(wire::PARAMS.data, wire::PARAMS_TRAILER);
  }
}

bool CParamDownload::ReadLine() {
  m_strLine.clear();
  if (!m_fileText.is_open() || !std::getline(m_fileText, m_strLine)) return false;
  if (!m_strLine.empty() && m_strLine.back() == '\r') m_strLine.pop_back();
  return true;
}

void CParamDownload::BuildDataBlock() {
  for (int i = 0; i < VALUES_PER_PACKET; ++i) {
    if (i > 0) ReadLine();
    std::uint32_t value = static_cast<std::uint32_t>(ParseRegisterValue(RegisterValueText(m_strLine)));
    for (int b = 0; b < 4; ++b) m_byBlock[4 * i + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
  }
}

void CParamDownload::SendPageBlock() {
  std::uint16_t page = static_cast<std::uint16_t>(ParseRegisterValue(m_strPageNo));
  std::fill(std::begin(m_byBlock), std::end(m_byBlock), 0);
  m_byBlock[0] = static_cast<std::uint8_t>(page >> 8);
  m_byBlock[1] = static_cast<std::uint8_t>(page & 0xFF);
  SendBlock(wire::PARAMS.opening, wire::PARAMS_TRAILER);
}

}  // namespace velkor
