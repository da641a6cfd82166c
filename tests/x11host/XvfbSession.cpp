/*
 * Starts a private X server once for the whole test program through a googletest global
 * environment, and offers helpers that drive it from outside as a user would: xdotool commands,
 * ImageMagick screenshots of single windows, and a pixel comparison of two PNG files. SetUp sets
 * the font and locale variables that spawned commands and text code inherit, then records in
 * g_bRunning whether the server started, and Running() reports that flag. RegisterXvfb must run
 * before the tests do, so that SetUp has run before any helper acts on a display.
 */
#include "tests/x11host/XvfbSession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/Canvas.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/Sandbox.h"

// The text stack (glib, fontconfig, harfbuzz, pango) is not built with the sanitizer and locks
// with futexes it cannot see, so its own start-up thread looks racy to it; our code keeps its
// text objects per thread.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libglib-2.0.so\nrace:libfontconfig.so\nrace:libharfbuzz.so\nrace:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\nrace:libpangocairo-1.0.so\nrace:libcairo.so\n";
}

namespace xvfbtest {

namespace {

// False until SetUp starts the server; tests read it through Running() to tell whether a display
// exists.
bool g_bRunning = false;

}  // namespace

void CXvfbEnvironment::SetUp() {
    setenv("FONTCONFIG_FILE", testsupport::SourcePath("tests/data/fonts/fonts.conf").c_str(), 1);
    // The box's captions and the host's characters are UTF-8 whatever the runner's locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    // Only a result above zero counts as a started server; zero or a negative result leaves the
    // flag false and skips the artefact folder.
    g_bRunning = testsupport::StartPrivateXServer() > 0;
    if (!g_bRunning) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return;
    }
    std::filesystem::create_directories(ArtefactPath(""));
}

bool CXvfbEnvironment::Running() { return g_bRunning; }

bool RegisterXvfb() {
    // A function-local static is initialised once, so any number of test files calling this add a
    // single environment; googletest owns and deletes it.
    static const bool s_bRegistered = [] {
        ::testing::AddGlobalTestEnvironment(new CXvfbEnvironment);
        return true;
    }();
    return s_bRegistered;
}

int Xdotool(const std::string& strArgs) {
    const std::string strCommand = "xdotool " + strArgs + " >/dev/null 2>&1";
    const int nStatus = std::system(strCommand.c_str());
    // std::system answers a wait status: a normal exit yields xdotool's own code, while a child
    // ended by a signal answers -1.
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

std::string CaptureOutput(const std::string& strCommand) {
    std::string strOut;
    FILE* pPipe = popen(strCommand.c_str(), "r");
    // A failed popen answers an empty string, the same as a command that printed nothing.
    if (!pPipe) return strOut;
    char szBuffer[256];
    size_t nRead = 0;
    while ((nRead = fread(szBuffer, 1, sizeof(szBuffer), pPipe)) > 0) strOut.append(szBuffer, nRead);
    pclose(pPipe);
    return strOut;
}

bool ScreenshotWindow(unsigned long nWindow, const std::string& strPath) {
    const std::string strCommand = "import -window " + std::to_string(nWindow) + " " + strPath + " >/dev/null 2>&1";
    return std::system(strCommand.c_str()) == 0;
}

unsigned long WaitForWindowNamed(const std::string& strName, int nTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string strOut =
            CaptureOutput("xdotool search --onlyvisible --name '^" + strName + "$' 2>/dev/null");
        // With several matches xdotool prints one id per line; strtoul stops at the first newline,
        // so "4194311\n4194312\n" yields 4194311.
        if (!strOut.empty()) return std::strtoul(strOut.c_str(), nullptr, 10);
        // Polls every 50 ms; a 1000 ms timeout allows at most about 20 searches, fewer since each
        // search takes time of its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

bool WindowPosition(unsigned long nWindow, int& nX, int& nY) {
    const std::string strOut = CaptureOutput("xdotool getwindowgeometry --shell " + std::to_string(nWindow));
    const size_t nXPos = strOut.find("X=");
    const size_t nYPos = strOut.find("Y=");
    if (nXPos == std::string::npos || nYPos == std::string::npos) return false;
    nX = std::atoi(strOut.c_str() + nXPos + 2);
    nY = std::atoi(strOut.c_str() + nYPos + 2);
    return true;
}

std::string ArtefactPath(const std::string& strName) {
    return testsupport::BinaryPath("x11host-artefacts/" + strName);
}

double PngDifference(const std::string& strA, const std::string& strB, int nTolerance) {
    std::unique_ptr<platform::CBitmap> pA = platform::CBitmap::LoadPng(strA);
    std::unique_ptr<platform::CBitmap> pB = platform::CBitmap::LoadPng(strB);
    // An unreadable file or a size mismatch counts as every pixel differing.
    if (!pA || !pB || pA->Width() != pB->Width() || pA->Height() != pB->Height()) return 1.0;
    long nDiffering = 0;
    for (int y = 0; y < pA->Height(); ++y) {
        for (int x = 0; x < pA->Width(); ++x) {
            const uint32_t a = pA->GetPixel(x, y), b = pB->GetPixel(x, y);
            // Shifts 0, 8 and 16 compare the three low bytes only; with tolerance 2, 0x102030
            // against 0x102033 differs by 3 in the low byte and counts, and the break counts a
            // pixel once.
            for (int nShift = 0; nShift < 24; nShift += 8) {
                if (std::abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF)) >
                    nTolerance) {
                    ++nDiffering;
                    break;
                }
            }
        }
    }
    // The share of differing pixels: 1024 of a 1280 by 800 image gives 0.001.
    return static_cast<double>(nDiffering) / (static_cast<double>(pA->Width()) * pA->Height());
}

}  // namespace xvfbtest
