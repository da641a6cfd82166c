#pragma once
// Processes found by name are held through a process descriptor (pidfd) from the moment they are
// found, so that stopping one later never hits another process that has been given its id since.

namespace platform::posix {

// Keeps nPidfd (taken over) as the process found under nProcessId, in place of an earlier one.
void RememberFoundProcess(int nProcessId, int nPidfd);

// True while the process last found or stopped under nProcessId has been sent SIGKILL by us and
// has not ended yet: a search passes over it as if it had gone.
bool IsBeingStopped(int nProcessId);

// Sends SIGKILL through the descriptor taken when the process was found, or, for an id never
// found, through one taken now. Never waits for the process to end. False when it has already
// ended or no process has that id.
bool StopProcess(int nProcessId);

// A descriptor for the process now holding nProcessId, or -1 with errno.
int OpenProcessDescriptor(int nProcessId);

// True once the process behind the descriptor has ended (it may still await its reaping).
bool HasEnded(int nPidfd);

}  // namespace platform::posix
