// The rules behind the register settings and display character dialogs,
// on real files in a temporary folder.

#include <cerrno>

#include <gtest/gtest.h>

#include "support/FaultyFileSystem.h"
#include "RegisterFileTestUtil.h"
#include "files/CharTableEditor.h"
#include "files/RegisterPageEditor.h"
#include "support/TempDir.h"

namespace velkor::test {
namespace {

// A page holds 24 registers, so the start is the number divided by 24, rounded down, times 24: 30
// gives 24 and 9999 gives 416 * 24 = 9984. Only a capital S is skipped as a prefix; s0030 yields
// no number and falls to page 0, as does a negative one. Leading blanks and trailing text do not
// matter, so " 50x" counts as 50.
TEST(RegisterPageEditorTest, TypedStartSelectsThePageThatHoldsIt) {
  const struct {
    const char* text;
    std::int64_t pageStart;
  } cases[] = {
      {"S0030", 24}, {"30", 24}, {"0030", 24}, {"S30", 24}, {"s0030", 0}, {"", 0},
      {"47", 24},    {"48", 48}, {"ABC", 0},   {" 50x", 48}, {"+49", 48}, {"-30", 0},
      {"S9999", 9984}, {"99999", 99984},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CRegisterPageEditor::PageStartOf(c.text), c.pageStart) << '"' << c.text << '"';
  }
}

// Four digits is a minimum width, so register 10007 keeps all five of its digits.
TEST(RegisterPageEditorTest, SlotNamesAreFourDigitsAndLongerNumbersInFull) {
  EXPECT_EQ(CRegisterPageEditor::SlotName(0), "S0000");
  EXPECT_EQ(CRegisterPageEditor::SlotName(47), "S0047");
  EXPECT_EQ(CRegisterPageEditor::SlotName(9999), "S9999");
  EXPECT_EQ(CRegisterPageEditor::SlotName(10007), "S10007");
}

TEST(RegisterPageEditorTest, StartsWithPageZeroOfZeros) {
  CRegisterPageEditor editor;
  EXPECT_EQ(editor.m_strPath, "");
  EXPECT_EQ(editor.m_nPageStart, 0);
  EXPECT_EQ(editor.m_strName[0], "S0000");
  EXPECT_EQ(editor.m_strName[23], "S0023");
  for (const std::string& value : editor.m_strValue) EXPECT_EQ(value, "0");
}

TEST(RegisterPageEditorTest, WithoutAFileSaveAndPagingAskForAPathAndTheNamesStillMove) {
  CRegisterPageEditor editor;
  EXPECT_EQ(editor.Save().message, "请先选择文件保存路径！");
  editor.m_strValue[3] = "77";
  // The page start moves although the call returns a message. The values are not cleared, so the
  // 77 typed in the fourth slot now stands beside S0027.
  const EditorMessage left = editor.LeaveStart("S0030");
  EXPECT_EQ(left.message, "请先选择文件保存路径！");
  EXPECT_EQ(editor.m_nPageStart, 24);
  EXPECT_EQ(editor.m_strName[0], "S0024");
  EXPECT_EQ(editor.m_strName[23], "S0047");
  EXPECT_EQ(editor.m_strValue[3], "77");
  EXPECT_EQ(editor.m_strValue[4], "0");
}

TEST(RegisterPageEditorTest, ChoosingANewNameCreatesItAndASaveWritesTheValuesOnShow) {
  TempDir dir;
  const std::string path = dir.File("new.dat");
  CRegisterPageEditor editor;
  editor.LeaveStart("48");
  editor.m_strValue = PageOf(Named);
  // A name that does not exist yet is created at once with the header alone. Loading the page from
  // it would wipe the values already typed, so they stay for the first save.
  EXPECT_TRUE(editor.Choose(path).Empty());
  EXPECT_EQ(editor.m_strPath, path);
  EXPECT_EQ(ReadFileBytes(path), HeaderLine());
  EXPECT_EQ(editor.m_strValue[5], "val5");  // not loaded from the new file
  EXPECT_TRUE(editor.Save().Empty());
  // Registers below the page are written as empty register lines.
  EXPECT_EQ(ReadFileBytes(path), HeaderLine() + RegisterLines(0, 47, [](int) { return std::string(); }) +
                                     RegisterLines(48, 71, [](int k) { return Named(k - 48); }) +
                                     RegisterLines(72, 4095, Zero));
  // No temporary file may remain beside the saved one.
  EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{"new.dat"});
}

