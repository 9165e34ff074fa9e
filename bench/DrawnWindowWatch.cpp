/*
 * Times a program from its launch to its first visible window content, by listening to X events as
 * an outside client. Run starts the child and passes each event to Handle, which keeps a mapped
 * and a titled flag per top-level window. A create event makes Watch subscribe to that window's
 * title changes and drawing. A damage report on a window with both flags set leads to a look at
 * its pixels, and the first varied picture ends the wait. The one X connection serves successive
 * runs, so each run first empties the event queue and the window table.
 */
#include "bench/DrawnWindowWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <map>

#include "support/ChildProcess.h"

class CDrawnWindowWatch::CDisplay {
 public:
  CDisplay() : m_display(XOpenDisplay(nullptr)) {
    if (m_display == nullptr) return;
    int error = 0;
    m_hasDamage = XDamageQueryExtension(m_display, &m_damageEvent, &error) != 0;
    // Xlib's default handler ends the process on a protocol error such as a request for a
    // destroyed window. The replacement holds for the whole process, not just this connection.
    XSetErrorHandler(IgnoreError);  // windows come and go while we look at them
    m_netWmName = XInternAtom(m_display, "_NET_WM_NAME", False);
    m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    // Selecting on the root reports the creation and mapping of its direct children, so Watch need
    // not ask for map events itself.
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
  }
  ~CDisplay() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }
  CDisplay(const CDisplay&) = delete;
  CDisplay& operator=(const CDisplay&) = delete;

  bool Ready() const { return m_display != nullptr && m_hasDamage; }

  // Needs Ready() to be true, since the connection is used here unchecked. On a timeout `shown`
  // stays false and the time 0, but the peak memory is still filled in.
  DrawnWindow Run(const std::string& program, const std::vector<std::string>& args, const std::string& titlePart,
                  double timeoutSeconds, const std::string& errPath) {
    DrawnWindow result;
    Drain();
    m_windows.clear();
    const Clock::time_point start = Clock::now();
    velkor::test::BackgroundProgram child(program, args, errPath);
    if (!child.Started()) return result;
    const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(timeoutSeconds));
    while (!result.shown && Clock::now() < deadline) {
      // XPending also flushes queued requests, such as those from Watch. Polling is right only
      // when it returns 0: events Xlib has already read would not wake the poll. The 5 ms cap
      // keeps the deadline checked when nothing arrives.
      if (XPending(m_display) == 0) {
        pollfd wait{ConnectionNumber(m_display), POLLIN, 0};
        poll(&wait, 1, 5);
        continue;
      }
      XEvent event;
      XNextEvent(m_display, &event);
      // Taken before Handle, so fetching and scanning this event's picture does not count towards
      // the result.
      const Clock::time_point received = Clock::now();
      if (Handle(event, titlePart)) {
        result.shown = true;
        result.milliseconds = std::chrono::duration<double, std::milli>(received - start).count();
      }
    }
    // Must come before the kill, because the figure is read from the live process's /proc entry.
    result.peakRssMegabytes = PeakRssMegabytes(child.Pid());
    child.Signal(SIGKILL);
    child.Wait();
    return result;
  }

 private:
  using Clock = std::chrono::steady_clock;

  struct Watched {
    bool mapped = false;
    bool titled = false;
  };

  static int IgnoreError(Display*, XErrorEvent*) { return 0; }

  // Reads the first word of each line and skips the rest until the key matches. The value is in
  // kB, so 51200 gives 50.0; an unreadable file or a missing key gives 0.
  static double PeakRssMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
      if (key == "VmHWM:") {
        double kilobytes = 0;
        status >> kilobytes;
        return kilobytes / 1024.0;
      }
      status.ignore(4096, '\n');
    }
    return 0;
  }

  void Drain() {
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
    }
  }

  // True when this event is the drawing that first gives a mapped, titled
  // window its content.
  bool Handle(const XEvent& event, const std::string& titlePart) {
    // Override-redirect windows, such as menus and tooltips, are never watched.
    if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
      Watch(event.xcreatewindow.window, titlePart);
    } else if (event.type == MapNotify && m_windows.count(event.xmap.window) > 0) {
      m_windows[event.xmap.window].mapped = true;
    } else if (event.type == PropertyNotify && m_windows.count(event.xproperty.window) > 0) {
      m_windows[event.xproperty.window].titled = TitleHolds(event.xproperty.window, titlePart);
    } else if (event.type == m_damageEvent + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      const auto found = m_windows.find(damage.drawable);
      return found != m_windows.end() && found->second.mapped && found->second.titled &&
             ShowsContent(damage.drawable);
    }
    return false;
  }

  void Watch(Window window, const std::string& titlePart) {
    // Subscribing comes before reading the current state, so a change in between is caught by one
    // or the other.
    XSelectInput(m_display, window, PropertyChangeMask);
    // Raw rectangles report each drawing operation, so later paints still arrive without the
    // damage being subtracted.
    XDamageCreate(m_display, window, XDamageReportRawRectangles);
    Watched& watched = m_windows[window];
    // What happened before we listened.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(m_display, window, &attributes) != 0) {
      watched.mapped = attributes.map_state == IsViewable;
    }
    watched.titled = TitleHolds(window, titlePart);
  }

  // More than one colour: a window may first be cleared to its background
  // (which X reports as drawing too) before the program paints it.
  bool ShowsContent(Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(m_display, window, &attributes) == 0) return false;
    // A failed fetch, for instance of a window already gone, counts as no content, and a later
    // damage report gets another try.
    XImage* image = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    // Stops at the first pixel that differs from the top left one; a plain 760 by 560 window costs
    // all 425,600 reads.
    for (int y = 0; y < attributes.height && !varied; ++y) {
      for (int x = 0; x < attributes.width && !varied; ++x) varied = XGetPixel(image, x, y) != first;
    }
    XDestroyImage(image);
    return varied;
  }

  bool TitleHolds(Window window, const std::string& titlePart) {
    return Title(window).find(titlePart) != std::string::npos;
  }

  std::string Title(Window window) {
    for (const auto& [property, type] : {std::pair{m_netWmName, m_utf8}, std::pair{XA_WM_NAME, XA_STRING}}) {
      Atom actualType = None;
      int format = 0;
      unsigned long count = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      // The length 1024 counts 32-bit units, so up to 4096 bytes are read. A property of another
      // type yields no items, and the loop moves on from the UTF-8 title to the older WM_NAME.
      if (XGetWindowProperty(m_display, window, property, 0, 1024, False, type, &actualType, &format, &count,
                             &after, &data) == Success &&
          data != nullptr) {
        std::string title(reinterpret_cast<const char*>(data), count);
        XFree(data);
        if (!title.empty()) return title;
      }
    }
    return std::string();
  }

  Display* m_display;
  bool m_hasDamage = false;
  int m_damageEvent = 0;
  Atom m_netWmName = None;
  Atom m_utf8 = None;
  std::map<Window, Watched> m_windows;
};

CDrawnWindowWatch::CDrawnWindowWatch() : m_display(std::make_unique<CDisplay>()) {}

// Defined here because unique_ptr needs the complete CDisplay to delete it, and the header only
// declares that class.
CDrawnWindowWatch::~CDrawnWindowWatch() = default;

bool CDrawnWindowWatch::Ready() const { return m_display->Ready(); }

DrawnWindow CDrawnWindowWatch::Run(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& titlePart, double timeoutSeconds, const std::string& errPath) {
  return m_display->Run(program, args, titlePart, timeoutSeconds, errPath);
}
