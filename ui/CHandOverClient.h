#pragma once
// The asking side of the hand-over between two starts of VelkorPC, bounded
// in time. It speaks the protocol of wx's IPC server (which the running
// VelkorPC serves, CSingleInstance): connect to a topic, execute with data,
// disconnect. wx's own client waits up to ten minutes for each answer, with
// no way to shorten it, so a running VelkorPC that is stopped (SIGSTOP) or
// hangs would hold the new start for that long with no window.

#include <cstddef>
#include <string>

#include <wx/string.h>

class CHandOverClient {
 public:
  // Asks the IPC server at `address` (a local socket under GTK, a DDE service
  // on Windows) to execute `data` under `topic`. True when the server took it; false when there is no
  // server, it refused the topic, or it did not answer within `seconds`
  // (the connection is dropped then, and the server gets nothing to do).
  static bool Execute(const wxString& address, const wxString& topic, const std::string& data, long seconds);

  // `bytes` (a path's UTF-8) as text that any code page carries unchanged,
  // as DDE text on its way may pass through one: printable ASCII as it is,
  // every other byte and '%' as %XX. FromText gives the bytes back.
  static std::string AsText(const std::string& bytes);
  static std::string FromText(const std::string& text);
};
