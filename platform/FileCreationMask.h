#pragma once

namespace platform {

// Fixes the process's file creation mask once at start, before any other thread runs: group and
// others never get write access unless a mode is set explicitly, so every file and folder the
// root process creates has the mode it chose, whatever mask it inherited. The mask is shared by
// all threads, so nothing switches it later.
void FixFileCreationMask();

}  // namespace platform
