/*
 * Sends a register file's values as packets, each step driven by the byte the controller answers.
 * Start() loads and checks the text and leaves it at the first register line; the answer handlers
 * then send the page number and one packet after another until the lines run out. The last block
 * stays in m_byBlock, so a repeat needs no new reading.
 */
#include "link/ParamDownload.h"

#include <algorithm>
#include <utility>

#include "common/Messages.h"
#include "files/RegisterFile.h"
#include "files/RegisterFormat.h"
#include "link/Protocol.h"

namespace velkor {

bool CParamDownload::OpenAndCheck() {
  std::string text;
  const RegisterFileResult read = CRegisterFile().ReadWhole(m_strFilePath, text);
  // Replacing the text does not reset the stream's state: without this, the end of file met by an
  // earlier run would make every read fail.
  m_fileText.clear();
  m_fileText.str(std::move(text));
  if (read.nStatus == REGFILE_TOO_LARGE) {
    ShowMessage(FillMessage(MSG_FILE_TOO_LARGE, {m_strFilePath, std::to_string(REGISTER_FILE_LIMIT)}));
    return false;
  }
  if (!read.Ok()) {
    ShowMessage(FillMessage(MSG_CANNOT_OPEN_FILE, {m_strFilePath}));
    return false;
  }
  ReadLine();
  if (m_strLine != g_strParHeader) {
    ShowMessage(MSG_FILE_FORMAT_ERROR);
    CloseFile();
    return false;
  }
  return true;
}

bool CParamDownload::CheckInput() {
  if (!OpenAndCheck()) return false;
  // Only the check was wanted; Start() reads the file again for itself.
  CloseFile();
  return true;
}

bool CParamDownload::Start() {
  if (!OpenAndCheck()) return false;
  BeginTransfer(wire::PARAMS.start, PROGRESS_RANGE);
  return true;
}

bool CParamDownload::OnTimedStep(int state) {
  // Compared for equality, so the repeat belongs to this one tick count and not to every later
  // one.
  if (m_nTicks != REPEAT_TICK) return false;
  SendBlock(state == LINK_WAIT_START ? wire::PARAMS.opening : wire::PARAMS.data, wire::PARAMS_TIMED_REPEAT_TRAILER);
  return true;
}

void CParamDownload::OnAnswerWaitStart() {
  if (m_byRx == wire::PARAMS.start) {
    if (!RestartOpening()) return;
    FillNumberBlock(m_strPageNo);
    SendBlock(wire::PARAMS.opening, wire::PARAMS_TRAILER);
  } else if (m_byRx == wire::REPEAT) {
    if (!RestartOpening()) return;
    // The number block is still filled from the first sending, so only the packet is sent again.
    SendBlock(wire::PARAMS.opening, wire::PARAMS_TRAILER);
  } else if (m_byRx == wire::PARAMS.opening) {
    if (!AnswersInStep()) return;
    // Set before sending, because a file with only a header line ends the transfer within
    // SendNextPacket().
    SetLinkState(LINK_SENDING);
    SendNextPacket();
  }
}

void CParamDownload::OnAnswerSending() {
  if (m_byRx == wire::PARAMS.data) {
    if (!AnswersInStep()) return;
    // No step here when the answer leads to the end of the transfer instead of another packet.
    if (SendNextPacket()) m_progress.Step();
    m_nTicks = 0;
  } else if (m_byRx == wire::REPEAT) {
    SendBlock(wire::PARAMS.data, wire::PARAMS_TRAILER);
  }
}

bool CParamDownload::SendNextPacket() {
  if (!ReadLine()) {
    FinishTransfer(wire::PARAMS.end);
    return false;
  }
  BuildDataBlock();
  SendBlock(wire::PARAMS.data, wire::PARAMS_TRAILER);
  return true;
}

bool CParamDownload::ReadLine() {
  m_strLine.clear();
  if (!std::getline(m_fileText, m_strLine)) return false;
  // Lets files with CR LF and with lone LF line ends match the header alike.
  if (!m_strLine.empty() && m_strLine.back() == '\r') m_strLine.pop_back();
  return true;
}

void CParamDownload::BuildDataBlock() {
  for (int i = 0; i < VALUES_PER_PACKET; ++i) {
    // SendNextPacket() has already read the first line, so reading here starts with the second
    // value.
    if (i > 0) ReadLine();
    std::uint32_t value = static_cast<std::uint32_t>(ParseRegisterValue(RegisterValueText(m_strLine)));
    // Highest byte first: 258 becomes 00 00 01 02, and the value for i = 1 fills bytes 4 to 7.
    for (int b = 0; b < 4; ++b) m_byBlock[4 * i + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
  }
}

}  // namespace velkor
