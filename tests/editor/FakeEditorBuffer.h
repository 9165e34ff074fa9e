#pragma once
// A plain text standing in for the edit control: it changes the way the
// control does (a replacement is a removal, then an insertion, each reported
// just before it happens) and counts the characters read out of it.

#include <functional>
#include <string>
#include <string_view>

#include "editor/UndoSnapshot.h"

namespace velkor::test {

class FakeEditorBuffer : public EditorBuffer {
 public:
  // Told of each change before it happens.
  using Listener = std::function<void(long position, std::wstring_view removed, std::wstring_view inserted)>;

  explicit FakeEditorBuffer(std::wstring text) : m_text(std::move(text)) {}

  long Length() const override { return static_cast<long>(m_text.size()); }
  std::wstring Range(long from, long to) const override {
    m_charactersRead += static_cast<std::size_t>(to - from);
    return m_text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  }
  void GetSelection(long* from, long* to) const override {
    *from = m_from;
    *to = m_to;
  }
  long Caret() const override { return m_to; }
  void SetSelection(long from, long to) override {
    m_from = from;
    m_to = to;
  }
  void Replace(long from, long to, const std::wstring& text) override {
    const auto at = static_cast<std::size_t>(from);
    if (to > from) {
      const std::wstring removed = m_text.substr(at, static_cast<std::size_t>(to - from));
      if (m_listener) m_listener(from, removed, {});
      m_text.erase(at, removed.size());
    }
    if (!text.empty()) {
      if (m_listener) m_listener(from, {}, text);
      m_text.insert(at, text);
    }
    m_from = m_to = from + static_cast<long>(text.size());
  }

  void Listen(Listener listener) { m_listener = std::move(listener); }
  const std::wstring& Text() const { return m_text; }
  std::size_t CharactersRead() const { return m_charactersRead; }

 private:
  std::wstring m_text;
  long m_from = 0;
  long m_to = 0;
  Listener m_listener;
  mutable std::size_t m_charactersRead = 0;
};

}  // namespace velkor::test
