// What a typed character costs the desktop program, beside what it costs the
// same styled text control in a bare frame, under a display (run it with
// xvfb-run). Each character goes the whole way: a key press through the X
// server, the control's own insertion, the program's handlers and the idle
// update of menus and toolbar that follows. CPU time is the measure; the
// wall time waits on the X server.
//   BM_TypeIntoView/N      the program's editor holding a text of N bytes
//                          on disk (0, or the limit less room for what is
//                          typed);
//   BM_TypeIntoBareControl/N  a frame holding only the control with the
//                          same text, font, wrapping and room for the text
//                          (a blank margin as wide as the program's
//                          margins); unlike the program's it has no
//                          margin texts, marks or styling.
// The large N is 1,044,575 bytes on disk. The program's run also counts the
// paints of the status bar per typed character (status_bar_paints): a key
// that leaves the caret's row as it was must not repaint it.

#include <string>

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/init.h>
#include <wx/stc/stc.h>
#include <wx/uiaction.h>

#include "bench/DesktopBench.h"
#include "editor/EditorText.h"
#include "support/TempDir.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorView.h"

namespace {

constexpr int TYPED_PER_RUN = 200;
constexpr int RUNS = 5;
// Room for every character typed in all runs, so none is refused.
constexpr std::size_t LARGE_TEXT = velkor::EDITOR_TEXT_LIMIT - 4 * TYPED_PER_RUN * RUNS;
static_assert(LARGE_TEXT == 1'044'575, "the large case is the 1,044,575-byte document");

// Lines of 78 letters and a line break (80 bytes on disk each), up to
// `bytes` bytes on disk.
std::string TextOfDiskLength(std::size_t bytes) {
  constexpr std::size_t LINE_ON_DISK = 80;
  const std::string line = std::string(78, 'A') + "\n";
  std::string text;
  std::size_t onDisk = 0;
  for (; onDisk + LINE_ON_DISK <= bytes; onDisk += LINE_ON_DISK) text += line;
  return text.append(bytes - onDisk, 'A');
}

// Presses one key and waits until the control holds one character more and
// the idle time after it has passed.
bool TypeOneCharacter(wxUIActionSimulator& input, wxStyledTextCtrl* control) {
  const long before = control->GetLastPosition();
  input.Char('x');
  for (int round = 0; round < 2000 && control->GetLastPosition() == before; ++round) {
    wxTheApp->Yield(true);
    if (control->GetLastPosition() == before) wxMilliSleep(1);
  }
  RunUntilIdle(control);
  return control->GetLastPosition() == before + 1;
}

void PlaceCaretInMiddle(wxStyledTextCtrl* control) {
  control->SetFocus();
  control->GotoPos(static_cast<int>(control->GetLastPosition() / 2));
  RunUntilIdle(control);
}

void TypeRun(benchmark::State& state, wxStyledTextCtrl* control) {
  wxUIActionSimulator input;
  for (auto _ : state) {
    if (!TypeOneCharacter(input, control)) {
      state.SkipWithError("the character did not arrive");
      break;
    }
  }
}

void BM_TypeIntoView(benchmark::State& state) {
  wxArrayString arguments;
  arguments.Add("-Embedding");
  TheApp().Start(arguments);
  CMainFrame* frame = TheApp().GetMainFrame();
  frame->GetView()->SetEditorText(TextOfDiskLength(static_cast<std::size_t>(state.range(0))));
  frame->Raise();
  RunUntilIdle(frame);
  PlaceCaretInMiddle(frame->GetView());
  int statusBarPaints = 0;
  frame->GetStatusBar()->Bind(wxEVT_PAINT, [&statusBarPaints](wxPaintEvent& event) {
    event.Skip();
    ++statusBarPaints;
  });
  TypeRun(state, frame->GetView());
  state.counters["status_bar_paints"] =
      benchmark::Counter(statusBarPaints, benchmark::Counter::kAvgIterations);
  frame->GetView()->SetModified(false);
  frame->Destroy();
  wxTheApp->Yield(true);
}
BENCHMARK(BM_TypeIntoView)->Arg(0)->Arg(LARGE_TEXT)->Unit(benchmark::kMillisecond)->Iterations(TYPED_PER_RUN)
    ->Repetitions(RUNS)->ReportAggregatesOnly(true);

// The program's editor as wrapping sees it: the control's size and the
// width its margins take from the text.
struct EditorArea {
  wxSize size;
  int margins = 0;
};

EditorArea ProgramEditorArea() {
  wxArrayString arguments;
  arguments.Add("-Embedding");
  TheApp().Start(arguments);
  CMainFrame* frame = TheApp().GetMainFrame();
  RunUntilIdle(frame);
  CVelkorView* view = frame->GetView();
  EditorArea area{view->GetClientSize(), view->GetMarginLeft() + view->GetMarginRight()};
  for (int margin = 0; margin < view->GetMarginCount(); ++margin) area.margins += view->GetMarginWidth(margin);
  frame->Destroy();
  wxTheApp->Yield(true);
  return area;
}

void BM_TypeIntoBareControl(benchmark::State& state) {
  // The same room for the text as in the program, so that the same lines
  // wrap the same way: one blank margin as wide as the program's margins.
  const EditorArea area = ProgramEditorArea();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bare");
  auto* control = new wxStyledTextCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  frame->SetClientSize(area.size);
  for (int margin = 0; margin < control->GetMarginCount(); ++margin) control->SetMarginWidth(margin, 0);
  control->SetMarginLeft(0);
  control->SetMarginRight(0);
  control->SetMarginWidth(1, area.margins);
  control->SetWrapMode(wxSTC_WRAP_WORD);
  wxFont font = CVelkorView::DefaultEditorFont();
  control->StyleSetFont(wxSTC_STYLE_DEFAULT, font);
  control->StyleClearAll();
  control->SetTextRaw(TextOfDiskLength(static_cast<std::size_t>(state.range(0))).c_str());
  frame->Show();
  frame->Raise();
  RunUntilIdle(frame);
  PlaceCaretInMiddle(control);
  TypeRun(state, control);
  frame->Destroy();
  wxTheApp->Yield(true);
}
BENCHMARK(BM_TypeIntoBareControl)->Arg(0)->Arg(LARGE_TEXT)->Unit(benchmark::kMillisecond)
    ->Iterations(TYPED_PER_RUN)->Repetitions(RUNS)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  velkor::test::TempDir config;
  if (!StartDesktopProgram(argc, argv, config.path())) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxEntryCleanup();
  return 0;
}
