#include "ui/CHandOverClient.h"

#include <memory>

#include <wx/dde.h>
#include <wx/log.h>

// On Windows wx's IPC is DDE, the way Windows programs have always handed a
// file to the copy already running. DDE bounds every transaction itself (wx
// gives each five seconds), so `seconds` has nothing left to shorten.
bool CHandOverClient::Execute(const wxString& address, const wxString& topic, const std::string& data, long) {
  // No server is the usual case, not a fault to show the user.
  wxLogNull quiet;
  wxDDEClient client;
  std::unique_ptr<wxConnectionBase> connection(client.MakeConnection(wxString(), address, topic));
  if (!connection) return false;
  // DDE carries text alone, and a code page on its way would lose what it
  // lacks of a Chinese path: the path travels as ASCII.
  const std::string text = AsText(data);
  const bool taken = connection->Execute(text.data(), text.size(), wxIPC_UTF8TEXT);
  connection->Disconnect();
  return taken;
}
