/*
 * Drives CProgramDownload through an object-file transfer by answering as the controller and
 * comparing the exact bytes sent. Start checks the file and sends 0x02; the answers 0x02 and 0x12
 * bring the program number packet and the first 16-byte block, each 0x03 brings the next block,
 * and 0x04 closes. Data packets end in the XOR of their body, the number packet in 0x00. The
 * fixture allows bodies without an END record, while the refusal test leaves that flag at its
 * default so that the END check applies.
 */
#include "link/ProgramDownload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "compiler/Translate.h"
#include "downloads/TransferHarness.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::Hex;
using test::Packet;
using test::XorOf;

// The 24-byte END record as the compiler writes it (group 2, code 0x08).
const std::string END_RECORD = std::string("\x02\x08", 2) + std::string(22, '\0');

// Returns the 16 bytes that start at the given offset. The offset plus 16 must not exceed the body
// size, because the iterators are not checked.
std::vector<std::uint8_t> Piece(const std::vector<std::uint8_t>& body, std::size_t at) {
  return {body.begin() + static_cast<long>(at), body.begin() + static_cast<long>(at + 16)};
}

// Tests that loop over cases build their own harness and download, so they must set the serial
// port again, and the END flag too where the body lacks the record.
class ProgramDownloadTest : public ::testing::Test {
 protected:
  // The exchanges below send bodies of every shape, most without an END
  // record, as `velkor download --force` lets them through.
  ProgramDownloadTest() {
    download.m_pSerial = &h.port;
    download.m_bSendWithoutEnd = true;
  }

  void WriteObject(const std::vector<std::uint8_t>& body) {
    test::WriteFileBytes(path, g_strObjHeader + std::string(body.begin(), body.end()));
    download.m_strFilePath = path;
  }
  // Start, then the controller's 0x02 and 0x12; returns the first data packet.
  std::vector<std::uint8_t> StartAndOpen() {
    // EXPECT is needed here: the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(download.Start());
    EXPECT_EQ(h.line.TakeWritten(), Hex("02"));
    h.Answer(download, 0x02);
    return h.Answer(download, 0x12);
  }

  test::TempDir dir;
  std::string path = dir.File("prog.qzo");
  test::TransferHarness h;
  CProgramDownload download{h.recorder, h.recorder, h.recorder};
};

// The 32-byte body makes two blocks; the check byte of the first is 06 xor 0A xor 64 = 68. The
// number packet for program 1 ends in 0x00, not in the 0x01 that an XOR of its body would give.
TEST_F(ProgramDownloadTest, CompleteExchangeOfTwoBlocks) {
  std::vector<std::uint8_t> body = Hex("06000000 0000000A 00000064 00000000 02080000 00000000 12345678 9ABCDEF0");
  WriteObject(body);
  ASSERT_TRUE(download.Start());
  EXPECT_EQ(h.line.TakeWritten(), Hex("02"));
  EXPECT_EQ(h.port.LinkState(), LINK_WAIT_START);
  EXPECT_EQ(h.recorder.events, (std::vector<std::string>{"hidden", "progress shown", "range 2", "step size 1"}));

  EXPECT_EQ(h.Answer(download, 0x02), Packet(0x12, Hex("0001 0000 0000 0000 0000 0000 0000 0000"), 0x00));
  EXPECT_EQ(h.Answer(download, 0x12), Packet(0x03, Piece(body, 0), XorOf(Piece(body, 0))));
  EXPECT_EQ(h.port.LinkState(), LINK_SENDING);
  EXPECT_EQ(h.Answer(download, 0x03), Packet(0x03, Piece(body, 16), XorOf(Piece(body, 16))));
  EXPECT_EQ(h.Answer(download, 0x03), Hex("04"));
  EXPECT_TRUE(download.IsRunning());  // listening for an answer nothing asked for
  EXPECT_EQ(h.Settle(download), Hex(""));

  EXPECT_EQ(h.port.LinkState(), LINK_CONNECTED);
  EXPECT_TRUE(h.port.IsOpen());
  EXPECT_FALSE(download.IsRunning());
  EXPECT_TRUE(download.Succeeded());
  EXPECT_TRUE(h.recorder.messages.empty());
  EXPECT_EQ(h.recorder.steps, 2);  // both blocks, each once the controller took it
  EXPECT_EQ(h.recorder.events.back(), "end ok");
  EXPECT_EQ(h.Silence(download, 1000), Hex(""));  // nothing more once it has ended
}

