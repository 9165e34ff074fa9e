// A controller that keeps asking for the opening packet (its start echoed
// again and again, or 0x5A for ever, as a garbled opening packet makes it
// do) must not keep a download going for ever: past a small bound the
// download ends as it does when the controller falls silent.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "compiler/Translate.h"
#include "downloads/TransferHarness.h"
#include "files/RegisterFormat.h"
#include "link/ParamDownload.h"
#include "link/ProgramDownload.h"
#include "link/Protocol.h"
#include "link/ScreenDownload.h"
#include "support/BitmapMaker.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::Hex;

struct DownloadCase {
  const char* name;
  const wire::Download* bytes;
  // Makes the download with its input written into `dir`.
  std::function<std::unique_ptr<CTransfer>(test::TransferRecorder&, test::TempDir&)> make;
};

std::unique_ptr<CTransfer> MakeProgram(test::TransferRecorder& r, test::TempDir& dir) {
  test::WriteFileBytes(dir.File("p.qzo"), g_strObjHeader + std::string(48, '\x11'));
  auto program = std::make_unique<CProgramDownload>(r, r, r);
  program->m_strFilePath = dir.File("p.qzo");
  program->m_strProgNo = "2";
  program->m_bSendWithoutEnd = true;  // a body of any shape, as --force sends it
  return program;
}

std::unique_ptr<CTransfer> MakeParams(test::TransferRecorder& r, test::TempDir& dir) {
  test::WriteFileBytes(dir.File("p.dat"), g_strParHeader + "\r\n[S0000] = 1\r\n[S0001] = 2\r\n[S0002] = 3\r\n"
                                                           "[S0003] = 4\r\n[S0004] = 5\r\n");
  auto params = std::make_unique<CParamDownload>(r, r, r);
  params->m_strFilePath = dir.File("p.dat");
  params->m_strPageNo = "5";
  return params;
}

std::unique_ptr<CTransfer> MakeScreen(test::TransferRecorder& r, test::TempDir& dir) {
  ::setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
  test::WriteFileBytes(dir.File("s.bmp"), test::MakeScreenBitmap([](int x, int y) { return (x + y) % 3 == 0; }));
  auto screen = std::make_unique<CScreenDownload>(r, r, r);
  screen->m_strFilePath = dir.File("s.bmp");
  screen->m_nScreenKind = SCREEN_KIND_PARAM;
  screen->m_strScreenNo = "8";
  return screen;
}

const DownloadCase DOWNLOADS[] = {
    {"program", &wire::PROGRAM, MakeProgram},
    {"params", &wire::PARAMS, MakeParams},
    {"screen", &wire::SCREEN, MakeScreen},
};

class OpeningRestartTest : public ::testing::TestWithParam<DownloadCase> {
 protected:
  OpeningRestartTest() {
    const char* old = std::getenv("XDG_DATA_HOME");
    m_hadDataHome = old != nullptr;
    if (old) m_savedDataHome = old;
    transfer = GetParam().make(h.recorder, dir);
    transfer->m_pSerial = &h.port;
  }
  ~OpeningRestartTest() override {
    if (m_hadDataHome)
      ::setenv("XDG_DATA_HOME", m_savedDataHome.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }

  const wire::Download& Bytes() const { return *GetParam().bytes; }

  // Start, then the controller's first echo; the opening packet it brought.
  std::vector<std::uint8_t> StartAndEcho() {
    EXPECT_TRUE(transfer->Start());
    EXPECT_EQ(h.line.TakeWritten(), std::vector<std::uint8_t>{Bytes().start});
    return h.Answer(*transfer, Bytes().start);
  }

  void ExpectRestartsBounded(std::uint8_t restart) {
    std::vector<std::uint8_t> opening = StartAndEcho();
    ASSERT_EQ(opening.size(), 18u);
    EXPECT_EQ(opening.front(), Bytes().opening);
    // Every answer up to the bound gets the same opening packet again.
    for (int i = 1; i < CTransfer::MAX_OPENING_RESTARTS; ++i) EXPECT_EQ(h.Answer(*transfer, restart), opening) << i;
    EXPECT_TRUE(transfer->IsRunning());
    EXPECT_TRUE(h.recorder.messages.empty());
    // The next one ends it; nothing more goes on the line.
    EXPECT_EQ(h.Answer(*transfer, restart), Hex(""));
    ExpectEndedAsSilence("restarts");
  }

  void ExpectEndedAsSilence(const std::string& what) {
    EXPECT_FALSE(transfer->IsRunning()) << what;
    EXPECT_FALSE(transfer->Succeeded()) << what;
    EXPECT_EQ(h.recorder.messages, std::vector<std::string>{"控制器无应答！"}) << what;
    EXPECT_EQ(h.port.LinkState(), LINK_IDLE) << what;
    EXPECT_FALSE(h.line.open) << what;
    EXPECT_EQ(h.recorder.steps, 0) << what;
    std::vector<std::string> tail(h.recorder.events.end() - 2, h.recorder.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"progress closed", "end failed"})) << what;
    EXPECT_EQ(h.Silence(*transfer, 1000), Hex("")) << what;
  }

  test::TempDir dir;
  test::TransferHarness h;
  std::unique_ptr<CTransfer> transfer;

 private:
  std::string m_savedDataHome;
  bool m_hadDataHome = false;
};

