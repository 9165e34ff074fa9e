#pragma once
// One VelkorPC per user and display. The first to start serves a local
// socket; a later start with a file (from the file manager, say) hands the
// file to it and ends, so the file opens in the window the user already has.

#include <functional>
#include <memory>

#include <wx/defs.h>
#include <wx/snglinst.h>
#include <wx/string.h>

class wxServerBase;

class CSingleInstance {
 public:
  // Called from the event loop with each path a later start handed over; an
  // empty path means "show yourself" (a start without a file).
  using Opener = std::function<void(const wxString& path)>;

  // The lock and the socket live in $XDG_RUNTIME_DIR (else the home folder),
  // named after the display, so each user and display has its own. Without
  // either (no runtime folder, home missing or read-only) each start runs
  // alone, quietly. The lock is taken by Serve alone: wx writes it through
  // to the disk, a wait the window need not make before it shows.
  CSingleInstance();
  ~CSingleInstance();
  CSingleInstance(const CSingleInstance&) = delete;
  CSingleInstance& operator=(const CSingleInstance&) = delete;

  // A running VelkorPC that does not take the file within this time (it is
  // stopped, or hangs) is given up on.
  static constexpr long HAND_OVER_SECONDS = 3;

  // True when another VelkorPC of this user and display runs and took `path`
  // (made absolute here, since the two need not share a working folder).
  // False when none runs or the running one did not answer within
  // HAND_OVER_SECONDS: then this start goes on by itself.
  bool HandOver(const wxString& path);

  // Claims the place of the running one and serves later starts through
  // `opener`. False when another one holds it or the socket cannot be made;
  // the program runs on alone then.
  bool Serve(Opener opener);

  const wxString& SocketPath() const { return m_strSocket; }

 private:
  // Takes the lock once; true when it could be made and other starts can
  // be seen.
  bool Claim();

  wxSingleInstanceChecker m_checker;
  bool m_bClaimed = false;   // Claim() ran
  bool m_bChecking = false;  // the lock could be made: other starts can be seen
  wxString m_strFolder;      // empty: no place for the lock, each start runs alone
  wxString m_strName;
  wxString m_strSocket;
  std::unique_ptr<wxServerBase> m_pServer;
};
