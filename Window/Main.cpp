#include <cstdio>
#include <cstdlib>

#include "Window/StartUp.h"
#include "platform/VersionRecord.h"

NORVANE_DEFINE_VERSION_RECORD(NORVANE_VERSION_MAJOR, NORVANE_VERSION_MINOR, NORVANE_VERSION_PATCH,
                              NORVANE_VERSION_TWEAK);

int main() {
    const int nExitCode = RunInstaller();
    // Workers still downloading or waiting for the setup are detached and end with the process;
    // running the static destructors under them (log, reporter, network set-up) could crash or
    // block the exit, so the process ends here once its output is out.
    std::fflush(nullptr);
    std::_Exit(nExitCode);
}
