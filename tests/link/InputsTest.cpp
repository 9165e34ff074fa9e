// Every file the program reads is read only if it is a regular file: a FIFO
// (no writer will ever come) or a device is refused at once, never waited on
// or read without end.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "editor/EditorText.h"
#include "compiler/ObjectFile.h"
#include "files/CharTable.h"
#include "files/RegisterFile.h"
#include "files/ScreenData.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

struct Reader {
  const char* name;
  std::function<bool(const std::string&)> read;  // true when the file was taken
};

const Reader READERS[] = {
    {"ProgramInTheEditor", [](const std::string& path) { return LoadProgramFile(path).status == LOAD_OK; }},
    {"ObjectFile", [](const std::string& path) { return CObjectFileReader().Open(path); }},
    {"Bitmap", [](const std::string& path) { return ReadBitmapScreen(path).ok; }},
    {"CharacterTable", [](const std::string& path) { return CCharTable().Load(path) == 0; }},
    {"RegisterFileHeader",
     [](const std::string& path) { return CRegisterFile().HasHeader(path) != HEADER_CANNOT_OPEN; }},
    {"RegisterFilePage",
     [](const std::string& path) {
       RegisterPage page;
       return CRegisterFile().LoadPage(path, 0, page).Ok();
     }},
};

TEST(InputsTest, AFifoOrADeviceIsRefusedWithoutWaiting) {
  test::TempDir dir;
  const std::string fifo = dir.File("input");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  for (const Reader& reader : READERS) {
    EXPECT_FALSE(reader.read(fifo)) << reader.name << " took a FIFO";
    EXPECT_FALSE(reader.read("/dev/zero")) << reader.name << " took /dev/zero";
  }
}

TEST(InputsTest, TheEditorSaysWhyAFifoIsNotLoaded) {
  test::TempDir dir;
  const std::string fifo = dir.File("prog.qzc");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const LoadedText loaded = LoadProgramFile(fifo);
  EXPECT_EQ(loaded.status, LOAD_FAILED);
  EXPECT_EQ(loaded.reason, "not a regular file");
}

}  // namespace
}  // namespace velkor
