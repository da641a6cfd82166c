#pragma once
#include <string>

namespace platform {

// Takes the machine-wide name for this process's lifetime, in a way that only an administrator
// can, so no other user can take the name first. The system releases the name when its holder
// ends, so a crashed holder never blocks the next start. False when another live process holds
// it, or when the name cannot be taken (not elevated, or a name that is empty, "." or ".." or
// holds a path separator).
bool AcquireInstanceName(const std::string& name);

// True when a root process holds the name. Any user may ask: the lock is looked up in the
// kernel's table of held locks, since only root may open the file itself.
bool IsInstanceNameHeld(const std::string& name);

}  // namespace platform