// A last piece shorter than 16 bytes replaces the front of the block and leaves the rest as it
// was. With 21 bytes, the five new ones are followed by bytes 5 to 15 of the first block, 55 to
// FF, and the check byte covers those too. In the 40-byte case the leftover bytes are zeros.
TEST_F(ProgramDownloadTest, ShortLastPieceCarriesTheTailOfTheBlockBefore) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> body;
    std::vector<std::vector<std::uint8_t>> blocks;
  } cases[] = {
      {"21-byte body",
       Hex("00112233 44556677 8899AABB CCDDEEFF F1F2F3F4 F5"),
       {Hex("00112233 44556677 8899AABB CCDDEEFF"), Hex("F1F2F3F4 F5556677 8899AABB CCDDEEFF")}},
      {"record and END record as the compiler writes them",
       Hex("06000000 0000000A 00000064 00000000 02080000 00000000 00000000 00000000 00000000 00000000"),
       {Hex("06000000 0000000A 00000064 00000000"), Hex("02080000 00000000 00000000 00000000"),
        Hex("00000000 00000000 00000000 00000000")}},
  };
  for (const auto& c : cases) {
    test::TransferHarness fresh;
    CProgramDownload one{fresh.recorder, fresh.recorder, fresh.recorder};
    one.m_pSerial = &fresh.port;
    one.m_bSendWithoutEnd = true;
    test::WriteFileBytes(path, g_strObjHeader + std::string(c.body.begin(), c.body.end()));
    one.m_strFilePath = path;
    one.m_strProgNo = "300";
    ASSERT_TRUE(one.Start()) << c.what;
    // The range counts blocks rounded up: 21 bytes give 2 and 40 give 3. It has index 2 because
    // "hidden" and "progress shown" are recorded before it.
    EXPECT_EQ(fresh.recorder.events[2], "range " + std::to_string(c.blocks.size())) << c.what;
    fresh.line.TakeWritten();
    EXPECT_EQ(fresh.Answer(one, 0x02), Packet(0x12, Hex("012C 0000 0000 0000 0000 0000 0000 0000"), 0x00));
    std::uint8_t answer = 0x12;
    for (const auto& block : c.blocks) {
      EXPECT_EQ(fresh.Answer(one, answer), Packet(0x03, block, XorOf(block))) << c.what;
      answer = 0x03;
    }
    EXPECT_EQ(fresh.Answer(one, 0x03), Hex("04")) << c.what;
  }
}

// The empty body gets through because the fixture sets m_bSendWithoutEnd; without it the same file
// is refused. There is no block to send, so 0x12 brings 0x04 at once.
TEST_F(ProgramDownloadTest, HeaderOnlyFileEndsRightAfterTheNumber) {
  WriteObject({});
  std::vector<std::uint8_t> first = StartAndOpen();
  EXPECT_EQ(first, Hex("04"));
  h.Settle(download);
  EXPECT_EQ(h.port.LinkState(), LINK_CONNECTED);
  EXPECT_EQ(h.recorder.events, (std::vector<std::string>{"hidden", "progress shown", "range 0", "step size 1",
                                                         "progress closed", "end ok"}));
}

