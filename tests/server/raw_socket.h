#pragma once
// Plain TCP connections to a local server, for clients that misbehave on purpose.
#include <chrono>
#include <string>

namespace server::testing_support {

// A connection to 127.0.0.1:`port` from the loopback address `source` ("127.0.3.7"), or -1.
int ConnectFrom(const std::string& source, int port);
bool SendAll(int fd, const std::string& bytes);
// True when the server closed the connection within `limit`; whatever it sent is dropped.
bool ClosedWithin(int fd, std::chrono::milliseconds limit);
// Everything the server sends until it closes or `limit` passes.
std::string ReadAll(int fd, std::chrono::milliseconds limit);
void Close(int fd);

}  // namespace server::testing_support
