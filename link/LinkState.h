#pragma once
// Where the conversation with the controller stands. The handshake and the
// download state machines share one port object and tell each other the
// state through it (CSerialPort::LinkState); the session runs them both.

namespace velkor {

enum LinkState : int {
  LINK_IDLE = 0,          // nothing under way; also the mark of a failed conversation
  LINK_CONNECTED = 1,     // the controller answered and is idle
  LINK_SENDING = 3,       // a download is sending its data packets
  LINK_WAIT_ANSWER = 55,  // connect byte sent, waiting for the answer
  LINK_WAIT_START = 56,   // a download's start command sent, waiting for the controller
};

}  // namespace velkor
