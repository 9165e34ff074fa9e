#include "sim/SimController.h"

namespace velkor::sim {

namespace {

// Command byte, 16 body bytes, trailer.
constexpr std::size_t PACKET_SIZE = 1 + wire::PACKET_BODY_SIZE + 1;

constexpr const wire::Download* DOWNLOADS[] = {&wire::PROGRAM, &wire::PARAMS, &wire::SCREEN};

const wire::Download* DownloadStartedBy(std::uint8_t byte) {
  for (const wire::Download* download : DOWNLOADS)
    if (download->start == byte) return download;
  return nullptr;
}

}  // namespace

Bytes CSimController::Receive(std::uint8_t byte) {
  if (m_packet.empty()) return OnCommandByte(byte);
  m_packet.push_back(byte);
  return m_packet.size() == PACKET_SIZE ? OnPacket() : Bytes();
}

Bytes CSimController::OnCommandByte(std::uint8_t byte) {
  if (m_download && (byte == m_download->opening || byte == m_download->data)) {
    m_packet.push_back(byte);
    return {};
  }
  if (m_download && byte == m_download->end) {
    FinishDownload();
    return {};
  }
  const wire::Download* started = DownloadStartedBy(byte);
  // Within a download, a byte at a packet boundary that starts nothing is
  // line noise (a doubled check byte, say): it is dropped and the download
  // goes on. The connect byte or a start byte ends it: the PC gave up on it
  // (and is connecting again) or started another.
  if (m_download && byte != wire::CONNECT && !started) return {};
  m_download = nullptr;
  if (byte == wire::CONNECT) return Answer(wire::CONNECT);
  if (const wire::Download* download = started) {
    m_download = download;
    m_haveOpening = false;
    m_opening.clear();
    m_data.clear();
    m_dataPackets = 0;
    m_awaitingRepeat = false;
    return Answer(download->start);
  }
  // The disconnect byte and line noise get no answer.
  return {};
}

Bytes CSimController::OnPacket() {
  Bytes body(m_packet.begin() + 1, m_packet.end() - 1);
  std::uint8_t command = m_packet.front();
  std::uint8_t trailer = m_packet.back();
  m_packet.clear();
  return command == m_download->opening ? OnOpening(body, trailer) : OnData(body, trailer);
}

Bytes CSimController::OnOpening(const Bytes& body, std::uint8_t trailer) {
  if (IsTimedRepeat(trailer)) return {};
  if (!TrailerValid(m_download->opening, body, trailer)) return Answer(wire::REPEAT);
  m_haveOpening = true;
  m_opening = body;
  return Answer(m_download->opening);
}

Bytes CSimController::OnData(const Bytes& body, std::uint8_t trailer) {
  // Data before the opening was taken has nowhere to go.
  if (!m_haveOpening) return {};
  if (IsTimedRepeat(trailer)) return {};
  if (!TrailerValid(m_download->data, body, trailer)) return Answer(wire::REPEAT);
  if (m_awaitingRepeat) {
    m_awaitingRepeat = false;
  } else if (m_options.repeatEvery > 0 && ++m_dataPackets % m_options.repeatEvery == 0) {
    m_awaitingRepeat = true;
    return Answer(wire::REPEAT);
  }
  m_data.insert(m_data.end(), body.begin(), body.end());
  return Answer(m_download->data);
}

void CSimController::FinishDownload() {
  const wire::Download* download = m_download;
  m_download = nullptr;
  if (!m_store || !m_haveOpening) return;
  int number = m_opening[0] << 8 | m_opening[1];
  if (download == &wire::PROGRAM)
    m_store->StoreProgram(number, m_data);
  else if (download == &wire::PARAMS)
    m_store->StoreParams(number, m_data);
  else
    m_store->StoreScreen(m_opening, m_data);
}

bool CSimController::TrailerValid(std::uint8_t command, const Bytes& body, std::uint8_t trailer) const {
  if (m_download == &wire::PARAMS) return trailer == wire::PARAMS_TRAILER;
  // The program number packet ends with 0x00 rather than a check byte.
  if (command == wire::PROGRAM.opening) return trailer == 0x00;
  return trailer == wire::XorCheck(body.data());
}

// The parameter download sends its last packet once more, with the trailer
// 0x00, when the controller has been quiet for a second. Either the packet
// was answered already (the answer was late) or it is the stale block the PC
// sends before it has built one; in neither case is it news, and answering
// it would hand the PC an acknowledgement for a packet it has not sent yet.
bool CSimController::IsTimedRepeat(std::uint8_t trailer) const {
  return m_download == &wire::PARAMS && trailer == wire::PARAMS_TIMED_REPEAT_TRAILER;
}

Bytes CSimController::Answer(std::uint8_t byte) {
  if (m_options.silentAfter >= 0 && m_answered >= m_options.silentAfter) return {};
  Bytes answer = m_options.strayByte ? Bytes{STRAY_BYTE, byte} : Bytes{byte};
  if (m_answered++ == m_options.extraRepeatAfter) answer.push_back(wire::REPEAT);
  return answer;
}

}  // namespace velkor::sim
