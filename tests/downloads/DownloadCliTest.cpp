// velkor download and velkor screen convert as a user runs them, against
// velkor-sim on a pseudo-terminal.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <future>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "compiler/Translate.h"
#include "support/BitmapMaker.h"
#include "support/ChildProcess.h"
#include "files/RegisterFormat.h"
#include "files/RegisterFile.h"
#include "compiler/ObjectFile.h"
#include "files/ScreenData.h"
#include "link/SerialPort.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::Hex;
using test::ProgramResult;
using test::SimProcess;
using test::TempDir;

constexpr int COMMAND_TIMEOUT_SECONDS = 120;

// Forty records and the END record, as the compiler lays out a program.
std::string ProgramBody() {
  std::string body;
  for (int i = 0; i < 40; ++i) {
    std::uint8_t record[16] = {6, 0, 0, static_cast<std::uint8_t>(i % 6), 0, 0, 0, static_cast<std::uint8_t>(i),
                               0, 0, 1, static_cast<std::uint8_t>(i * 3), 0xFF, 0xFF, 0xEC, 0x78};
    body.append(reinterpret_cast<const char*>(record), sizeof record);
  }
  body += std::string("\x02\x08", 2) + std::string(22, '\0');
  return body;
}

// Ten registers: three packets, the last padded with two zero values.
const char* const REGISTER_LINES =
    "[S0000] = 1\r\n[S0001] = -1\r\n[S0002] = 2147483647\r\n[S0003] = 12abc\r\n[S0004] = \r\n"
    "[S0005] = 5\r\n[S0006] = 66\r\n[S0007] = 777\r\n[S0008] = -8888\r\n[S0009] = 99999\r\n";
const char* const REGISTER_PACKETS =
    "00000001 FFFFFFFF 7FFFFFFF 0000000C 00000000 00000005 00000042 00000309"
    "FFFFDD48 0001869F 00000000 00000000";

bool Pattern(int x, int y) { return ((x * 5 + y * 3) % 11) < 4 || x == (y * 2) % 64; }

class DownloadCliTest : public ::testing::Test {
 protected:
  DownloadCliTest() {
    objPath = dir.File("prog.qzo");
    test::WriteFileBytes(objPath, g_strObjHeader + ProgramBody());
    datPath = dir.File("par.dat");
    test::WriteFileBytes(datPath, g_strParHeader + "\r\n" + REGISTER_LINES);
    bmpPath = dir.File("screen.bmp");
    test::WriteFileBytes(bmpPath, test::MakeScreenBitmap(Pattern));
  }

  ProgramResult Velkor(const std::vector<std::string>& args) {
    return test::RunProgram(test::VelkorPath(), args,
                            {{"XDG_DATA_HOME", dir.File("data")}, {"XDG_CONFIG_HOME", dir.File("config")}},
                            COMMAND_TIMEOUT_SECONDS);
  }

  // The simulator stores a download once its last byte is in, which can be
  // just after velkor has ended (the end byte gets no answer), so the file
  // is waited for (generously, ending as soon as it is there).
  std::string Stored(const std::string& store, const std::string& name) {
    std::string path = store + "/" + name;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!test::FileExists(path) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return test::FileExists(path) ? test::ReadFileBytes(path) : "(missing " + name + ")";
  }

  // The program body as the controller receives it: whole blocks, the last
  // piece filled up with the tail of the block before.
  static std::string ProgramAsReceived() {
    std::string body = ProgramBody();
    std::size_t tail = body.size() % 16;
    if (tail) body += body.substr(body.size() - 16, 16 - tail);
    return body;
  }

  std::string ExpectedScreen() {
    BitmapReadResult screen = ReadBitmapScreen(bmpPath);
    EXPECT_TRUE(screen.ok) << screen.message;
    return std::string(screen.data.begin(), screen.data.end());
  }

  TempDir dir;
  std::string objPath, datPath, bmpPath;
};

