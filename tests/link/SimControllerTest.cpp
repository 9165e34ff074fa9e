/*
 * Feeds the simulated controller one byte at a time and compares its answers, and what reaches the
 * store, with the expected exchange. A download runs in a fixed order: a start byte, an opening
 * packet with a number or header, data packets, and an end byte that gets no answer but hands the
 * collected data to the store. Start bytes and accepted packets are answered with their own
 * command byte, and a packet with a bad trailer gets the repeat request. The later tests turn on
 * the simulator's deliberate misbehaviour through SimOptions.
 */
#include "sim/SimController.h"

#include <gtest/gtest.h>

#include <numeric>

namespace velkor::sim {
namespace {

// One call to the store, flattened so that the three kinds fit one list. Only screens fill the
// header, and their number stays 0.
struct Stored {
  std::string kind;
  int number;
  Bytes header;
  Bytes body;
};

class RecordingStore : public ISimStore {
 public:
  void StoreProgram(int number, const Bytes& body) override { stored.push_back({"program", number, {}, body}); }
  void StoreParams(int page, const Bytes& body) override { stored.push_back({"params", page, {}, body}); }
  void StoreScreen(const Bytes& header, const Bytes& data) override { stored.push_back({"screen", 0, header, data}); }
  std::vector<Stored> stored;
};

// The values wrap at 256, so Body(0xF0, 7) runs 0xF0, 0xF7, 0xFE, 0x05 and so on.
Bytes Body(std::uint8_t first, std::uint8_t step = 1) {
  Bytes body(16);
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(first + step * i);
  return body;
}

// A 16-byte body gives an 18-byte packet: command, body, trailer. The trailer is passed in so that
// tests can also send wrong ones.
Bytes Packet(std::uint8_t command, const Bytes& body, std::uint8_t trailer) {
  Bytes packet(body.size() + 2);
  packet.front() = command;
  std::copy(body.begin(), body.end(), packet.begin() + 1);
  packet.back() = trailer;
  return packet;
}

// XorCheck gets only a pointer and no length, so the body must have the full 16 bytes.
Bytes Checked(std::uint8_t command, const Bytes& body) { return Packet(command, body, wire::XorCheck(body.data())); }

// The high byte comes first: 258 becomes 0x01, 0x02, and the other 14 bytes stay zero.
Bytes NumberBody(int number) {
  Bytes body(16, 0);
  body[0] = static_cast<std::uint8_t>(number >> 8);
  body[1] = static_cast<std::uint8_t>(number);
  return body;
}

// The store is declared before the controller that keeps a pointer to it, so it is destroyed after
// it.
class SimControllerTest : public ::testing::Test {
 protected:
  // Feeds the bytes and returns everything answered.
  Bytes Feed(CSimController& controller, const Bytes& bytes) {
    Bytes answers;
    for (std::uint8_t byte : bytes) {
      Bytes answer = controller.Receive(byte);
      answers.insert(answers.end(), answer.begin(), answer.end());
    }
    return answers;
  }
  Bytes Feed(const Bytes& bytes) { return Feed(m_controller, bytes); }

