#pragma once
// Watches the X display for a program's first drawn window: started as a
// process, the program counts as shown when one of its top-level windows is
// mapped, carries a title holding the text asked for, and after that gets its
// first drawing that gives it content (an X Damage report after which the
// window holds more than one colour). Both the program and its reference are
// timed this way, so neither is favoured by what "drawn" means.

#include <memory>
#include <string>
#include <vector>

struct DrawnWindow {
  bool shown = false;
  double milliseconds = 0;  // from just before the process started
  double peakRssMegabytes = 0;  // VmHWM once the window is drawn
};

class CDrawnWindowWatch {
 public:
  CDrawnWindowWatch();
  ~CDrawnWindowWatch();
  CDrawnWindowWatch(const CDrawnWindowWatch&) = delete;
  CDrawnWindowWatch& operator=(const CDrawnWindowWatch&) = delete;

  // False without a display or its Damage extension.
  bool Ready() const;

  // Starts `program` with `args` (stderr into `errPath`), waits at most
  // `timeoutSeconds` for its first drawn window whose title holds
  // `titlePart`, notes its peak memory and kills it.
  DrawnWindow Run(const std::string& program, const std::vector<std::string>& args, const std::string& titlePart,
                  double timeoutSeconds, const std::string& errPath);

 private:
  class CDisplay;
  std::unique_ptr<CDisplay> m_display;
};
