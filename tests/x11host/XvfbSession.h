#pragma once
// End-to-end window tests: a private X server (Xvfb) for the whole test program, and xdotool
// and screenshot helpers that act on it as a user would.
#include <gtest/gtest.h>

#include <string>

namespace xvfbtest {

// Starts "Xvfb -screen 0 1280x800x24" on a display number the server finds free, sets DISPLAY
// and points fontconfig at the repository's fonts. The server ends with the test program.
class CXvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    static bool Running();
};

// Registers the environment once; call from each test file's namespace scope.
bool RegisterXvfb();

// Runs "xdotool ARGS" and answers its exit status (0 on success).
int Xdotool(const std::string& strArgs);
// Runs a command and answers what it printed on standard output.
std::string CaptureOutput(const std::string& strCommand);
// Saves a screenshot of one window (X id) as a PNG; false when it fails.
bool ScreenshotWindow(unsigned long nWindow, const std::string& strPath);
// The first visible top-level window with this exact name, waiting up to nTimeoutMs; 0 when none.
unsigned long WaitForWindowNamed(const std::string& strName, int nTimeoutMs);
// A window's position on the screen.
bool WindowPosition(unsigned long nWindow, int& nX, int& nY);

// Where artefacts (screenshots) of these tests go: the build folder's "x11host-artefacts".
std::string ArtefactPath(const std::string& strName);

// Compares two PNG files pixel by pixel: answers the share of pixels whose channels differ by
// more than nTolerance (1.0 when sizes differ or a file is unreadable).
double PngDifference(const std::string& strA, const std::string& strB, int nTolerance);

}  // namespace xvfbtest
