#include "ui/CSingleInstance.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/ipc.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "ui/CHandOverClient.h"

namespace {

// The conversation's one topic; the data of an execute request is the path.
const char* const TOPIC_OPEN = "open";

// The display's name made fit for a file name: ":0" -> "_0".
wxString DisplayTag() {
  wxString display;
  if (!wxGetEnv("WAYLAND_DISPLAY", &display) || display.empty()) wxGetEnv("DISPLAY", &display);
  wxString tag;
  for (wxUniChar c : display) tag += wxIsalnum(c) ? c : wxUniChar('_');
  return tag;
}

// A folder of this user's own for the lock and the socket; empty when there
// is none (no runtime folder, the home folder missing or read-only).
wxString InstanceFolder() {
  wxString runtime;
  if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && wxFileName::DirExists(runtime)) return runtime;
  const wxString home = wxGetHomeDir();
  return wxFileName::DirExists(home) && wxFileName::IsDirWritable(home) ? home : wxString();
}

// The path a later start sent: its UTF-8 bytes over the local socket; over
// DDE, which carries text alone, as the ASCII text of CHandOverClient::AsText,
// in the UTF-16 that text became on the way.
wxString PathOf(const void* data, size_t size, wxIPCFormat format) {
  if (format != wxIPC_UNICODETEXT) return wxString::FromUTF8(static_cast<const char*>(data), size);
  wxString text(static_cast<const wchar_t*>(data), size / sizeof(wchar_t));
  while (text.EndsWith(wxString(wxUniChar(0)))) text.RemoveLast();
  return wxString::FromUTF8(CHandOverClient::FromText(text.utf8_string()));
}

class COpenConnection : public wxConnection {
 public:
  explicit COpenConnection(const CSingleInstance::Opener& opener) : m_opener(opener) {}

  bool OnExecute(const wxString&, const void* data, size_t size, wxIPCFormat format) override {
    const wxString path = PathOf(data, size, format);
    // Answer at once: the open may ask to save first, and the other start
    // must not wait on the user.
    CSingleInstance::Opener opener = m_opener;
    wxTheApp->CallAfter([opener, path] { opener(path); });
    return true;
  }

 private:
  CSingleInstance::Opener m_opener;
};

class COpenServer : public wxServer {
 public:
  explicit COpenServer(CSingleInstance::Opener opener) : m_opener(std::move(opener)) {}

  wxConnectionBase* OnAcceptConnection(const wxString& topic) override {
    return topic == TOPIC_OPEN ? new COpenConnection(m_opener) : nullptr;
  }

 private:
  CSingleInstance::Opener m_opener;
};

}  // namespace

CSingleInstance::CSingleInstance() : m_strFolder(InstanceFolder()), m_strName("VelkorPC-" + DisplayTag()) {
  if (!m_strFolder.empty()) m_strSocket = m_strFolder + "/" + m_strName + ".socket";
}

bool CSingleInstance::Claim() {
  if (m_bClaimed) return m_bChecking;
  m_bClaimed = true;
  // Without a folder for the lock this start simply runs alone: nothing to
  // tell the user, least of all wx's own English box about the lock file.
  if (m_strFolder.empty()) return false;
  wxLogNull quiet;
  m_bChecking = m_checker.Create(m_strName + ".lock", m_strFolder);
  return m_bChecking;
}

// The server removes its socket file as it goes.
CSingleInstance::~CSingleInstance() = default;

// The server itself tells whether one serves: without its socket (or DDE
// service) nobody does, and one left by a VelkorPC that was killed refuses
// the connection at once. The lock is not asked, as taking it would make
// every start wait for it.
bool CSingleInstance::HandOver(const wxString& path) {
  if (m_strSocket.empty()) return false;
  wxString absolute;
  if (!path.empty()) {
    wxFileName file(path);
    file.MakeAbsolute();
    absolute = file.GetFullPath();
  }
  return CHandOverClient::Execute(m_strSocket, TOPIC_OPEN, absolute.utf8_string(), HAND_OVER_SECONDS);
}

bool CSingleInstance::Serve(Opener opener) {
  if (m_pServer || !Claim() || m_checker.IsAnotherRunning()) return false;
  auto server = std::make_unique<COpenServer>(std::move(opener));
  if (!server->Create(m_strSocket)) return false;
  m_pServer = std::move(server);
  return true;
}
