#pragma once

namespace pyravex::testkit {

// A TCP port on 127.0.0.1 that nobody listens on at this moment (the system's choice for port 0).
int FreePort();

}  // namespace pyravex::testkit
