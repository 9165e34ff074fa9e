#pragma once
// The stretch of lines that edits touched since it was last taken, kept in
// the line numbers of the text as it is now. Whoever keeps something per
// line (the fault checks) hands over only that stretch: the lines before it
// are as they were, and so are the lines after it, shifted by what the
// edits added or removed.

namespace velkor {

class ChangedLines {
 public:
  // Lines are 0-based. Text went in within `line`, holding `lineBreaks`
  // line breaks: the line now spans `line` .. `line + lineBreaks`.
  void Inserted(int line, int lineBreaks);
  // Text came out starting within `line`, holding `lineBreaks` line breaks:
  // what were lines `line` .. `line + lineBreaks` is now `line` alone.
  void Removed(int line, int lineBreaks);

  bool Any() const { return m_bAny; }

  // Lines [first, first + count) of the text now stand where
  // [first, first + oldCount) stood when the stretch was last taken.
  struct Stretch {
    int first = 0;
    int count = 0;
    int oldCount = 0;
  };
  // The stretch, and a fresh start. Call only when Any().
  Stretch Take();

 private:
  void Include(int first, int last);

  bool m_bAny = false;
  int m_first = 0;  // inclusive, in the lines of the text now
  int m_last = 0;
  int m_added = 0;  // lines the edits added, less those they removed
};

}  // namespace velkor
