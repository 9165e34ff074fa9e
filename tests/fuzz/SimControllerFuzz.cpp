// The simulated controller fed any bytes from the PC. Two rules beside the
// sanitizers: a clean program download of the input's bytes stores exactly
// those bytes, and whatever the line carries, every answer is one the real
// controller can give and every stored body is made of whole packets.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "sim/SimController.h"

using namespace velkor;
using velkor::sim::Bytes;

namespace {

class CheckingStore : public sim::ISimStore {
 public:
  void StoreProgram(int number, const Bytes& body) override { Keep(number, body); }
  void StoreParams(int page, const Bytes& body) override { Keep(page, body); }
  void StoreScreen(const Bytes& header, const Bytes& data) override {
    if (header.size() != wire::PACKET_BODY_SIZE) fuzz::Finding("stored screen header is not one packet body");
    Keep(0, data);
  }
  int lastNumber = -1;
  Bytes lastBody;
  int stored = 0;

 private:
  void Keep(int number, const Bytes& body) {
    if (body.size() % wire::PACKET_BODY_SIZE != 0) fuzz::Finding("stored body is not whole packets");
    if (number < 0 || number > 0xFFFF) fuzz::Finding("stored number outside 16 bits");
    lastNumber = number;
    lastBody = body;
    ++stored;
  }
};

bool AnswerExists(std::uint8_t byte) {
  constexpr std::uint8_t ANSWERS[] = {wire::CONNECT, wire::REPEAT, sim::STRAY_BYTE, 0x02, 0x12, 0x03,
                                      0x05,          0x15,         0x06,            0x08, 0x18, 0x09};
  for (std::uint8_t answer : ANSWERS)
    if (byte == answer) return true;
  return false;
}

void Send(sim::CSimController& controller, std::uint8_t byte) {
  const Bytes answers = controller.Receive(byte);
  if (answers.size() > 2) fuzz::Finding("more than a stray byte and one answer for one byte");
  for (std::uint8_t answer : answers)
    if (!AnswerExists(answer)) fuzz::Finding("an answer the controller never gives");
}

void SendPacket(sim::CSimController& controller, std::uint8_t command, const std::uint8_t* body, std::uint8_t trailer) {
  Send(controller, command);
  for (int i = 0; i < wire::PACKET_BODY_SIZE; ++i) Send(controller, body[i]);
  Send(controller, trailer);
}

// The program download as the PC sends it over a clean line.
void CheckCleanProgramDownload(int number, const Bytes& program) {
  CheckingStore store;
  sim::CSimController controller(sim::SimOptions{}, &store);
  Send(controller, wire::PROGRAM.start);
  std::uint8_t numberBlock[wire::PACKET_BODY_SIZE] = {static_cast<std::uint8_t>(number >> 8),
                                                      static_cast<std::uint8_t>(number & 0xFF)};
  SendPacket(controller, wire::PROGRAM.opening, numberBlock, 0x00);
  for (std::size_t at = 0; at < program.size(); at += wire::PACKET_BODY_SIZE)
    SendPacket(controller, wire::PROGRAM.data, &program[at], wire::XorCheck(&program[at]));
  Send(controller, wire::PROGRAM.end);
  if (store.stored != 1 || store.lastNumber != number || store.lastBody != program)
    fuzz::Finding("a clean program download stored something else");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  sim::SimOptions options;
  options.repeatEvery = input.ConsumeIntegralInRange(0, 4);
  options.silentAfter = input.ConsumeIntegralInRange<long>(-1, 40);
  options.strayByte = input.ConsumeBool();
  const std::uint8_t dropMark = input.ConsumeIntegral<std::uint8_t>();
  const int number = input.ConsumeIntegral<std::uint16_t>();
  Bytes program = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 8) * wire::PACKET_BODY_SIZE);
  program.resize(program.size() - program.size() % wire::PACKET_BODY_SIZE);
  CheckCleanProgramDownload(number, program);

  CheckingStore store;
  sim::CSimController controller(options, &store);
  // A byte equal to the mark stands for the PC going quiet in mid-packet.
  for (std::uint8_t byte : input.ConsumeRemainingBytes<std::uint8_t>()) {
    if (byte == dropMark && dropMark != 0) {
      controller.DropPartialPacket();
      continue;
    }
    Send(controller, byte);
  }
  return 0;
}
