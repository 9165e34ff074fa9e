/*
 * Runs the built velkor program as a child process and checks its compile and disasm commands from
 * outside: exit code, both output streams and the files left on disk. A test writes a source into
 * its temporary folder, passes the path on the command line, and then compares the results byte
 * for byte or by size. Exit code 0 stands for success, 1 for a fault in the program text or an
 * object that cannot be fully turned back into text, and 2 for wrong arguments or files that
 * cannot be used. The disasm tests build on compile, feeding objects and text from one command to
 * the other.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::FileExists;
using test::ProgramResult;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

class CompilerCommand : public ::testing::Test {
 protected:
  ProgramResult Velkor(const std::vector<std::string>& args) { return test::RunProgram(test::VelkorPath(), args); }
  // Calls within one test share the same file, so a later call replaces the earlier source. The
  // default object for it is prog.qzo in the same folder.
  std::string Source(const std::string& text) {
    WriteFileBytes(m_dir.File("prog.qzc"), text);
    return m_dir.File("prog.qzc");
  }

  TempDir m_dir;
};

TEST_F(CompilerCommand, SuccessWritesTheDefaultTargetAndPrintsTheMessage) {
  const ProgramResult run = Velkor({"compile", Source("MOV M10,100\r\nEND\r\n")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "编译成功！目标文件：" + m_dir.File("prog.qzo") + " !\n");
  EXPECT_EQ(run.err, "");
  // The object is a 20-byte header, 16 bytes for MOV and 24 for END: 20 + 16 + 24 = 60.
  EXPECT_EQ(ReadFileBytes(m_dir.File("prog.qzo")).size(), 60u);
}

TEST_F(CompilerCommand, FaultsAndMissingEndExitWithOne) {
  struct Case {
    const char* source;
    const char* message;
    int sourceLine;
    bool writes;  // a faulty line leaves no object; a missing END writes every record
  };
  const Case cases[] = {
      {"MOV M1,1\r\nJB 2001,B99\r\nEND", "第 2 行程序第一参数范围超限！", 2, false},
      {"MOV M1,1\r\n", "警告：程序缺少“End”！", 2, true},
  };
  for (const Case& c : cases) {
    const ProgramResult run = Velkor({"compile", Source(c.source), "-o", m_dir.File("named.qzo")});
    EXPECT_EQ(run.exitCode, 1) << c.source;
    EXPECT_EQ(run.out, c.message + std::string("\n"));
    // Standard output carries the bare message, while standard error puts the file and line in
    // front of it, in the form editors and build tools recognise.
    EXPECT_EQ(run.err, m_dir.File("prog.qzc") + ":" + std::to_string(c.sourceLine) + ": error: " + c.message + "\n");
    if (c.writes) {
      // Without END the object is the header and one record, 20 + 16 = 36 bytes.
      EXPECT_EQ(ReadFileBytes(m_dir.File("named.qzo")).size(), 36u);
    } else {
      EXPECT_FALSE(FileExists(m_dir.File("named.qzo")));
    }
  }
  std::string tooLong;
  for (int i = 0; i < 2049; ++i) tooLong += "INC M1\r\n";
  const ProgramResult run = Velkor({"compile", Source(tooLong)});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "程序超过 2048 行！\n");
  EXPECT_EQ(run.err, m_dir.File("prog.qzc") + ":2049: error: 程序超过 2048 行！\n");
  // The cases above wrote to named.qzo, so prog.qzo could only have come from this compile.
  EXPECT_FALSE(FileExists(m_dir.File("prog.qzo")));

  // The object of the last good compile stays byte for byte.
  ASSERT_EQ(Velkor({"compile", Source("INC M1\r\nEND")}).exitCode, 0);
  // The bytes are kept for comparison, since a faulty compile that emptied or rewrote the file
  // would still leave one in place.
  const std::string good = ReadFileBytes(m_dir.File("prog.qzo"));
  const ProgramResult fault = Velkor({"compile", Source("INC M1\r\nBAD\r\nEND")});
  EXPECT_EQ(fault.exitCode, 1);
  EXPECT_EQ(fault.out, "第 2 行程序命令错误！\n");
  EXPECT_EQ(ReadFileBytes(m_dir.File("prog.qzo")), good);
}

TEST_F(CompilerCommand, ListingShowsNumbersRecordsAndSubstitutedLines) {
  const ProgramResult run = Velkor({"compile", "--list", Source("LOOP: INC M1 ; count\r\n\r\nJMP LOOP\r\nEND\r\n")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "    1  05 04 00 00 00 00 00 01 00 00 00 00 00 00 00 00  INC M1\n"
            "    2  03 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00  JMP     1\n"
            "    3  02 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  END\n"
            "编译成功！目标文件：" + m_dir.File("prog.qzo") + " !\n");

  // The faulty line is listed without a record; GBK text shows as UTF-8.
  const ProgramResult fault = Velkor({"compile", Source("INC M1\r\n\xC2\xED\xB4\xEF M1\r\nEND"), "--list"});
  EXPECT_EQ(fault.exitCode, 1);
  EXPECT_EQ(fault.out,
            "    1  05 04 00 00 00 00 00 01 00 00 00 00 00 00 00 00  INC M1\n"
            "    2                                                   马达 M1\n"
            "第 2 行程序命令错误！\n");
}

TEST_F(CompilerCommand, UnwritableTargetExitsWithTwoAndSaysWhy) {
  const std::string target = m_dir.File("missing/out.qzo");
  const ProgramResult run = Velkor({"compile", Source("END"), "-o", target});
  // A target that cannot be written is not the program's fault, so the exit code is 2 rather than
  // 1, and the message goes to standard error, leaving standard output empty.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "不能生成文件： " + target + " ！\n" + target + ": No such file or directory\n");
}

TEST_F(CompilerCommand, UnreadableSourceAndWrongArgumentsExitWithTwo) {
  const std::string absent = m_dir.File("absent.qzc");
  const ProgramResult missing = Velkor({"compile", absent});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "velkor compile: cannot read " + absent + ": No such file or directory\n");
  EXPECT_FALSE(FileExists(m_dir.File("absent.qzo")));

  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  const std::string source = Source("END");
  // A second -o gets the same complaint as an -o without a name.
  const Case cases[] = {
      {{"compile"}, "no source file given"},
      {{"compile", source, "-o"}, "-o needs one object file name"},
      {{"compile", source, "-o", "a.qzo", "-o", "b.qzo"}, "-o needs one object file name"},
      {{"compile", source, source}, "only one source file can be compiled"},
      {{"compile", source, "--lst"}, "unknown option '--lst'"},
      {{"compile", source, "--list", "--json"}, "--list and --json cannot be combined"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = Velkor(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.why;
    EXPECT_EQ(run.out, "");
    // The comparison stops at the first line break followed by 16 spaces, where the usage text
    // goes on with an indented line. Later changes to that description do not touch this test.
    EXPECT_EQ(run.err.substr(0, run.err.find("\n                ")),
              std::string("velkor compile: ") + c.why + "\n\nUsage:\nvelkor compile SRC [-o OBJ] [--list] [--json]");
  }
  // A refused command line must not have compiled anything on the way, even where the source
  // itself was fine.
  EXPECT_FALSE(FileExists(m_dir.File("prog.qzo")));
}

TEST_F(CompilerCommand, RefusesToWriteTheObjectOverItsSource) {
  const std::string source = Source("END\r\n");
  const std::string objectNamed = m_dir.File("named.qzo");
  WriteFileBytes(objectNamed, "END\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string path;
  };
  // The second row spells the same path differently, so comparing the two strings would not catch
  // it. The third gives no -o: the source already ends in .qzo, so its default object is the
  // source itself.
  const Case cases[] = {
      {{"compile", source, "-o", source}, source},
      {{"compile", source, "-o", m_dir.path() + "/./prog.qzc"}, m_dir.path() + "/./prog.qzc"},
      {{"compile", objectNamed}, objectNamed},
  };
  for (const Case& c : cases) {
    const ProgramResult run = Velkor(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.path;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velkor compile: the object file " + c.path + " is the source itself\n");
  }
  // Exit code and message alone would not show that a file had been emptied before the refusal.
  EXPECT_EQ(ReadFileBytes(source), "END\r\n");
  EXPECT_EQ(ReadFileBytes(objectNamed), "END\r\n");
}

// A source that is no program file is refused at once, without waiting on
// a FIFO or reading a device without end.
TEST_F(CompilerCommand, SourcesThatAreNoProgramFilesAreRefusedAtOnce) {
  const std::string fifo = m_dir.File("fifo.qzc");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string large = m_dir.File("large.qzc");
  // 1048576 bytes is one over the limit of 1048575. Spaces are harmless as program text, so the
  // size is what gets the file refused.
  WriteFileBytes(large, std::string(1048576, ' '));
  struct Case {
    std::string source;
    std::string reason;
  };
  const Case cases[] = {
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {large, "larger than the editor's limit of 1048575 bytes"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = Velkor({"compile", c.source, "-o", m_dir.File("out.qzo")});
    EXPECT_EQ(run.exitCode, 2) << c.source;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velkor compile: cannot read " + c.source + ": " + c.reason + "\n");
  }
  EXPECT_FALSE(FileExists(m_dir.File("out.qzo")));
}

// Through a link to an older object the object it names is replaced, and a
// compile that cannot write leaves that object as it was.
TEST_F(CompilerCommand, ATargetLinkIsFollowedAndAFailedWriteKeepsTheOldObject) {
  const std::string object = m_dir.File("real.qzo");
  const std::string link = m_dir.File("link.qzo");
  WriteFileBytes(object, "an older object");
  // The link's text is relative and resolves in the link's own folder, not in the working
  // directory of the program.
  ASSERT_EQ(symlink("real.qzo", link.c_str()), 0);
  const ProgramResult run = Velkor({"compile", Source("END\r\n"), "-o", link});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // An object for END alone is 20 + 24 = 44 bytes. Finding it under the real name shows that the
  // write went through the link.
  EXPECT_EQ(ReadFileBytes(object).size(), 44u);
  struct stat info {};
  // lstat looks at the link itself; stat would follow it and report a regular file even if the
  // link were still there.
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));

  const std::string fifo = m_dir.File("fifo.qzo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const ProgramResult refused = Velkor({"compile", Source("END\r\n"), "-o", fifo});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("不能生成文件： " + fifo + " ！"), std::string::npos) << refused.err;
  // The FIFO must still be one, neither replaced by a regular file nor removed after the refusal.
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(CompilerCommand, ExampleProgramCompiles) {
  const std::string target = m_dir.File("blink.qzo");
  // The path is joined from adjacent string literals, so VELKOR_SOURCE_DIR has to be defined as a
  // quoted literal.
  const ProgramResult run = Velkor({"compile", VELKOR_SOURCE_DIR "/examples/blink.qzc", "-o", target});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "编译成功！目标文件：" + target + " !\n");
}

TEST_F(CompilerCommand, HelpListsTheCompileUsage) {
  const ProgramResult run = Velkor({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  // The line breaks around the usage make sure it stands on a line of its own.
  EXPECT_NE(run.out.find("\nvelkor compile SRC [-o OBJ] [--list] [--json]\n"), std::string::npos) << run.out;
}

// Editors jump to SRC:LINE:, and LINE counts every line of the file, where
// the message counts program lines only.
TEST_F(CompilerCommand, FaultsAlsoNameTheSourceFilesLineOnStderr) {
  struct Case {
    const char* source;
    const char* message;
    int sourceLine;
  };
  const Case cases[] = {
      {"; blink\r\n\r\n  ' setup\r\nMOV M1,1\r\n\r\nBAD 1\r\nEND\r\n", "第 2 行程序命令错误！", 6},
      {"; blink\n\nTOP: INC M1 ; count\n\t\nJMP TOP,1\nEND\n", "第 2 行程序多参数！", 5},
      {"MOV M1,1\r\n; the end is missing\r\n\r\n", "警告：程序缺少“End”！", 2},
      {"; nothing but comments\r\n\r\n", "警告：程序缺少“End”！", 1},
      {"CWAD 1,2,3,4,X\r\nEND", "未知错误！", 1},
  };
  for (const Case& c : cases) {
    const std::string source = Source(c.source);
    const ProgramResult run = Velkor({"compile", source});
    EXPECT_EQ(run.exitCode, 1) << c.source;
    EXPECT_EQ(run.out, c.message + std::string("\n"));
    EXPECT_EQ(run.err, source + ":" + std::to_string(c.sourceLine) + ": error: " + c.message + "\n");
  }
}

TEST_F(CompilerCommand, JsonReportsTheOutcomeForScripts) {
  const std::string target = m_dir.File("out.qzo");
  struct Case {
    const char* source;
    int exitCode;
    std::string out;
    std::string err;
  };
  const std::string source = m_dir.File("prog.qzc");
  // The result is not an exit status: success gives 136, and 0 comes with the missing END, which
  // exits with 1. Both line numbers are null when no line is at fault. The object field names the
  // requested target, also when the compile failed.
  const Case cases[] = {
      {"MOV M1,1\r\nEND\r\n", 0,
       "{\"message\": \"编译成功！目标文件：" + target + " !\", \"result\": 136, \"programLine\": null, "
       "\"sourceLine\": null, \"object\": \"" + target + "\"}\n",
       ""},
      {"\r\nMOV M1,1\r\nMOV M1\r\nEND\r\n", 1,
       "{\"message\": \"第 2 行程序缺少参数！\", \"result\": 85, \"programLine\": 2, \"sourceLine\": 3, "
       "\"object\": \"" + target + "\"}\n",
       source + ":3: error: 第 2 行程序缺少参数！\n"},
      {"MOV M1,1\r\n", 1,
       "{\"message\": \"警告：程序缺少“End”！\", \"result\": 0, \"programLine\": 2, \"sourceLine\": 2, "
       "\"object\": \"" + target + "\"}\n",
       source + ":2: error: 警告：程序缺少“End”！\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = Velkor({"compile", Source(c.source), "--json", "-o", target});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.source;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  // The quotes in the file name must be escaped in the JSON, or the output could not be parsed.
  const std::string unwritable = m_dir.File("missing/\"q\".qzo");
  const ProgramResult run = Velkor({"compile", Source("END"), "--json", "-o", unwritable});
  EXPECT_EQ(run.exitCode, 2);
  const std::string quoted = m_dir.File("missing/\\\"q\\\".qzo");
  EXPECT_EQ(run.out, "{\"message\": \"不能生成文件： " + quoted + " ！\", \"result\": 200, \"programLine\": null, "
                     "\"sourceLine\": null, \"object\": \"" + quoted + "\"}\n");
  // In JSON mode the message stays on standard output even with exit code 2, and standard error
  // has just the system's reason.
  EXPECT_EQ(run.err, unwritable + ": No such file or directory\n");
}

TEST_F(CompilerCommand, DisassembledTextCompilesBackToTheSameBytes) {
  const std::string first = m_dir.File("first.qzo");
  const std::string again = m_dir.File("again.qzo");
  const std::vector<std::string> sources = {
      VELKOR_SOURCE_DIR "/examples/blink.qzc",
      Source("START: SPEED 1,100,2000,50\r\nDRVID 1,-5000\r\nFMOV F3,1.25\r\nSETELL 0,0.1\r\n"
             "JB START,I3\r\nCWAD 1000,10,20,30,40\r\nDISPLAY 1,S2147483640,2\r\nEND\r\n"),
  };
  // Objects are compared rather than texts, because the text may differ: labels come back as line
  // numbers, and the last two values of CWAD as 0.
  for (const std::string& source : sources) {
    ASSERT_EQ(Velkor({"compile", source, "-o", first}).exitCode, 0) << source;
    const ProgramResult text = Velkor({"disasm", first});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.err, "");
    WriteFileBytes(m_dir.File("text.qzc"), text.out);
    ASSERT_EQ(Velkor({"compile", m_dir.File("text.qzc"), "-o", again}).exitCode, 0) << text.out;
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(first)) << text.out;
  }
  // The object left in place is that of the last source in the list, so the expected text depends
  // on the order of the list.
  EXPECT_EQ(Velkor({"disasm", first}).out,
            "SPEED 1,100,2000,50\nDRVID 1,-5000\nFMOV F3,1.25\nSETELL 0,0.1\nJB 1,I3\nCWAD 1000,10,20,0,0\n"
            "DISPLAY 1,S2147483640,2\nEND\n");
}

TEST_F(CompilerCommand, DisasmShowsWhatNoLineReproducesAndRefusesOtherFiles) {
  const std::string object = m_dir.File("odd.qzo");
  // The explicit length 16 is needed because the records hold zero bytes; without it the string
  // would end at the first one. In the first record 0x0A and 0x64 are the 10 and 100 of MOV
  // M10,100.
  WriteFileBytes(object, std::string("This is VKR200S.qzo!") +
                             std::string("\x06\x00\x00\x00\x00\x00\x00\x0A\x00\x00\x00\x64\x00\x00\x00\x00", 16) +
                             std::string("\x07\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xFF", 16));
  const ProgramResult odd = Velkor({"disasm", object});
  EXPECT_EQ(odd.exitCode, 1);
  EXPECT_EQ(odd.out, "MOV M10,100\n; unknown record: 07 01 00 00 00 00 00 00 00 00 00 00 00 00 00 FF\n");
  // There is no END record either, but just the unknown record is counted.
  EXPECT_EQ(odd.err, "velkor disasm: 1 piece of the file no line reproduces (shown as comments)\n");

  // A source text lacks the object header, so it is refused for its format and no partial text is
  // printed.
  const ProgramResult notObject = Velkor({"disasm", Source("END\r\n")});
  EXPECT_EQ(notObject.exitCode, 2);
  EXPECT_EQ(notObject.out, "");
  EXPECT_EQ(notObject.err, "文件格式错误！\n");

  const std::string absent = m_dir.File("absent.qzo");
  const ProgramResult missing = Velkor({"disasm", absent});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "不能打开文件:" + absent + " !\n" + absent + ": No such file or directory\n");

  // A FIFO nobody writes to and an endless device are refused at once, and
  // a file past any object's size is not read into memory.
  const std::string fifo = m_dir.File("fifo.qzo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string huge = m_dir.File("huge.qzo");
  WriteFileBytes(huge, std::string("This is VKR200S.qzo!"));
  // truncate extends the file without writing data, so 3,000,000,000 bytes cost little disk space.
  // The header in front is a valid one, which leaves the size as the reason for the refusal.
  ASSERT_EQ(truncate(huge.c_str(), 3'000'000'000LL), 0);
  const struct {
    std::string path;
    const char* reason;
  } refused[] = {{fifo, "not a regular file"}, {"/dev/zero", "not a regular file"},
                 {huge, "larger than the file's format allows"}};
  for (const auto& c : refused) {
    const ProgramResult run = Velkor({"disasm", c.path});
    EXPECT_EQ(run.exitCode, 2) << c.path;
    EXPECT_EQ(run.err, "不能打开文件:" + c.path + " !\n" + c.path + ": " + c.reason + "\n");
  }

  const ProgramResult noFile = Velkor({"disasm"});
  EXPECT_EQ(noFile.exitCode, 2);
  // Just the first line is compared, so further text after it does not matter here.
  EXPECT_EQ(noFile.err.substr(0, noFile.err.find('\n')), "velkor disasm: which object file?");
}

}  // namespace
}  // namespace velkor
