// The editor's single toggling undo, over a plain text standing in for the
// edit control: which edits make one operation, and what Undo gives back.

#include <gtest/gtest.h>

#include "common/UndoSnapshot.h"

namespace velkor {
namespace {

// Edits a text the way the edit control does, telling the undo before each.
class Editor {
 public:
  explicit Editor(std::wstring text) { m_state.text = std::move(text); }

  void Type(const std::wstring& characters) {
    for (wchar_t ch : characters) {
      Before(EDIT_TYPING);
      Replace(std::wstring(1, ch));
    }
  }
  void Backspace(int times) {
    for (int i = 0; i < times; ++i) {
      Before(EDIT_ERASING);
      if (m_state.from == m_state.to) --m_state.from;
      Replace(L"");
    }
  }
  void Paste(const std::wstring& text) {
    Before(EDIT_WHOLE);
    Replace(text);
  }
  void MoveTo(long from, long to) {
    m_state.from = from;
    m_state.to = to;
    m_undo.CaretMoved();
  }
  void Undo() {
    ASSERT_TRUE(m_undo.CanUndo());
    m_state = m_undo.Undo(m_state);
  }

  const std::wstring& Text() const { return m_state.text; }
  const EditorState& State() const { return m_state; }
  UndoSnapshot& Snapshot() { return m_undo; }
  int StatesTaken() const { return m_taken; }

 private:
  void Before(EditKind kind) {
    m_undo.BeforeEdit(kind, m_state.from != m_state.to, [this] {
      ++m_taken;
      return m_state;
    });
  }
  void Replace(const std::wstring& text) {
    m_state.text.replace(static_cast<std::size_t>(m_state.from),
                         static_cast<std::size_t>(m_state.to - m_state.from), text);
    m_state.from += static_cast<long>(text.size());
    m_state.to = m_state.from;
  }

  EditorState m_state;
  UndoSnapshot m_undo;
  int m_taken = 0;
};

TEST(UndoSnapshotTest, TypedRunIsOneOperationUntilTheCaretMovesAndUndoToggles) {
  Editor editor(L"END");
  EXPECT_FALSE(editor.Snapshot().CanUndo());
  editor.Type(L"MOV ");
  editor.MoveTo(7, 7);
  editor.Type(L"\n");
  editor.Type(L"X");
  // One state kept per operation: the run's later characters copy nothing.
  EXPECT_EQ(editor.StatesTaken(), 2);
  EXPECT_EQ(editor.Text(), L"MOV END\nX");

  editor.Undo();
  EXPECT_EQ(editor.Text(), L"MOV END");
  EXPECT_EQ(editor.State().from, 7);
  EXPECT_EQ(editor.State().to, 7);
  editor.Undo();
  EXPECT_EQ(editor.Text(), L"MOV END\nX");
  editor.Undo();
  EXPECT_EQ(editor.Text(), L"MOV END");
  // After an Undo, typing is a new operation even where the run left off.
  editor.Type(L"!");
  editor.Undo();
  EXPECT_EQ(editor.Text(), L"MOV END");
}

TEST(UndoSnapshotTest, EachKindOfChangeStartsItsOwnOperation) {
  Editor editor(L"SETB O2");
  editor.MoveTo(7, 7);
  editor.Type(L"1");
  editor.Backspace(3);  // a Backspace run after typing: undone on its own
  EXPECT_EQ(editor.Text(), L"SETB ");
  editor.Undo();
  EXPECT_EQ(editor.Text(), L"SETB O21");

  editor.Paste(L"A");
  editor.Paste(L"B");  // a second paste is a second operation
  editor.Undo();
  EXPECT_EQ(editor.Text(), L"SETB O21A");
  EXPECT_EQ(editor.State().from, 9);

  // Deleting a selection stands alone; the Backspace after it erases anew.
  editor.MoveTo(5, 7);
  editor.Backspace(2);
  EXPECT_EQ(editor.Text(), L"SETB1A");
  editor.Undo();
  EXPECT_EQ(editor.Text(), L"SETB 1A");
  // Typing over a selection replaces it in the same operation as the run.
  editor.MoveTo(0, 4);
  editor.Type(L"CLR");
  EXPECT_EQ(editor.Text(), L"CLR 1A");
  editor.Undo();
  EXPECT_EQ(editor.Text(), L"SETB 1A");
  EXPECT_EQ(editor.State().from, 0);
  EXPECT_EQ(editor.State().to, 4);
}

TEST(UndoSnapshotTest, ClearLeavesNothingToUndoAndTheNextEditStartsAfresh) {
  Editor editor(L"");
  editor.Type(L"AB");
  editor.Snapshot().Clear();
  EXPECT_FALSE(editor.Snapshot().CanUndo());
  editor.Type(L"C");
  editor.Undo();
  EXPECT_EQ(editor.Text(), L"AB");
}

}  // namespace
}  // namespace velkor