// A 0x5A resends the current packet and leaves the place in the file alone, so the 0x03 after it
// still brings bytes 16 to 31. An answer that does not fit the stage, such as 0x03 before 0x12 or
// 0x02 after it, sends nothing.
TEST_F(ProgramDownloadTest, RepeatsResendTheUnchangedBlockAndOtherBytesAreIgnored) {
  std::vector<std::uint8_t> body = Hex("0102030405060708 090A0B0C0D0E0F10 1112131415161718 191A1B1C1D1E1F20");
  WriteObject(body);
  ASSERT_TRUE(download.Start());
  h.line.TakeWritten();
  // Before the controller's 0x02 the block still holds its initial zeros.
  EXPECT_EQ(h.Answer(download, 0x5A), Packet(0x12, std::vector<std::uint8_t>(16, 0), 0x00));
  EXPECT_EQ(h.Answer(download, 0x77), Hex(""));
  EXPECT_EQ(h.Answer(download, 0x03), Hex(""));  // not expected before 0x12
  h.Answer(download, 0x02);
  EXPECT_EQ(h.Answer(download, 0x5A), Packet(0x12, Hex("0001 0000 0000 0000 0000 0000 0000 0000"), 0x00));
  std::vector<std::uint8_t> firstBlock = h.Answer(download, 0x12);
  EXPECT_EQ(h.Answer(download, 0x5A), firstBlock);
  EXPECT_EQ(h.Answer(download, 0x02), Hex(""));
  EXPECT_EQ(h.Answer(download, 0x03), Packet(0x03, Piece(body, 16), XorOf(Piece(body, 16))));
  EXPECT_EQ(h.Answer(download, 0x5A), Packet(0x03, Piece(body, 16), XorOf(Piece(body, 16))));
  // Only the first block was acknowledged; repeats and the number packet
  // show no progress.
  EXPECT_EQ(h.recorder.steps, 1);
}

// The limit is 800 ticks since the last reset, and an answer that does not reset uses one up.
// After 0x02 and 0x12 the count is 1, so 798 quiet ticks bring it to 799 and the next one ends the
// transfer. With 0x41 and 0x42 after 0x03 it is 2, which leaves 797.
TEST_F(ProgramDownloadTest, SilenceCountsFromTheLastResettingAnswer) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> answers;  // one per tick after Start
    int silentTicksBeforeTimeOut;       // ticks that still pass quietly
  } cases[] = {
      {"no answer at all", {}, 799},
      {"0x5A before the start resets", {0x5A}, 799},
      {"0x02 resets", {0x02}, 799},
      {"0x12 does not reset", {0x02, 0x12}, 798},
      {"0x5A while sending does not reset", {0x02, 0x12, 0x5A}, 797},
      {"0x03 resets", {0x02, 0x12, 0x03}, 799},
      {"stray bytes do not reset", {0x02, 0x12, 0x03, 0x41, 0x42}, 797},
  };
  // 64 bytes are four blocks, so none of the cases runs out of data and reaches 0x04 before the
  // silence starts.
  std::vector<std::uint8_t> body(64, 0x11);
  WriteObject(body);
  for (const auto& c : cases) {
    test::TransferHarness fresh;
    CProgramDownload one{fresh.recorder, fresh.recorder, fresh.recorder};
    one.m_pSerial = &fresh.port;
    one.m_bSendWithoutEnd = true;
    one.m_strFilePath = path;
    ASSERT_TRUE(one.Start());
    for (std::uint8_t answer : c.answers) fresh.Answer(one, answer);
    fresh.line.TakeWritten();
    fresh.Silence(one, c.silentTicksBeforeTimeOut);
    EXPECT_TRUE(one.IsRunning()) << c.what;
    EXPECT_TRUE(fresh.recorder.messages.empty()) << c.what;
    EXPECT_EQ(fresh.Silence(one, 1), Hex("")) << c.what;
    EXPECT_FALSE(one.IsRunning()) << c.what;
    EXPECT_FALSE(one.Succeeded()) << c.what;
    EXPECT_EQ(fresh.recorder.messages, std::vector<std::string>{"控制器无应答！"}) << c.what;
    EXPECT_EQ(fresh.port.LinkState(), LINK_IDLE) << c.what;
    EXPECT_FALSE(fresh.port.IsOpen()) << c.what;
    EXPECT_FALSE(fresh.line.open) << c.what;
    EXPECT_EQ(one.m_nTicks, 0u) << c.what;
    EXPECT_EQ(one.m_byCmd, 0) << c.what;
    std::vector<std::string> tail(fresh.recorder.events.end() - 2, fresh.recorder.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"progress closed", "end failed"})) << c.what;
  }
}