TEST(RegisterPageEditorTest, ChoosingARegisterFileLoadsThePageOnShowAndAForeignFileIsRefused) {
  TempDir dir;
  const std::string regs = dir.File("regs.dat");
  const std::string other = dir.File("other.dat");
  WriteFileBytes(regs, FullFile());
  // The header names another model, which is enough for a refusal although the register line has
  // the usual form.
  WriteFileBytes(other, "This is Par.dat for VKR200S. By QEN. \r\n[S0000] = 5\r\n");
  CRegisterPageEditor editor;
  // With no file chosen yet this only sets the page start, and the message is ignored. Choose then
  // loads registers 48 to 71 instead of page 0.
  editor.LeaveStart("S0048");
  ASSERT_TRUE(editor.Choose(regs).Empty());
  EXPECT_EQ(editor.m_strValue[0], "val48");
  EXPECT_EQ(editor.m_strValue[23], "val71");

  editor.m_strValue[0] = "-12";
  // The refusal must come before any state changes: the path, the unsaved -12 and the foreign file
  // all stay.
  const EditorMessage refused = editor.Choose(other);
  EXPECT_EQ(refused.message, "文件格式不正确！请确认你选择的是VKR500S寄存器文件。");
  EXPECT_EQ(editor.m_strPath, regs);
  EXPECT_EQ(editor.m_strValue[0], "-12");
  EXPECT_EQ(ReadFileBytes(other), "This is Par.dat for VKR200S. By QEN. \r\n[S0000] = 5\r\n");

  // The following save goes to the earlier file.
  ASSERT_TRUE(editor.Save().Empty());
  // The save replaces just the page on show, and the one value edited there is the only difference
  // from the full file.
  EXPECT_EQ(ReadFileBytes(regs), HeaderLine() + RegisterLines(0, 47, Named) + RegisterLine(48, "-12") +
                                     RegisterLines(49, 4095, Named));

  // Leaving the start edit reloads the page, dropping what was not saved.
  editor.m_strValue[1] = "typed";
  ASSERT_TRUE(editor.LeaveStart("S0048").Empty());
  EXPECT_EQ(editor.m_strValue[1], "val49");
}

TEST(RegisterPageEditorTest, FilesThatCannotBeMadeAreNamedAndNothingIsLost) {
  TempDir dir;
  const std::string regs = dir.File("regs.dat");
  WriteFileBytes(regs, FullFile());
  CFaultyFileSystem files;
  CRegisterPageEditor editor(files);
  ASSERT_TRUE(editor.Choose(regs).Empty());

  // A new name that can be neither opened nor created: the earlier path stays.
  files.nCreateError = EACCES;
  // The name does not exist, so Choose has to create it and runs into the injected error.
  const std::string locked = dir.File("locked.dat");
  const EditorMessage notCreated = editor.Choose(locked);
  EXPECT_EQ(notCreated.message, "不能生成文件： " + locked + " ！");
  EXPECT_EQ(notCreated.detail, locked + ": Permission denied");
  EXPECT_EQ(editor.m_strPath, regs);

  // A save whose temporary file cannot be made names the register file.
  editor.m_strValue[0] = "1";
  const EditorMessage notSaved = editor.Save();
  // The message carries the path the user chose, not the name of the temporary file.
  EXPECT_EQ(notSaved.message, "不能生成文件： " + regs + " ！");
  EXPECT_EQ(notSaved.detail, regs + ": Permission denied");
  // Cleared so that the next save gets as far as the rename.
  files.nCreateError = 0;

  // A save whose rename is refused: the register file stays as it was.
  files.nRenameError = EXDEV;
  const EditorMessage notReplaced = editor.Save();
  // Only the start of the text is compared here; the cause is looked for in the detail.
  EXPECT_EQ(notReplaced.message.rfind("不能生成文件： ", 0), 0u) << notReplaced.message;
  EXPECT_NE(notReplaced.detail.find("Invalid cross-device link"), std::string::npos) << notReplaced.detail;
  EXPECT_EQ(ReadFileBytes(regs), FullFile());
  // The failed saves must have closed what they opened.
  EXPECT_EQ(files.nOpenFiles, 0);

  // A register file that cannot be read any more asks for a path, and
  // choosing it again does not empty it.
  files.nOpenError = EACCES;
  // Unlike the name that could not be created, this failure drops the current path, so Save and
  // LeaveStart ask for one again. The typed value survives both.
  const EditorMessage unreadable = editor.Choose(regs);
  EXPECT_EQ(unreadable.message, "不能生成文件： " + regs + " ！");
  EXPECT_EQ(unreadable.detail, regs + ": Permission denied");
  EXPECT_EQ(ReadFileBytes(regs), FullFile());
  EXPECT_EQ(editor.Save().message, "请先选择文件保存路径！");
  EXPECT_EQ(editor.LeaveStart("S0024").message, "请先选择文件保存路径！");
  EXPECT_EQ(editor.m_strValue[0], "1");
}