TEST_P(OpeningRestartTest, StartEchoedForEverEndsAsASilentControllerDoes) { ExpectRestartsBounded(Bytes().start); }

TEST_P(OpeningRestartTest, RepeatRequestForEverEndsAsASilentControllerDoes) { ExpectRestartsBounded(wire::REPEAT); }

TEST_P(OpeningRestartTest, RestartsWithinTheBoundStillDeliverEveryPacket) {
  std::vector<std::uint8_t> opening = StartAndEcho();
  for (int i = 1; i < CTransfer::MAX_OPENING_RESTARTS; ++i)
    EXPECT_EQ(h.Answer(*transfer, i % 2 ? wire::REPEAT : Bytes().start), opening);
  std::vector<std::uint8_t> first = h.Answer(*transfer, Bytes().opening);
  ASSERT_EQ(first.size(), 18u);
  EXPECT_EQ(first.front(), Bytes().data);
  // Repeats of data packets are not restarts: they stay unbounded in number
  // (only the silence limit ends them) and each sends the packet unchanged.
  for (int i = 0; i < 3 * CTransfer::MAX_OPENING_RESTARTS; ++i)
    ASSERT_EQ(h.Answer(*transfer, wire::REPEAT), first) << i;
  // The start byte echoed once data flows is line noise, ignored.
  EXPECT_EQ(h.Answer(*transfer, Bytes().start), Hex(""));
  for (int i = 0; i < 100 && h.Answer(*transfer, Bytes().data) != std::vector<std::uint8_t>{Bytes().end}; ++i) {
  }
  h.Settle(*transfer);
  EXPECT_TRUE(transfer->Succeeded());
  EXPECT_TRUE(h.recorder.messages.empty());
  EXPECT_EQ(h.port.LinkState(), LINK_CONNECTED);
}

TEST_P(OpeningRestartTest, AnEndlessRestartIsBoundedEvenWhenEachComesJustInTime) {
  // A restart every few hundred ticks never lets the silence limit run out;
  // the bound on restarts still ends it, after bound x interval ticks.
  StartAndEcho();
  int ticks = 0;
  while (transfer->IsRunning() && ticks < 100000) {
    h.Silence(*transfer, 150);
    h.Answer(*transfer, wire::REPEAT);
    ticks += 151;
  }
  EXPECT_LE(ticks, 151 * CTransfer::MAX_OPENING_RESTARTS);
  ExpectEndedAsSilence("slow restarts");
}

// velkor download --fast takes each answer as it arrives instead of at the
// next tick: the bytes on the line must be those of the ticked run, and the
// answers taken between ticks must not count as ticks.
TEST_P(OpeningRestartTest, AnswerPacedRunSendsTheSameBytesAsTheTickedOne) {
  test::TransferHarness paced;
  std::unique_ptr<CTransfer> fast = GetParam().make(paced.recorder, dir);
  fast->m_pSerial = &paced.port;
  ASSERT_TRUE(transfer->Start());
  ASSERT_TRUE(fast->Start());
  // A repeat request before the start, the echo, a repeat of the opening,
  // its answer, then data answers with a repeat request among them.
  std::vector<std::uint8_t> answers{wire::REPEAT, Bytes().start, wire::REPEAT, Bytes().opening,
                                    Bytes().data, wire::REPEAT};
  for (int i = 0; i < 100; ++i) answers.push_back(Bytes().data);
  for (std::uint8_t answer : answers) {
    std::vector<std::uint8_t> ticked = h.Answer(*transfer, answer);
    paced.line.Answer({answer});
    fast->TakeWaitingAnswer();
    ASSERT_EQ(paced.line.TakeWritten(), ticked);
    ASSERT_EQ(fast->m_nTicks, 0u);
    if (ticked == std::vector<std::uint8_t>{Bytes().end}) break;
  }
  h.Settle(*transfer);
  paced.Settle(*fast);
  EXPECT_TRUE(transfer->Succeeded());
  EXPECT_TRUE(fast->Succeeded());
  EXPECT_EQ(paced.recorder.steps, h.recorder.steps);
  EXPECT_EQ(paced.recorder.events, h.recorder.events);
}

