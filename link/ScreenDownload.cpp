/*
 * Converts a bitmap to a data file on disk, then streams that file to the controller, sending the
 * next block when the last one is answered. Start() does the checks and the file work and opens
 * the stream; after that the OnAnswer methods drive the transfer, choosing the next packet from
 * the byte in m_byRx. The block last sent stays in m_byBlock, so a repeat request is met by
 * sending it again without touching the file.
 */
#include "link/ScreenDownload.h"

#include <algorithm>

#include "common/FileSystem.h"
#include "common/Messages.h"
#include "common/SafeReplace.h"
#include "link/Protocol.h"

namespace velkor {

ScreenTarget CScreenDownload::Target() const {
  ScreenTarget target;
  target.kind = m_nScreenKind;
  target.screenNo = m_strScreenNo;
  std::copy(std::begin(m_strReg), std::end(m_strReg), target.reg.begin());
  return target;
}

// The first check that fails shows its message and ends the rest, so the user sees one message at
// most.
std::optional<ScreenData> CScreenDownload::CheckedScreen() {
  if (auto rangeMessage = CheckScreenTarget(Target())) {
    ShowMessage(*rangeMessage);
    return std::nullopt;
  }
  // The screen data file is written before the transfer: a bitmap that is
  // that very file would be overwritten by its own conversion.
  const std::string datPath = ScreenDataFilePath();
  if (NameTheSameFile(PosixFileSystem(), datPath, m_strFilePath)) {
    ShowMessage(FillMessage(MSG_OUTPUT_IS_INPUT, {datPath}));
    return std::nullopt;
  }
  BitmapReadResult bitmap = ReadBitmapScreen(m_strFilePath);
  if (!bitmap.ok) {
    ShowMessage(bitmap.message);
    return std::nullopt;
  }
  return bitmap.data;
}

// Drops the converted data and writes no file, so Start() has to run the same checks again to get
// it.
bool CScreenDownload::CheckInput() { return CheckedScreen().has_value(); }

bool CScreenDownload::Start() {
  std::optional<ScreenData> screen = CheckedScreen();
  if (!screen) return false;
  std::string datPath = ScreenDataFilePath();
  std::string message;
  if (!WriteScreenDataFile(datPath, *screen, &message)) {
    ShowMessage(message);
    return false;
  }
  // Releases a stream left by an earlier Start(), which the assignment below would otherwise leak.
  CloseFile();
  int error = 0;
  m_fileDat = OpenRegularFileStream(datPath, error);
  if (!m_fileDat) {
    ShowMessage(FillMessage(MSG_CANNOT_OPEN_FILE, {datPath}));
    return false;
  }
  BeginTransfer(wire::SCREEN.start, SCREEN_BLOCKS);
  return true;
}

void CScreenDownload::OnAnswerWaitStart() {
  if (m_byRx == wire::SCREEN.start) {
    if (!RestartOpening()) return;
    ScreenHeader header = BuildScreenHeader(Target());
    std::copy(header.begin(), header.end(), m_byBlock);
    SendCheckedBlock(wire::SCREEN.opening);
  } else if (m_byRx == wire::REPEAT) {
    if (!RestartOpening()) return;
    SendCheckedBlock(wire::SCREEN.opening);
  } else if (m_byRx == wire::SCREEN.opening) {
    if (!AnswersInStep()) return;
    SetLinkState(LINK_SENDING);
    ReadDataBlock();
    SendCheckedBlock(wire::SCREEN.data);
  }
}

void CScreenDownload::OnAnswerSending() {
  if (m_byRx == wire::SCREEN.data) {
    if (!AnswersInStep()) return;
    if (ReadDataBlock() > 0) {
      SendCheckedBlock(wire::SCREEN.data);
      m_progress.Step();
    } else {
      FinishTransfer(wire::SCREEN.end);
    }
    // A repeat request leaves m_nTicks as it is; here only a data answer sets it back.
    m_nTicks = 0;
  } else if (m_byRx == wire::REPEAT) {
    SendCheckedBlock(wire::SCREEN.data);
  }
}

// A missing stream gives 0 just like the end of the file, and OnAnswerSending() ends the transfer
// on either.
std::size_t CScreenDownload::ReadDataBlock() {
  if (!m_fileDat) return 0;
  return std::fread(m_byBlock, 1, sizeof m_byBlock, m_fileDat);
}

void CScreenDownload::CloseFile() {
  if (m_fileDat) std::fclose(m_fileDat);
  m_fileDat = nullptr;
}

}  // namespace velkor
