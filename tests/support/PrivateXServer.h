#pragma once
// A private X server (Xvfb) for window tests and benchmarks.
#include <sys/types.h>

#include <string>

namespace testsupport {

// Starts "Xvfb -screen 0 1280x800x24" without TCP and without resets on a display number the
// server finds free, and sets DISPLAY to it. The server ends with the thread that started it.
// Answers the server's process id, or -1 when it did not start.
pid_t StartPrivateXServer();

}  // namespace testsupport