  RecordingStore m_store;
  CSimController m_controller{SimOptions{}, &m_store};
};

TEST_F(SimControllerTest, ConnectIsAnsweredAndDisconnectIsNot) {
  EXPECT_EQ(Feed({0x01}), Bytes{0x01});
  EXPECT_EQ(Feed({0x88}), Bytes{});
  EXPECT_EQ(Feed({0x01, 0x01}), (Bytes{0x01, 0x01}));
  EXPECT_EQ(Feed({0x00, 0x5A, 0x03, 0x04}), Bytes{});  // noise outside a download
  EXPECT_TRUE(m_store.stored.empty());
}

TEST_F(SimControllerTest, ProgramDownloadIsAnsweredStepByStepAndStoredAtItsEnd) {
  EXPECT_EQ(Feed({0x02}), Bytes{0x02});
  // The trailer of the number packet is the constant 0x00, not a checksum; the XOR of this body
  // would be 0x07.
  EXPECT_EQ(Feed(Packet(0x12, NumberBody(7), 0x00)), Bytes{0x12});
  EXPECT_EQ(Feed(Checked(0x03, Body(0x10))), Bytes{0x03});
  EXPECT_EQ(Feed(Checked(0x03, Body(0xF0, 7))), Bytes{0x03});
  EXPECT_TRUE(m_store.stored.empty());
  EXPECT_EQ(Feed({0x04}), Bytes{});
  ASSERT_EQ(m_store.stored.size(), 1u);
  EXPECT_EQ(m_store.stored[0].kind, "program");
  EXPECT_EQ(m_store.stored[0].number, 7);
  Bytes expected = Body(0x10);
  Bytes second = Body(0xF0, 7);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(m_store.stored[0].body, expected);
}

TEST_F(SimControllerTest, ParameterDownloadTakesTheConstantTrailerAndIgnoresTimedRepeats) {
  EXPECT_EQ(Feed({0x05}), Bytes{0x05});
  EXPECT_EQ(Feed(Packet(0x15, Body(0xEE), 0x00)), Bytes{});  // a stale block before the page
  EXPECT_EQ(Feed(Packet(0x15, NumberBody(258), 0x55)), Bytes{0x15});
  EXPECT_EQ(Feed(Packet(0x06, Body(0), 0x55)), Bytes{0x06});
  // For parameter packets, trailer 0x55 is accepted and 0x00 is passed over in silence, while
  // other values, such as 0x54 in the cases below, bring a repeat request. This copy must
  // therefore not reach the stored data.
  EXPECT_EQ(Feed(Packet(0x06, Body(0), 0x00)), Bytes{});  // answered already
  EXPECT_EQ(Feed(Packet(0x06, Body(0), 0x55)), Bytes{0x06});  // same values again: a new packet
  EXPECT_EQ(Feed({0x07}), Bytes{});
  ASSERT_EQ(m_store.stored.size(), 1u);
  EXPECT_EQ(m_store.stored[0].kind, "params");
  // A page above 255 shows that both bytes of the number are used.
  EXPECT_EQ(m_store.stored[0].number, 258);
  Bytes expected = Body(0);
  expected.insert(expected.end(), expected.begin(), expected.end());
  EXPECT_EQ(m_store.stored[0].body, expected);
}

TEST_F(SimControllerTest, ScreenDownloadStoresTheHeaderAndTheData) {
  Bytes header{0x00, 0x01, 0x00, 0x05, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0x0C, 0x0F, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(Feed({0x08}), Bytes{0x08});
  // 0xF9 is the XOR of the header bytes, so this opening packet is checked by content, unlike the
  // program number.
  EXPECT_EQ(Feed(Packet(0x18, header, 0xF9)), Bytes{0x18});
  Bytes data;
  // 64 blocks of 16 bytes make 1024 bytes, and every block starts with a different value, so a
  // lost or swapped block would show in the comparison.
  for (int block = 0; block < 64; ++block) {
    Bytes body = Body(static_cast<std::uint8_t>(block), 3);
    data.insert(data.end(), body.begin(), body.end());
    ASSERT_EQ(Feed(Checked(0x09, body)), Bytes{0x09}) << "block " << block;
  }
  EXPECT_EQ(Feed({0x0A}), Bytes{});
  ASSERT_EQ(m_store.stored.size(), 1u);
  EXPECT_EQ(m_store.stored[0].kind, "screen");
  EXPECT_EQ(m_store.stored[0].header, header);
  EXPECT_EQ(m_store.stored[0].body, data);
}

struct BadTrailerCase {
  const char* name;
  Bytes setup;  // brings the download to the packet
  std::uint8_t command;
  Bytes body;
  std::uint8_t wrongTrailer;
  std::uint8_t goodTrailer;
  std::uint8_t ack;
};

class SimBadTrailerTest : public SimControllerTest, public ::testing::WithParamInterface<BadTrailerCase> {};

// The refused copy must not move the download on, since the good copy is then accepted at the same
// step and answered with the normal command byte.
TEST_P(SimBadTrailerTest, AsksForARepeatAndTakesTheGoodCopy) {
  const BadTrailerCase& c = GetParam();
  Feed(c.setup);
  EXPECT_EQ(Feed(Packet(c.command, c.body, c.wrongTrailer)), Bytes{wire::REPEAT});
  EXPECT_EQ(Feed(Packet(c.command, c.body, c.goodTrailer)), Bytes{c.ack});
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The XOR of 1 to 16 is 0x10, the good trailer of ProgramData, and 0x11 is one bit off.
// ProgramNumber sends 0x01, the XOR of its body, and is refused because that packet wants 0x00.
INSTANTIATE_TEST_SUITE_P(
    Packets, SimBadTrailerTest,
    ::testing::Values(
        BadTrailerCase{"ProgramNumber", {0x02}, 0x12, NumberBody(1), 0x01, 0x00, 0x12},
        BadTrailerCase{"ProgramData", Join({{0x02}, Packet(0x12, NumberBody(1), 0)}), 0x03, Body(1), 0x11, 0x10, 0x03},
        BadTrailerCase{"ParamsPage", {0x05}, 0x15, NumberBody(1), 0x54, 0x55, 0x15},
        BadTrailerCase{"ParamsData", Join({{0x05}, Packet(0x15, NumberBody(1), 0x55)}), 0x06, Body(9), 0xAA, 0x55,
                       0x06},
        BadTrailerCase{"ScreenHeader", {0x08}, 0x18, NumberBody(0), 0x01, 0x00, 0x18},
        BadTrailerCase{"ScreenData", Join({{0x08}, Packet(0x18, NumberBody(0), 0)}), 0x09, Body(5, 7),
                       static_cast<std::uint8_t>(wire::XorCheck(Body(5, 7).data()) ^ 0x80),
                       wire::XorCheck(Body(5, 7).data()), 0x09}),
    [](const ::testing::TestParamInfo<BadTrailerCase>& test) { return std::string(test.param.name); });

TEST_F(SimControllerTest, AnAbandonedDownloadStoresNothing) {
  Feed(Join({{0x02}, Packet(0x12, NumberBody(1), 0), Checked(0x03, Body(4))}));
  EXPECT_EQ(Feed({0x01}), Bytes{0x01});  // the PC gave up and connects again
  EXPECT_EQ(Feed({0x04}), Bytes{});
  // Data before an opening packet has nowhere to go.
  EXPECT_EQ(Feed({0x05}), Bytes{0x05});
  // Data that comes too early gets silence, not a repeat request, even though its trailer is
  // right.
  EXPECT_EQ(Feed(Packet(0x06, Body(3), 0x55)), Bytes{});
  EXPECT_TRUE(m_store.stored.empty());
}

TEST_F(SimControllerTest, APacketCutShortIsDroppedOnRequest) {
  Feed(Join({{0x02}, Packet(0x12, NumberBody(1), 0)}));
  // Only 3 of the packet's 18 bytes arrive. Without the drop, the connect byte sent later would be
  // taken as part of the body and go unanswered.
  Feed({0x03, 0x01, 0x02});
  EXPECT_TRUE(m_controller.InPacket());
  m_controller.DropPartialPacket();
  EXPECT_FALSE(m_controller.InPacket());
  EXPECT_EQ(Feed({0x01}), Bytes{0x01});
}

TEST_F(SimControllerTest, RepeatEveryNthDataPacketThenAcceptTheRepeat) {
  CSimController controller(SimOptions{3, -1, false}, &m_store);
  Feed(controller, Join({{0x02}, Packet(0x12, NumberBody(2), 0)}));
  Bytes answers;
  for (std::uint8_t block = 1; block <= 7; ++block) {
    Bytes answer = Feed(controller, Checked(0x03, Body(block)));
    answers.insert(answers.end(), answer.begin(), answer.end());
    if (answer == Bytes{wire::REPEAT}) {
      answer = Feed(controller, Checked(0x03, Body(block)));
      answers.insert(answers.end(), answer.begin(), answer.end());
    }
  }
  // Blocks 3 and 6 are refused once each. The resent copies do not count towards the interval, or
  // block 5 would have been the next one refused.
  EXPECT_EQ(answers, (Bytes{0x03, 0x03, 0x5A, 0x03, 0x03, 0x03, 0x5A, 0x03, 0x03}));
  Feed(controller, {0x04});
  ASSERT_EQ(m_store.stored.size(), 1u);
  // 7 blocks of 16 bytes are 112, so neither refused copy was stored beside its repeat.
  EXPECT_EQ(m_store.stored[0].body.size(), 7u * 16u);
}

TEST_F(SimControllerTest, SilentAfterAnsweringNRequests) {
  // The second option limits the answers: here 0x01, 0x02 and 0x12 use up all three. The other
  // tests pass -1 where no limit is wanted, and 0 silences the controller from the start.
  CSimController controller(SimOptions{0, 3, false}, &m_store);
  EXPECT_EQ(Feed(controller, {0x01, 0x02}), (Bytes{0x01, 0x02}));
  EXPECT_EQ(Feed(controller, Packet(0x12, NumberBody(1), 0)), Bytes{0x12});
  EXPECT_EQ(Feed(controller, Checked(0x03, Body(1))), Bytes{});
  EXPECT_EQ(Feed(controller, {0x01}), Bytes{});
  EXPECT_EQ(controller.Answered(), 3);

  CSimController mute(SimOptions{0, 0, false}, nullptr);
  EXPECT_EQ(Feed(mute, {0x01, 0x01, 0x08}), Bytes{});
}

TEST_F(SimControllerTest, StrayByteGoesAheadOfEveryAnswer) {
  CSimController controller(SimOptions{0, -1, true}, &m_store);
  EXPECT_EQ(Feed(controller, {0x01}), (Bytes{STRAY_BYTE, 0x01}));
  EXPECT_EQ(Feed(controller, {0x88}), Bytes{});
  EXPECT_EQ(Feed(controller, {0x05}), (Bytes{STRAY_BYTE, 0x05}));
  // A repeat request counts as an answer too, so it also gets the stray byte in front, while the
  // unanswered disconnect above produced none.
  EXPECT_EQ(Feed(controller, Packet(0x15, NumberBody(1), 0x56)), (Bytes{STRAY_BYTE, 0x5A}));
}

}  // namespace
}  // namespace velkor::sim
