#pragma once

namespace platform {

// libcurl's process-wide set-up, done once before the first handle of any curl user is made.
void InitCurlOnce();

}  // namespace platform
