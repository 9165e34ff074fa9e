#include "ui/CHandOverClient.h"

#include <wx/datstrm.h>
#include <wx/filename.h>
#include <wx/ipcbase.h>
#include <wx/sckaddr.h>
#include <wx/sckstrm.h>
#include <wx/socket.h>

namespace {

// The message codes of wx's IPC protocol (src/common/sckipc.cpp), which its
// server reads: a byte each, fixed for compatibility.
constexpr wxUint8 IPC_EXECUTE = 1;
constexpr wxUint8 IPC_CONNECT = 10;
constexpr wxUint8 IPC_DISCONNECT = 11;

}  // namespace

bool CHandOverClient::Execute(const wxString& address, const wxString& topic, const std::string& data,
                              long seconds) {
  // No socket file, nobody serving: not even the socket layer is started.
  if (!wxFileName::Exists(address)) return false;
  // Not wxSOCKET_BLOCK: a blocking socket waits in the system call with no
  // time-out at all. Without it every wait is bounded by the time-out.
  wxSocketClient socket(wxSOCKET_WAITALL);
  socket.SetTimeout(seconds);
  wxUNIXaddress server;
  server.Filename(address);
  if (!socket.Connect(server, true)) return false;

  wxSocketOutputStream output(socket);
  wxSocketInputStream input(socket);
  wxDataOutputStream out(output);
  wxDataInputStream in(input);
  out.Write8(IPC_CONNECT);
  out.WriteString(topic);
  const wxUint8 answer = in.Read8();
  if (socket.Error() || answer != IPC_CONNECT) return false;
  out.Write8(IPC_EXECUTE);
  out.Write8(wxIPC_PRIVATE);
  out.Write32(static_cast<wxUint32>(data.size()));
  output.Write(data.data(), data.size());
  out.Write8(IPC_DISCONNECT);
  return !socket.Error();
}