std::string Table(std::size_t length) {
  std::string table = "This is Hvl.bmp file!";
  // The filler repeats after 26 bytes and a group is 32 long, so neighbouring groups start six
  // letters apart and showing the wrong neighbour is noticed.
  for (std::size_t i = table.size(); i < length; ++i) table += static_cast<char>('A' + i % 26);
  return table.substr(0, length);
}

// Puts one character in each cell. Cells beyond the text stay empty, and text beyond the last cell
// is ignored.
std::array<std::string, CHAR_GROUP_CELLS> Cells(const std::string& text) {
  std::array<std::string, CHAR_GROUP_CELLS> cells;
  for (std::size_t k = 0; k < text.size() && k < cells.size(); ++k) cells[k] = text.substr(k, 1);
  return cells;
}

// An empty cell adds nothing to the result, so empty cells and cells holding a blank can be told
// apart.
std::string CellsText(const CCharTableEditor& editor) {
  std::string text;
  for (const std::string& cell : editor.m_strCells) text += cell;
  return text;
}

TEST(CharTableEditorTest, StartsWithTheNewTableEmptyCellsAndCodesZeroToThree) {
  CCharTableEditor editor;
  EXPECT_EQ(editor.m_table.Bytes(), "This is Hvl.bmp file!0x20");
  EXPECT_EQ(editor.m_strPath, "");
  for (const std::string& cell : editor.m_strCells) EXPECT_EQ(cell, "");
  EXPECT_EQ(editor.m_strCode, (std::array<std::string, 4>{"000", "001", "002", "003"}));
}

// The code is rounded down to a multiple of four: 7 shows entries 4 to 7, starting at byte 20 + 32
// = 52. The table of 8020 bytes is just long enough for the group of 999, which begins at byte
// 7988.
TEST(CharTableEditorTest, LeavingTheCodeShowsTheGroupThatHoldsIt) {
  TempDir dir;
  const std::string path = dir.File("t.qzm");
  WriteFileBytes(path, Table(8020) + "\r\nsecond line");
  const struct {
    const char* typed;
    std::array<std::string, 4> codes;
  } cases[] = {
      {"7", {"004", "005", "006", "007"}},
      {"", {"000", "001", "002", "003"}},
      {"999", {"996", "997", "998", "999"}},
      {"12", {"012", "013", "014", "015"}},
  };
  CCharTableEditor editor;
  ASSERT_TRUE(editor.Choose(path, "000"));
  EXPECT_EQ(editor.m_table.Bytes(), Table(8020));
  for (const auto& c : cases) {
    ASSERT_TRUE(editor.LeaveCode(c.typed)) << c.typed;
    EXPECT_EQ(editor.m_strCode, c.codes) << c.typed;
    // std::stoi reads decimal by default, so the leading zero in 012 does not make it octal.
    const std::size_t base = 20 + 8 * std::stoi(c.codes[0]);
    EXPECT_EQ(CellsText(editor), Table(8020).substr(base, 32)) << c.typed;
  }
}