// The same three downloads must store exact results with a well-behaved
// controller, one that asks for repeats, and one that sends stray bytes.
class DownloadCliModeTest : public DownloadCliTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DownloadCliModeTest, SimulatorStoresExactlyWhatWasSent) {
  std::vector<std::string> options{"--store", dir.File("store")};
  std::string mode = GetParam();
  if (mode.find("repeats") != std::string::npos) options.insert(options.end(), {"--repeat-every", "3"});
  if (mode.find("stray") != std::string::npos) options.push_back("--stray-byte");
  if (mode.find("paced") != std::string::npos) options.insert(options.end(), {"--pace", "--baud", "19200"});
  SimProcess sim(options);
  ASSERT_FALSE(sim.device().empty()) << sim.Errors();
  std::string store = dir.File("store");
  // --fast: each packet as soon as its answer is in, every byte the same.
  auto Velkor = [&](std::vector<std::string> args) {
    if (mode.find("fast") != std::string::npos) args.push_back("--fast");
    if (mode.find("paced") != std::string::npos) args.insert(args.end(), {"--baud", "19200"});
    return DownloadCliTest::Velkor(args);
  };

  ProgramResult program = Velkor({"download", "program", "--port", sim.device(), objPath, "--number", "7"});
  EXPECT_EQ(program.exitCode, 0) << program.err;
  EXPECT_EQ(program.out, "");
  EXPECT_EQ(Stored(store, "program-007.bin"), ProgramAsReceived());

  ProgramResult params = Velkor({"download", "params", "--port", sim.device(), datPath});
  EXPECT_EQ(params.exitCode, 0) << params.err;
  std::vector<std::uint8_t> packets = Hex(REGISTER_PACKETS);
  EXPECT_EQ(Stored(store, "params-page-001.bin"), std::string(packets.begin(), packets.end()));

  ProgramResult screen = Velkor({"download", "screen", "--port", sim.device(), bmpPath, "--kind", "param",
                                 "--number", "12", "--regs", "100,200,300,4095"});
  EXPECT_EQ(screen.exitCode, 0) << screen.err;
  EXPECT_EQ(Stored(store, "screen-param-012.dat"), ExpectedScreen());
  EXPECT_EQ(test::ReadFileBytes(dir.File("data/VelkorPC/dat01.dat")), ExpectedScreen());
  EXPECT_EQ(Stored(store, "screen-param-012.txt"), "kind 1\nscreen 12\nregisters 100 200 300 4095\n");
}

