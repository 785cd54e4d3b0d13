#pragma once

namespace pyravex::testkit {

// A TCP port on 127.0.0.1 that nobody listens on at this moment (the system's choice for port 0).
int FreePort();

// A port on 127.0.0.1 kept from other programs while it is held: bound but not listening, so
// that a connection to it is refused as to a port nobody listens on, and no other test running
// meanwhile can take it. A peer that goes down and up again holds its port while it is down.
class HeldPort {
 public:
  // Holds a free port.
  HeldPort();
  ~HeldPort();
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;

  int Port() const { return port_; }
  // Lets the port go, for a server that is about to listen on it.
  void Release();
  // Takes the port again once that server has closed it; false when somebody else took it.
  bool Hold();

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace pyravex::testkit
