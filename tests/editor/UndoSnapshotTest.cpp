// The editor's single toggling undo, over a plain text standing in for the
// edit control: which edits make one operation, and what Undo gives back.

#include <gtest/gtest.h>

#include "FakeEditorBuffer.h"
#include "editor/UndoSnapshot.h"

namespace velkor {
namespace {

// Edits a text the way the edit control does, telling the undo before each
// edit and before each change of the text.
class Editor {
 public:
  explicit Editor(std::wstring text) : m_buffer(std::move(text)) {
    m_buffer.Listen([this](long position, std::wstring_view removed, std::wstring_view inserted) {
      m_undo.BeforeChange(m_buffer, position, removed, static_cast<long>(inserted.size()));
    });
  }

  void Type(const std::wstring& characters) {
    for (wchar_t ch : characters) {
      Before(EDIT_TYPING);
      ReplaceSelection(std::wstring(1, ch));
    }
  }
  void Backspace(int times) {
    for (int i = 0; i < times; ++i) {
      Before(EDIT_ERASING);
      long from = 0, to = 0;
      m_buffer.GetSelection(&from, &to);
      if (from == to) m_buffer.SetSelection(from - 1, to);
      ReplaceSelection(L"");
    }
  }
  void Paste(const std::wstring& text) {
    Before(EDIT_WHOLE);
    ReplaceSelection(text);
  }
  // A change that no edit announced, as a drop or a middle-click paste.
  void Drop(long at, const std::wstring& text) { m_buffer.Replace(at, at, text); }
  void MoveTo(long from, long to) {
    m_buffer.SetSelection(from, to);
    m_undo.CaretMoved();
  }
  void Undo() {
    ASSERT_TRUE(m_undo.CanUndo());
    m_undo.Undo(m_buffer);
  }

  const std::wstring& Text() const { return m_buffer.Text(); }
  struct Selection {
    long from = 0;
    long to = 0;
  };
  Selection State() const {
    Selection state;
    m_buffer.GetSelection(&state.from, &state.to);
    return state;
  }
  UndoSnapshot& Snapshot() { return m_undo; }
  std::size_t CharactersRead() const { return m_buffer.CharactersRead(); }

 private:
  void Before(EditKind kind) {
    long from = 0, to = 0;
    m_buffer.GetSelection(&from, &to);
    m_undo.BeforeEdit(kind, from, to);
  }
  void ReplaceSelection(const std::wstring& text) {
    long from = 0, to = 0;
    m_buffer.GetSelection(&from, &to);
    m_buffer.Replace(from, to, text);
  }

  test::FakeEditorBuffer m_buffer;
  UndoSnapshot m_undo;
};

TEST(UndoSnapshotTest, TypedRunIsOneOperationUntilTheCaretMovesAndUndoToggles) {
  Editor editor(L"END");
  EXPECT_FALSE(editor.Snapshot().CanUndo());
  editor.Type(L"MOV ");
  editor.MoveTo(7, 7);
  editor.Type(L"\n");
  editor.Type(L"X");
  // Typing reads nothing of the text: the run only widens the kept stretch.
  EXPECT_EQ(editor.CharactersRead(), 0u);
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

TEST(UndoSnapshotTest, ChangesNoEditAnnouncedAreUndoneWithTheOperationTheyFellInto) {
  Editor editor(L"MOV M1,5\nDELAY 500\nEND");
  editor.MoveTo(8, 8);
  editor.Type(L"0");
  // Dropped text on either side of the typed stretch and far from it.
  editor.Drop(0, L"A");
  editor.Drop(editor.Text().size(), L"Z");
  editor.Drop(6, L"B");
  EXPECT_EQ(editor.Text(), L"AMOV MB1,50\nDELAY 500\nENDZ");
  editor.Undo();
  EXPECT_EQ(editor.Text(), L"MOV M1,5\nDELAY 500\nEND");
  EXPECT_EQ(editor.State().from, 8);
  editor.Undo();
  EXPECT_EQ(editor.Text(), L"AMOV MB1,50\nDELAY 500\nENDZ");
  // After an Undo, nothing announced: a drop joins the state Undo gives back.
  editor.Drop(0, L"Q");
  editor.Undo();
  EXPECT_EQ(editor.Text(), L"MOV M1,5\nDELAY 500\nEND");
}

}  // namespace
}  // namespace velkor