INSTANTIATE_TEST_SUITE_P(Controllers, DownloadCliModeTest,
                         ::testing::Values("plain", "repeats", "stray", "fast", "fast repeats stray", "fast paced"),
                         [](const ::testing::TestParamInfo<const char*>& testCase) {
                           std::string name = testCase.param;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// The port "sim" runs velkor-sim's controller inside velkor: the same three
// downloads leave the same files, byte for byte, as velkor-sim on a
// pseudo-terminal keeps, with no pseudo-terminal and no second process.
TEST_F(DownloadCliTest, BuiltInSimulatorStoresWhatVelkorSimStores) {
  const std::string ptyStore = dir.File("pty-store"), builtInStore = dir.File("built-in-store");
  SimProcess sim({"--store", ptyStore});
  ASSERT_FALSE(sim.device().empty()) << sim.Errors();
  const std::vector<std::vector<std::string>> downloads = {
      {"program", objPath, "--number", "7"},
      {"params", datPath, "--page", "300"},
      {"screen", bmpPath, "--kind", "param", "--number", "12", "--regs", "100,200,300,4095"},
      {"screen", bmpPath},
  };
  for (const std::vector<std::string>& download : downloads) {
    std::vector<std::string> args{"download", download[0]};
    args.insert(args.end(), download.begin() + 1, download.end());
    std::vector<std::string> overPty = args, builtIn = args;
    overPty.insert(overPty.end(), {"--port", sim.device()});
    builtIn.insert(builtIn.end(), {"--port", "sim"});
    const ProgramResult viaPty = Velkor(overPty);
    EXPECT_EQ(viaPty.exitCode, 0) << viaPty.err;
    const ProgramResult inside = test::RunProgram(
        test::VelkorPath(), builtIn,
        {{"XDG_DATA_HOME", dir.File("data")}, {"XDG_CONFIG_HOME", dir.File("config")}, {"VELKOR_SIM_STORE", builtInStore}},
        COMMAND_TIMEOUT_SECONDS);
    EXPECT_EQ(inside.exitCode, 0) << inside.err;
    EXPECT_EQ(inside.out, "");
  }
  const std::vector<std::string> expected = {
      "params-page-300.bin", "params-page-300.txt", "program-007.bin",     "screen-boot-000.dat",
      "screen-boot-000.png", "screen-boot-000.txt", "screen-param-012.dat", "screen-param-012.png",
      "screen-param-012.txt"};
  std::vector<std::string> stored;
  for (const auto& entry : std::filesystem::directory_iterator(builtInStore))
    stored.push_back(entry.path().filename().string());
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, expected);
  for (const std::string& name : expected)
    EXPECT_EQ(Stored(builtInStore, name), Stored(ptyStore, name)) << name;
  EXPECT_EQ(Stored(builtInStore, "program-007.bin"), ProgramAsReceived());
}

// Without VELKOR_SIM_STORE the built-in controller keeps its files in the
// data folder; a store that cannot be made fails the connect with the
// specified message and the reason.
TEST_F(DownloadCliTest, BuiltInSimulatorStoresInTheDataFolderOrSaysWhyItCannot) {
  const ProgramResult stored = Velkor({"download", "program", "--port", "sim", objPath});
  EXPECT_EQ(stored.exitCode, 0) << stored.err;
  EXPECT_EQ(test::ReadFileBytes(dir.File("data/VelkorPC/simulator/program-001.bin")), ProgramAsReceived());

  test::WriteFileBytes(dir.File("a-file"), "");
  const ProgramResult refused = test::RunProgram(test::VelkorPath(), {"connect", "--port", "sim"},
                                                 {{"VELKOR_SIM_STORE", dir.File("a-file/store")}});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("串口 sim 打开失败"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("cannot use " + dir.File("a-file/store") + ": Not a directory"), std::string::npos)
      << refused.err;
}

TEST_F(DownloadCliTest, SilentControllerEndsEachDownloadWithTheMessageAndFreesThePort) {
  // Answered: the connect byte, the start byte and the opening packet; then silence.
  const struct {
    const char* kind;
    std::string file;
    const char* silentAfter;
  } cases[] = {
      {"program", objPath, "3"},
      {"params", datPath, "3"},
      {"screen", bmpPath, "1"},  // only the connect: the start waits its 10 s
  };
  // Each waits out its silence limit; they run side by side to keep the test short.
  std::vector<std::unique_ptr<SimProcess>> sims;
  std::vector<std::future<ProgramResult>> runs;
  for (const auto& c : cases) {
    sims.push_back(std::make_unique<SimProcess>(std::vector<std::string>{"--silent-after", c.silentAfter}));
    ASSERT_FALSE(sims.back()->device().empty()) << sims.back()->Errors();
    std::vector<std::string> args{"download", c.kind, "--port", sims.back()->device(), c.file};
    runs.push_back(std::async(std::launch::async, [this, args]() { return Velkor(args); }));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    ProgramResult result = runs[i].get();
    const char* kind = cases[i].kind;
    EXPECT_EQ(result.exitCode, 1) << kind << ": " << result.err;
    EXPECT_NE(result.err.find("控制器无应答！\n"), std::string::npos) << kind << ": " << result.err;
    CSerialPort again;
    EXPECT_TRUE(again.Open(sims[i]->device(), 9600)) << kind << ": " << again.LastOpenError();
  }
}

// Line glitches, one per run. A byte of the opening packet lost or garbled:
// the controller drops what it cannot read, the body's own start byte makes
// it ask for the opening again, and the download arrives whole. A doubled
// check byte of the last block is noise between packets, not the end of the
// download. A repeat request inserted behind an acceptance puts the answers
// out of step: the download ends as doubtful, never as done. Every run ends
// by itself, and a zero exit means the controller holds exactly the file.
TEST_F(DownloadCliTest, LineGlitchesEndWithTheFileStoredWholeOrAsDoubtful) {
  // Byte 0 on the line is the connect byte, 1 the start byte, 2 the opening
  // packet's command byte; answer 0 the connect, 1 the start, 2 the opening,
  // 3 the first data packet. The 42nd block's check byte is byte 775.
  const std::string program = "program-002.bin", params = "params-page-005.bin", screen = "screen-param-008.dat";
  const std::vector<std::uint8_t> packets = Hex(REGISTER_PACKETS);
  const std::string paramsBytes(packets.begin(), packets.end());
  const std::string NO_ANSWER = "控制器无应答！\n", OUT_OF_STEP = "控制器应答错乱，下载结果不可靠，请重新下载！\n";
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> glitch;
    const std::string* stored;  // the store file a zero exit leaves, else nullptr
    std::string expected;       // its bytes, or the message of the failure
  } cases[] = {
      {{"program", objPath, "--number", "2"}, {"--drop-byte", "2"}, &program, ProgramAsReceived()},
      {{"program", objPath, "--number", "2"}, {"--flip-byte", "2"}, &program, ProgramAsReceived()},
      {{"params", datPath, "--page", "5"}, {"--flip-byte", "2"}, &params, paramsBytes},
      {{"params", datPath, "--page", "5"}, {"--drop-byte", "2"}, &params, paramsBytes},
      // A screen header holds no start byte: nothing restarts the opening.
      {{"screen", bmpPath, "--kind", "param", "--number", "8"}, {"--flip-byte", "2"}, nullptr, NO_ANSWER},
      {{"screen", bmpPath, "--kind", "param", "--number", "8"}, {"--drop-byte", "2"}, nullptr, NO_ANSWER},
      {{"program", objPath, "--number", "2"}, {"--double-byte", "775"}, &program, ProgramAsReceived()},
      {{"program", objPath, "--number", "2"}, {"--extra-repeat", "3"}, nullptr, OUT_OF_STEP},
      {{"program", objPath, "--number", "2", "--fast"}, {"--extra-repeat", "3"}, nullptr, OUT_OF_STEP},
      {{"params", datPath, "--page", "5"}, {"--extra-repeat", "3"}, nullptr, OUT_OF_STEP},
      {{"params", datPath, "--page", "5", "--fast"}, {"--extra-repeat", "4"}, nullptr, OUT_OF_STEP},
      {{"screen", bmpPath, "--kind", "param", "--number", "8"}, {"--extra-repeat", "3"}, nullptr, OUT_OF_STEP},
      {{"screen", bmpPath, "--kind", "param", "--number", "8", "--fast"}, {"--extra-repeat", "30"}, nullptr, OUT_OF_STEP},
  };
  std::vector<std::unique_ptr<SimProcess>> sims;
  std::vector<std::future<ProgramResult>> runs;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::vector<std::string> simArgs = cases[i].glitch;
    simArgs.insert(simArgs.end(), {"--store", dir.File("store" + std::to_string(i))});
    sims.push_back(std::make_unique<SimProcess>(simArgs));
    ASSERT_FALSE(sims.back()->device().empty()) << sims.back()->Errors();
    std::vector<std::string> args{"download"};
    args.insert(args.end(), cases[i].args.begin(), cases[i].args.end());
    args.insert(args.end(), {"--port", sims.back()->device()});
    runs.push_back(std::async(std::launch::async, [this, args]() { return Velkor(args); }));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    ProgramResult result = runs[i].get();
    const auto& c = cases[i];
    std::string what = c.args[0] + " " + c.glitch[0] + " " + c.glitch[1] + (c.args.back() == "--fast" ? " --fast" : "");
    const std::string store = dir.File("store" + std::to_string(i));
    if (c.stored) {
      EXPECT_EQ(result.exitCode, 0) << what << ": " << result.err;
      EXPECT_EQ(Stored(store, *c.stored), c.expected) << what;
    } else {
      EXPECT_EQ(result.exitCode, 1) << what << ": " << result.err;
      EXPECT_NE(result.err.find(c.expected), std::string::npos) << what << ": " << result.err;
      EXPECT_EQ(result.err.find("下载完成"), std::string::npos) << what << ": " << result.err;
      EXPECT_FALSE(test::FileExists(store + "/screen-param-008.dat")) << what;
    }
    CSerialPort again;
    EXPECT_TRUE(again.Open(sims[i]->device(), 9600)) << what << ": " << again.LastOpenError();
  }
}