TEST_P(OpeningRestartTest, AnswerPacedRunKeepsTheSilenceLimitInTicks) {
  StartAndEcho();
  h.line.Answer({Bytes().opening});
  transfer->TakeWaitingAnswer();
  h.line.TakeWritten();
  // Nothing between the ticks: the limit of the sending state, as ticked.
  const std::uint32_t limit = GetParam().bytes == &wire::SCREEN ? CScreenDownload::SILENCE_TICKS
                                                                 : CProgramDownload::SILENCE_TICKS;
  for (std::uint32_t i = 1; i < limit; ++i) {
    transfer->TakeWaitingAnswer();
    transfer->Tick();
  }
  EXPECT_TRUE(transfer->IsRunning());
  h.line.TakeWritten();  // the parameter download's timed repeat
  transfer->Tick();
  ExpectEndedAsSilence("silence, answer-paced");
}

// Answers out of step: the controller cannot have earned a second answer
// before it got the next packet, nor any answer once the end byte went out.
// The download ends as doubtful, the link still standing, and says so.
TEST_P(OpeningRestartTest, AnswersOutOfStepEndTheDownloadAsDoubtful) {
  using Run = std::function<void(test::TransferHarness&, CTransfer&)>;
  const struct {
    const char* what;
    Run act;
  } cases[] = {
      {"a repeat request queued behind the opening's acceptance",
       [&](test::TransferHarness& line, CTransfer& t) {
         EXPECT_EQ(line.Answer2(t, Bytes().opening, wire::REPEAT), Hex(""));
       }},
      {"a repeat request queued behind a data acceptance",
       [&](test::TransferHarness& line, CTransfer& t) {
         line.Answer(t, Bytes().opening);
         EXPECT_EQ(line.Answer2(t, Bytes().data, wire::REPEAT), Hex(""));
       }},
      {"an acceptance left over after the end",
       [&](test::TransferHarness& line, CTransfer& t) {
         std::vector<std::uint8_t> sent = line.Answer(t, Bytes().opening);
         for (int i = 0; i < 100 && sent != std::vector<std::uint8_t>{Bytes().end}; ++i)
           sent = line.Answer(t, Bytes().data);
         line.Silence(t, 5);
         EXPECT_TRUE(t.IsRunning());
         EXPECT_EQ(line.Answer(t, Bytes().data), Hex(""));
       }},
  };
  for (const auto& c : cases) {
    test::TransferHarness line;
    std::unique_ptr<CTransfer> t = GetParam().make(line.recorder, dir);
    t->m_pSerial = &line.port;
    ASSERT_TRUE(t->Start());
    line.Answer(*t, Bytes().start);
    c.act(line, *t);
    EXPECT_FALSE(t->IsRunning()) << c.what;
    EXPECT_FALSE(t->Succeeded()) << c.what;
    EXPECT_TRUE(t->Doubtful()) << c.what;
    EXPECT_EQ(line.recorder.messages, std::vector<std::string>{"控制器应答错乱，下载结果不可靠，请重新下载！"})
        << c.what;
    EXPECT_EQ(line.recorder.events.back(), "end failed") << c.what;
    EXPECT_EQ(line.port.LinkState(), LINK_CONNECTED) << c.what;
    EXPECT_TRUE(line.line.open) << c.what;
    EXPECT_EQ(line.Silence(*t, 1000), Hex("")) << c.what;
  }
}

// A port whose far end hung up ends the download at the next tick, with a
// message that says so, rather than after the whole silence limit.
TEST_P(OpeningRestartTest, PortThatHungUpEndsTheDownloadAtOnce) {
  StartAndEcho();
  h.Answer(*transfer, Bytes().opening);
  h.line.hungUp = true;
  h.Silence(*transfer, 1);
  EXPECT_FALSE(transfer->IsRunning());
  EXPECT_FALSE(transfer->Succeeded());
  EXPECT_EQ(h.recorder.messages, std::vector<std::string>{"串口已断开，下载中止！"});
  EXPECT_EQ(h.port.LinkState(), LINK_IDLE);
  EXPECT_FALSE(h.line.open);
}

INSTANTIATE_TEST_SUITE_P(Downloads, OpeningRestartTest, ::testing::ValuesIn(DOWNLOADS),
                         [](const ::testing::TestParamInfo<DownloadCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace velkor
