// The editor's rules over a plain text standing in for the edit control: the
// length on disk follows every change, nothing enters past the limit, and no
// step reads more of the text than the edit touches.

#include <gtest/gtest.h>

#include <memory>

#include "FakeEditorBuffer.h"
#include "editor/EditorModel.h"
#include "editor/EditorText.h"

namespace velkor {
namespace {

class EditorModelTest : public testing::Test {
 protected:
  void Load(std::wstring text) {
    m_buffer = std::make_unique<test::FakeEditorBuffer>(std::move(text));
    m_model = std::make_unique<EditorModel>(*m_buffer);
    m_buffer->Listen([this](long position, std::wstring_view removed, std::wstring_view inserted) {
      if (!removed.empty()) m_model->BeforeRemove(position, position + static_cast<long>(removed.size()));
      if (!inserted.empty()) m_model->BeforeInsert(position, inserted);
    });
    m_model->Reset(DiskLength(m_buffer->Text()));
  }
  // A character typed as the control takes it once the rules let it through.
  bool Type(wchar_t ch) {
    if (!m_model->Typing(ch)) return false;
    long from = 0, to = 0;
    m_buffer->GetSelection(&from, &to);
    m_buffer->Replace(from, to, std::wstring(1, ch));
    return true;
  }
  // Text of `bytes` bytes on disk: lines of ASCII ending in LF (two bytes).
  static std::wstring TextOfDiskLength(std::size_t bytes) {
    std::wstring text;
    while (bytes >= 64) {
      text += std::wstring(62, L'x') + L"\n";
      bytes -= 64;
    }
    return text + std::wstring(bytes, L'y');
  }

  std::unique_ptr<test::FakeEditorBuffer> m_buffer;
  std::unique_ptr<EditorModel> m_model;
};

TEST_F(EditorModelTest, DiskLengthFollowsEveryChangeWithoutReadingTheText) {
  Load(L"' 注释\nSETB O2\nEND");
  EXPECT_EQ(m_model->DiskLength(), 20u);
  m_buffer->SetSelection(4, 4);
  for (wchar_t ch : std::wstring(L"中\nx")) ASSERT_TRUE(Type(ch));
  EXPECT_EQ(m_buffer->CharactersRead(), 0u) << "typing over no selection reads nothing";
  EXPECT_EQ(m_model->DiskLength(), 20u + 5u);

  m_buffer->SetSelection(0, 6);  // "' 注释中\n"
  EXPECT_TRUE(m_model->Paste(L"A\n注"));
  m_buffer->SetSelection(2, 5);
  m_model->BeforeCut();
  m_buffer->Replace(2, 5, L"");
  m_model->KeyDown(KEY_BACKSPACE);
  m_buffer->Replace(1, 2, L"");
  EXPECT_EQ(m_model->DiskLength(), DiskLength(m_buffer->Text())) << testing::PrintToString(m_buffer->Text());
  m_model->Undo();
  EXPECT_EQ(m_model->DiskLength(), DiskLength(m_buffer->Text())) << testing::PrintToString(m_buffer->Text());
  m_model->Undo();
  EXPECT_EQ(m_model->DiskLength(), DiskLength(m_buffer->Text()));
}

TEST_F(EditorModelTest, NothingTypedOrPastedGoesPastTheLimit) {
  Load(TextOfDiskLength(EDITOR_TEXT_LIMIT - 2));
  const long end = m_buffer->Length();
  m_buffer->SetSelection(end, end);
  // "中" takes two bytes; "a" no longer fits after it.
  EXPECT_FALSE(m_model->Paste(L"中ab"));
  EXPECT_EQ(m_buffer->Text().substr(static_cast<std::size_t>(end)), L"中");
  EXPECT_EQ(m_model->DiskLength(), EDITOR_TEXT_LIMIT);
  EXPECT_FALSE(Type(L'x'));
  EXPECT_FALSE(Type(L'\n'));
  // Over a selection, its own bytes are room again: "中" over "中", "a" over "y".
  m_buffer->SetSelection(end, end + 1);
  EXPECT_TRUE(Type(L'中'));
  m_buffer->SetSelection(end - 1, end);
  EXPECT_FALSE(Type(L'中'));
  EXPECT_TRUE(Type(L'a'));
  EXPECT_EQ(m_model->DiskLength(), EDITOR_TEXT_LIMIT);
  // The selection is measured alone, not the text around it.
  EXPECT_LT(m_buffer->CharactersRead(), 8u);
}

TEST_F(EditorModelTest, TextThatCameInPastTheRulesLosesWhatOverflowsBeforeTheCaret) {
  struct Case {
    std::size_t startBytes;
    const wchar_t* dropped;
    const wchar_t* kept;  // of the dropped text
  };
  const Case cases[] = {
      {EDITOR_TEXT_LIMIT - 3, L"abcde", L"abc"},
      // A double-byte character that would end one byte past the limit goes whole.
      {EDITOR_TEXT_LIMIT - 3, L"ab中", L"ab"},
      {EDITOR_TEXT_LIMIT - 2, L"中\n", L"中"},
      {EDITOR_TEXT_LIMIT, L"", L""},
  };
  for (const Case& c : cases) {
    Load(TextOfDiskLength(c.startBytes));
    const long end = m_buffer->Length();
    m_buffer->Replace(end, end, c.dropped);
    EXPECT_EQ(m_model->TrimOverflow(), std::wstring(c.dropped) != c.kept) << c.dropped;
    EXPECT_EQ(m_buffer->Text().substr(static_cast<std::size_t>(end)), c.kept);
    EXPECT_EQ(m_model->DiskLength(), DiskLength(m_buffer->Text()));
    EXPECT_LE(m_model->DiskLength(), EDITOR_TEXT_LIMIT);
  }
}

TEST_F(EditorModelTest, KeysThatEraseNothingLeaveTheLastOperationAlone) {
  Load(L"END");
  m_buffer->SetSelection(0, 0);
  m_model->KeyDown(KEY_BACKSPACE);
  m_buffer->SetSelection(3, 3);
  m_model->KeyDown(KEY_DELETE);
  EXPECT_FALSE(m_model->CanUndo());
  m_model->KeyDown(KEY_BACKSPACE);
  m_buffer->Replace(2, 3, L"");
  EXPECT_TRUE(m_model->CanUndo());
  // A Delete at the end after it does not replace the Backspace's operation.
  m_model->KeyDown(KEY_DELETE);
  m_model->Undo();
  EXPECT_EQ(m_buffer->Text(), L"END");
}

}  // namespace
}  // namespace velkor