TEST_F(DownloadCliTest, BadInputIsRefusedBeforeThePortIsTouched) {
  std::string nowhere = dir.File("no-such.qzo");
  test::WriteFileBytes(dir.File("short.bmp"), test::MakeScreenBitmap(Pattern).substr(0, 700));
  // Files past what the controller takes, each otherwise well formed: an
  // object one byte past the largest program, a sparse 3 GB object, a
  // register file past its cap, a bitmap with a byte too many.
  const std::string bigObj = dir.File("big.qzo"), hugeObj = dir.File("huge.qzo"), bigDat = dir.File("big.dat"),
                    bigBmp = dir.File("big.bmp");
  test::WriteFileBytes(bigObj, g_strObjHeader + std::string(OBJ_FILE_LIMIT - g_strObjHeader.size() + 1, '\0'));
  test::WriteFileBytes(hugeObj, g_strObjHeader);
  ASSERT_EQ(::truncate(hugeObj.c_str(), 3'000'000'000LL), 0);
  test::WriteFileBytes(bigDat, g_strParHeader + "\r\n");
  ASSERT_EQ(::truncate(bigDat.c_str(), static_cast<off_t>(REGISTER_FILE_LIMIT) + 1), 0);
  test::WriteFileBytes(bigBmp, test::MakeScreenBitmap(Pattern) + "x");
  // What a compile that failed at line 3 leaves, and a good object with a
  // byte after its END record.
  const std::string cutObj = dir.File("cut.qzo"), tailObj = dir.File("tail.qzo");
  test::WriteFileBytes(cutObj, g_strObjHeader + ProgramBody().substr(0, 32));
  test::WriteFileBytes(tailObj, g_strObjHeader + ProgramBody() + "\x01");
  const auto noEnd = [](const std::string& path) {
    return "目标文件 " + path + " 不以 END 记录结束（不完整，或 END 后还有内容），未下载！请重新编译程序。";
  };
  const std::string objLimit = std::to_string(OBJ_FILE_LIMIT);
  const struct {
    std::vector<std::string> args;
    std::string message;  // the whole of stderr's first line
  } cases[] = {
      {{"download", "program", "--port", "/dev/null-port", nowhere}, "不能打开文件:" + nowhere + " !"},
      {{"download", "params", "--port", "/dev/null-port", objPath}, "文件格式错误！"},
      {{"download", "program", "--port", "/dev/null-port", datPath}, "文件格式错误！"},
      {{"download", "screen", "--port", "/dev/null-port", dir.File("short.bmp")}, "文件格式错误: File Size ERR!!!"},
      {{"download", "screen", "--port", "/dev/null-port", bmpPath, "--kind", "status", "--number", "768"},
       "液晶画面序号超限！"},
      {{"download", "screen", "--port", "/dev/null-port", bmpPath, "--kind", "param", "--regs", "1,2,3,4096"},
       "参数序号超限！"},
      {{"download", "program", objPath}, "velkor download: --port PORT is required"},
      {{"download", "firmware", "--port", "/dev/null-port", objPath},
       "velkor download: say what to download: program, params or screen"},
      {{"download", "program", "--port", "/dev/null-port", objPath, "--baud", "115200"},
       "velkor download: --baud must be 9600, 4800 or 19200"},
      {{"download", "screen", "--port", "/dev/null-port", bmpPath, "--regs", "1,2,3"},
       "velkor download: --regs takes four register numbers A,B,C,D"},
      {{"download", "params", "--port", "/dev/null-port", datPath, "--page", "x1"},
       "velkor download: --page needs a number"},
      {{"download", "program", "--port", "/dev/null-port", cutObj}, noEnd(cutObj)},
      {{"download", "program", "--port", "/dev/null-port", tailObj, "--number", "7"}, noEnd(tailObj)},
      {{"download", "program", "--port", "/dev/null-port", bigObj},
       "文件 " + bigObj + " 太大：控制器最多接收 " + objLimit + " 字节，未下载！"},
      {{"download", "program", "--port", "/dev/null-port", hugeObj},
       "文件 " + hugeObj + " 太大：控制器最多接收 " + objLimit + " 字节，未下载！"},
      {{"download", "params", "--port", "/dev/null-port", bigDat},
       "文件 " + bigDat + " 太大：控制器最多接收 67108864 字节，未下载！"},
      {{"download", "screen", "--port", "/dev/null-port", bigBmp}, "文件 " + bigBmp + " 太大：控制器最多接收 1086 字节，未下载！"},
  };
  for (const auto& c : cases) {
    ProgramResult result = Velkor(c.args);
    EXPECT_EQ(result.exitCode, 2) << c.message << "\n" << result.err;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.message);
  }
}

TEST_F(DownloadCliTest, MissingPortFailsTheConnect) {
  ProgramResult result = Velkor({"download", "program", "--port", dir.File("no-tty"), objPath});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "串口 " + dir.File("no-tty") + " 打开失败");
}

