#pragma once

namespace platform {

// Makes writing to a connection the other side has closed an error of that write instead of
// the end of the process. Both HTTP back ends write through TLS, which the system may answer
// with a signal whose default ends the program; a server that hangs up must never do that.
// Called once at start, before any other thread runs; programs started later get the default
// back.
void IgnoreBrokenPipes();

}  // namespace platform