// The file must end exactly with the 24-byte END record: 23 bytes of it, one byte after it and a
// record after it are refused alike. The header is tested first, so a wrong one gives the format
// message even though END is missing too.
TEST_F(ProgramDownloadTest, FilesThatCannotBeSentAreRefusedBeforeAnythingIsSent) {
  const std::string noEnd = "目标文件 " + path + " 不以 END 记录结束（不完整，或 END 后还有内容），未下载！请重新编译程序。";
  const struct {
    const char* what;
    std::string contents;
    bool exists;
    std::string message;
  } cases[] = {
      {"missing", "", false, "不能打开文件:" + dir.File("prog.qzo") + " !"},
      {"wrong header", "This is VKR200S.qzx!" + std::string(16, '\0'), true, "文件格式错误！"},
      {"shorter than the header", "This is VKR200S", true, "文件格式错误！"},
      {"register file", "This is Par.dat for VKR200S. By QEN.\r\n", true, "文件格式错误！"},
      // What a failed compile leaves: the records before the faulty line.
      {"records without END", g_strObjHeader + std::string(32, '\x06'), true, noEnd},
      {"header alone", g_strObjHeader, true, noEnd},
      {"END cut short", g_strObjHeader + END_RECORD.substr(0, 23), true, noEnd},
      {"bytes after END", g_strObjHeader + END_RECORD + "\x01", true, noEnd},
      {"a record after END", g_strObjHeader + END_RECORD + std::string(16, '\x06'), true, noEnd},
  };
  for (const auto& c : cases) {
    ::unlink(path.c_str());
    if (c.exists) test::WriteFileBytes(path, c.contents);
    test::TransferHarness fresh;
    CProgramDownload one{fresh.recorder, fresh.recorder, fresh.recorder};
    one.m_pSerial = &fresh.port;
    one.m_strFilePath = path;
    EXPECT_FALSE(one.Start()) << c.what;
    EXPECT_EQ(fresh.recorder.messages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_TRUE(fresh.recorder.events.empty()) << c.what;
    EXPECT_EQ(fresh.line.TakeWritten(), Hex("")) << c.what;
    // A refusal leaves the link connected, whereas a time-out sets it to idle and closes the port.
    EXPECT_EQ(fresh.port.LinkState(), LINK_CONNECTED) << c.what;
    EXPECT_FALSE(one.IsRunning()) << c.what;
  }
}

TEST_F(ProgramDownloadTest, AFileEndingWithEndIsSentWholeAndForcingSendsOneWithout) {
  const std::vector<std::uint8_t> bytes = Hex("06000000 0000000A 00000064 00000000");
  const std::string record(bytes.begin(), bytes.end());
  // The unforced pass sends 16 + 24 = 40 bytes, which make three blocks; the forced pass sends the
  // 16-byte record alone as one.
  for (bool forced : {false, true}) {
    test::TransferHarness fresh;
    CProgramDownload one{fresh.recorder, fresh.recorder, fresh.recorder};
    one.m_pSerial = &fresh.port;
    one.m_bSendWithoutEnd = forced;
    test::WriteFileBytes(path, g_strObjHeader + record + (forced ? "" : END_RECORD));
    one.m_strFilePath = path;
    ASSERT_TRUE(one.CheckInput()) << forced;
    ASSERT_TRUE(one.Start()) << forced;
    EXPECT_EQ(fresh.recorder.events[2], forced ? "range 1" : "range 3") << forced;
    EXPECT_TRUE(fresh.recorder.messages.empty()) << forced;
  }
}

}  // namespace
}  // namespace velkor
