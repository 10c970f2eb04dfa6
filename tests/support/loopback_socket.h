#pragma once
// Raw sockets on 127.0.0.1 for the tests' hand-made servers (byte captures, silent peers).

namespace testing_support {

// A listening socket on a free loopback port; throws when none can be had.
int ListenOnLoopback(int* port, int backlog = 64);
// Whether `fd` has something to read within `milliseconds`.
bool Readable(int fd, int milliseconds);

}  // namespace testing_support
