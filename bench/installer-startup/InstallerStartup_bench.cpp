// Start-up of the installer as a user meets it: from starting the program to the first frame
// of its home page on the X server, and the program's resident memory once it sits idle on
// that page. The frame is seen from outside, by reading two pixels of the window (the Install
// button and the logo) until they show the skin's colours, so the installer needs no switch.
// The installer runs as root inside the test sandbox (private /opt, /run and network), in
// English. Each iteration is a fresh process; the first also unpacks the product pack.
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/PrivateXServer.h"
#include "tests/support/Sandbox.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct PixelProbe {
    int x;
    int y;
    unsigned long rgb;
};
// The Install button's face and the logo mark on the home page (650 x 360).
constexpr PixelProbe kProbes[] = {{300, 200, 0x257EE0}, {140, 130, 0x3F81DC}};
constexpr int kChannelTolerance = 8;
constexpr auto kGiveUp = std::chrono::seconds(20);
constexpr auto kIdleSettle = std::chrono::milliseconds(1500);

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string strLine; std::getline(status, strLine);) {
        if (strLine.rfind("VmRSS:", 0) == 0) return std::atol(strLine.c_str() + 6);
    }
    return -1;
}

// The viewable top-level window whose _NET_WM_PID is pid, or 0.
Window FindWindowOf(Display* pDisplay, pid_t pid) {
    const Atom pidAtom = XInternAtom(pDisplay, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Window root = 0, parent = 0, found = 0;
    Window* pChildren = nullptr;
    unsigned int nCount = 0;
    if (!XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &nCount)) return 0;
    for (unsigned int i = 0; i < nCount && !found; ++i) {
        Atom type = None;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        if (XGetWindowProperty(pDisplay, pChildren[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &nFormat, &nItems,
                               &nAfter, &pData) == Success && pData) {
            XWindowAttributes attributes;
            if (nItems == 1 && static_cast<pid_t>(*reinterpret_cast<long*>(pData)) == pid &&
                XGetWindowAttributes(pDisplay, pChildren[i], &attributes) && attributes.map_state == IsViewable) {
                found = pChildren[i];
            }
            XFree(pData);
        }
    }
    if (pChildren) XFree(pChildren);
    return found;
}

bool Near(unsigned long a, unsigned long b) {
    for (int nShift = 0; nShift < 24; nShift += 8) {
        const int d = static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF);
        if (d > kChannelTolerance || d < -kChannelTolerance) return false;
    }
    return true;
}

bool ShowsTheHomePage(Display* pDisplay, Window window) {
    for (const PixelProbe& probe : kProbes) {
        XImage* pImage = XGetImage(pDisplay, window, probe.x, probe.y, 1, 1, AllPlanes, ZPixmap);
        if (!pImage) return false;
        const unsigned long pixel = XGetPixel(pImage, 0, 0) & 0xFFFFFF;
        XDestroyImage(pImage);
        if (!Near(pixel, probe.rgb)) return false;
    }
    return true;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

pid_t StartInstaller() {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    char* argv[] = {const_cast<char*>(NORVANE_INSTALLER_PATH), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, NORVANE_INSTALLER_PATH, nullptr, nullptr, argv, environ) != 0) return -1;
    return pid;
}

void Stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void BM_InstallerFirstFrame(benchmark::State& state) {
    Display* pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay) {
        state.SkipWithError("no X display");
        return;
    }
    XSetErrorHandler(IgnoreErrors);
    double dRssMiB = 0, dFirstMs = 0, dMinMs = 1e9;
    int nRuns = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const pid_t pid = StartInstaller();
        if (pid < 0) {
            state.SkipWithError("the installer could not be started");
            break;
        }
        bool bPainted = false;
        while (Clock::now() - start < kGiveUp) {
            const Window window = FindWindowOf(pDisplay, pid);
            if (window && ShowsTheHomePage(pDisplay, window)) {
                bPainted = true;
                break;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        }
        const double dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!bPainted) {
            Stop(pid);
            state.SkipWithError("no painted home page");
            break;
        }
        state.SetIterationTime(dSeconds);
        if (nRuns++ == 0) dFirstMs = dSeconds * 1000;
        dMinMs = std::min(dMinMs, dSeconds * 1000);
        std::this_thread::sleep_for(kIdleSettle);
        dRssMiB += ResidentKiB(pid) / 1024.0;
        Stop(pid);
    }
    if (nRuns) {
        state.counters["idle_rss_MiB"] = dRssMiB / nRuns;
        state.counters["first_run_ms"] = dFirstMs;
        state.counters["fastest_ms"] = dMinMs;
    }
    XCloseDisplay(pDisplay);
}
BENCHMARK(BM_InstallerFirstFrame)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!testsupport::EnterSandbox()) return 1;
    const char* pszDisplay = std::getenv("DISPLAY");
    if ((!pszDisplay || !*pszDisplay) && testsupport::StartPrivateXServer() < 0) {
        std::fprintf(stderr, "no DISPLAY and Xvfb could not be started\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