TEST_F(DownloadCliTest, TraceShowsBothDirections) {
  SimProcess sim;
  ASSERT_FALSE(sim.device().empty()) << sim.Errors();
  test::WriteFileBytes(objPath, g_strObjHeader);
  ProgramResult result = Velkor({"download", "program", "--port", sim.device(), objPath, "--trace", "--force"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The header alone has no END record, which is said before the port opens.
  const std::string said = "velkor download: warning: " + objPath +
                           " has no END record (a compile that failed leaves such a file); it is sent as it is "
                           "(--force)\n"
                           "> 01\n< 01\n> 02\n< 02\n"
                           "> 12 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n< 12\n> 04 88\n";
  EXPECT_EQ(result.err.substr(0, said.size()), said);
  EXPECT_TRUE(std::regex_match(result.err.substr(said.size()), std::regex("下载完成：程序 1，0 个数据块，[0-9]+\\.[0-9] 秒\n")))
      << result.err;
}

TEST_F(DownloadCliTest, ConvertWritesTheScreenDataAndAPreviewOfTheDisplay) {
  ProgramResult result = Velkor({"screen", "convert", bmpPath, dir.File("out.dat"), "--preview", dir.File("p.png")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(test::ReadFileBytes(dir.File("out.dat")), ExpectedScreen());
  EXPECT_EQ(test::ReadFileBytes(dir.File("p.png")).substr(0, 8), "\x89PNG\r\n\x1A\n");

  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string firstLine;
  } refusals[] = {
      {{"screen", "convert", datPath, dir.File("x.dat")}, 2, "文件格式错误: Identifier ERR!!!"},
      {{"screen", "convert", bmpPath, objPath + "/x.dat"}, 2, "不能生成文件： " + objPath + "/x.dat ！"},
      {{"screen", "convert", bmpPath}, 2, "velkor screen: convert takes BMP and OUT.dat"},
  };
  for (const auto& c : refusals) {
    ProgramResult refused = Velkor(c.args);
    EXPECT_EQ(refused.exitCode, c.exitCode) << refused.err;
    EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')), c.firstLine);
  }
  EXPECT_FALSE(test::FileExists(dir.File("x.dat")));
}

// No output may be the bitmap or the other output, by name, symbolic link or
// hard link: every file stays as it was and nothing is written.
TEST_F(DownloadCliTest, ConvertRefusesAnOutputThatIsAnInputOrTheOtherOutput) {
  const std::string bitmap = test::ReadFileBytes(bmpPath);
  ASSERT_EQ(::symlink("screen.bmp", dir.File("via-link.bmp").c_str()), 0);
  ASSERT_EQ(::link(bmpPath.c_str(), dir.File("hard.bmp").c_str()), 0);
  test::WriteFileBytes(dir.File("old.dat"), "old");
  const std::string out = dir.File("o.dat");
  const struct {
    std::vector<std::string> args;
    std::string output;
  } refusals[] = {
      {{bmpPath, bmpPath}, bmpPath},
      {{bmpPath, dir.File("via-link.bmp")}, dir.File("via-link.bmp")},
      {{bmpPath, dir.File("hard.bmp")}, dir.File("hard.bmp")},
      {{bmpPath, out, "--preview", bmpPath}, bmpPath},
      {{bmpPath, out, "--preview", out}, out},
      {{bmpPath, dir.File("old.dat"), "--preview", dir.File("old.dat")}, dir.File("old.dat")},
  };
  for (const auto& c : refusals) {
    std::vector<std::string> args{"screen", "convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult refused = Velkor(args);
    EXPECT_EQ(refused.exitCode, 2) << c.output;
    EXPECT_EQ(refused.err, "输出文件 " + c.output + " 与输入文件是同一个文件，未写入！\n");
    EXPECT_EQ(test::ReadFileBytes(bmpPath), bitmap) << c.output;
    EXPECT_EQ(test::ReadFileBytes(dir.File("old.dat")), "old") << c.output;
    EXPECT_FALSE(test::FileExists(out)) << c.output;
  }
}

TEST_F(DownloadCliTest, ConvertWarnsWhenTheColourTableWillShowThePictureInverted) {
  std::string bitmap = test::ReadFileBytes(bmpPath);
  bitmap.replace(54, 8, std::string("\xFF\xFF\xFF\0\0\0\0\0", 8));  // index 0 white, 1 black
  test::WriteFileBytes(dir.File("inverted.bmp"), bitmap);
  ProgramResult result = Velkor({"screen", "convert", dir.File("inverted.bmp"), dir.File("out.dat")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "注意：位图颜色表中索引 0 为白色，控制器把索引 0 显示为黑点，液晶画面将是反色的。\n");
  EXPECT_EQ(test::ReadFileBytes(dir.File("out.dat")), ExpectedScreen());  // the bytes as the controller takes them
}

// A picture drawn with an ordinary tool: ImageMagick writes 64 x 128 one-bit
// BMP3 files of 1086 bytes, with its own choice of palette order.
TEST_F(DownloadCliTest, ImageMagickBitmapConvertsAndDownloads) {
  if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
  std::string bmp = dir.File("drawn.bmp");
  std::string command = "convert -size 64x128 xc:white -fill black -draw 'rectangle 0,0 7,63' -monochrome BMP3:'" +
                        bmp + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string file = test::ReadFileBytes(bmp);
  ASSERT_EQ(file.size(), 1086u);
  ASSERT_EQ(file[28], 1);  // one bit per pixel
  // The controller ignores the colour table: colour index 0 is a set bit,
  // whichever colour the table gives it.
  bool blackIsIndexZero = static_cast<std::uint8_t>(file[54]) == 0;
  std::string expected(1024, blackIsIndexZero ? '\0' : '\xFF');
  for (int j = 0; j < 64; ++j) expected[7 * 64 + j] = blackIsIndexZero ? '\xFF' : '\0';

  ProgramResult converted = Velkor({"screen", "convert", bmp, dir.File("drawn.dat"), "--preview", dir.File("d.png")});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  EXPECT_EQ(test::ReadFileBytes(dir.File("drawn.dat")), expected);
  // The preview, read back by ImageMagick, is the display picture of those bytes.
  std::string grey = dir.File("d.gray");
  ASSERT_EQ(std::system(("convert '" + dir.File("d.png") + "' -depth 8 gray:'" + grey + "'").c_str()), 0);
  std::vector<std::uint8_t> display =
      ScreenDataToDisplayGrey(reinterpret_cast<const std::uint8_t*>(expected.data()));
  EXPECT_EQ(test::ReadFileBytes(grey), std::string(display.begin(), display.end()));

  SimProcess sim({"--store", dir.File("store")});
  ASSERT_FALSE(sim.device().empty()) << sim.Errors();
  ProgramResult sent = Velkor({"download", "screen", "--port", sim.device(), bmp});
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  EXPECT_EQ(Stored(dir.File("store"), "screen-boot-000.dat"), expected);
}

}  // namespace
}  // namespace velkor