// A refused code still becomes the current one. With 84 bytes and code 008 the group would start
// at byte 84, and UpdateTable must fail as well; had the editor stayed at 000, the update would
// have succeeded and overwritten group 0.
TEST(CharTableEditorTest, AGroupOutsideTheTableIsRefusedAndTheTableNeverGrows) {
  const struct {
    std::size_t length;
    const char* code;
    bool inside;
  } cases[] = {
      {25, "000", false}, {51, "000", false}, {52, "000", true},
      {83, "004", false}, {84, "004", true},  {84, "008", false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.File("t.qzm");
    WriteFileBytes(path, Table(c.length));
    CCharTableEditor editor;
    // Choose also shows group 000 and returns false when the table is too short for it. The table
    // is loaded even then, as the comparison of its bytes below requires.
    ASSERT_TRUE(editor.Choose(path, "000") || c.length < 52);
    EXPECT_EQ(editor.LeaveCode(c.code), c.inside) << c.length << " " << c.code;
    EXPECT_EQ(editor.UpdateTable(Cells(std::string(32, '#'))), c.inside) << c.length << " " << c.code;
    const std::size_t base = 20 + 8 * std::stoi(c.code);
    std::string expected = Table(c.length);
    if (c.inside) expected.replace(base, 32, std::string(32, '#'));
    EXPECT_EQ(editor.m_table.Bytes(), expected) << c.length << " " << c.code;
  }
  CCharTableEditor fresh;
  EXPECT_FALSE(fresh.LoadGroup("000"));
  // A failed load fills the cells with blanks, whereas a new editor starts with empty ones.
  EXPECT_EQ(CellsText(fresh), std::string(32, ' '));
  EXPECT_FALSE(fresh.UpdateTable(Cells("x")));
  EXPECT_EQ(fresh.m_table.Bytes(), "This is Hvl.bmp file!0x20");
  EXPECT_EQ(fresh.GroupOutsideMessage(), "字符表中没有第 000 至 003 号字符串！");
}

TEST(CharTableEditorTest, EmptyCellsAreWrittenAsBlanksOverTheHeadersLastByte) {
  TempDir dir;
  const std::string path = dir.File("t.qzm");
  WriteFileBytes(path, Table(52));
  CCharTableEditor editor;
  ASSERT_TRUE(editor.Choose(path, "000"));
  // The 32 blanks go to bytes 20 to 51, so the exclamation mark that ends the header is lost in
  // the file too.
  ASSERT_TRUE(editor.UpdateTable(Cells("")));
  ASSERT_EQ(editor.Save(), 0);
  EXPECT_EQ(ReadFileBytes(path), "This is Hvl.bmp file" + std::string(32, ' '));

  // A cell's first byte is what counts; the code as last set, not retyped.
  auto cells = Cells("AbCdEfGh");
  cells[8] = "xyz";
  // Changing a displayed code does not move the target: the update still goes to group 0. The
  // eight letters, the x and 23 blanks make up its 32 bytes.
  editor.m_strCode[1] = "777";
  ASSERT_TRUE(editor.UpdateTable(cells));
  EXPECT_EQ(editor.m_table.Bytes(), "This is Hvl.bmp fileAbCdEfGhx" + std::string(23, ' '));
}

TEST(CharTableEditorTest, ANewNameBecomesTheSavePathAndKeepsTheTable) {
  TempDir dir;
  const std::string path = dir.File("new.qzm");
  CCharTableEditor editor;
  // Succeeds although the new table is too short for group 000, since nothing is loaded for a
  // missing file. Unlike the register editor, this one creates no file until Save.
  EXPECT_TRUE(editor.Choose(path, "000"));
  EXPECT_EQ(editor.m_strPath, path);
  EXPECT_FALSE(FileExists(path));
  ASSERT_EQ(editor.Save(), 0);
  EXPECT_EQ(ReadFileBytes(path), "This is Hvl.bmp file!0x20");
  CCharTableEditor unsaved;
  // With no path chosen, Save must report an error.
  EXPECT_NE(unsaved.Save(), 0);
}

}  // namespace
}  // namespace velkor::test
