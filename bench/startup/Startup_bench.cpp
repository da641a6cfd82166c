// Start-up of a skinned window, as a user meets it: from starting the sample program
// (tools/sample-window) to its first painted frame on the X server, and the program's memory
// once it sits idle. The first frame is seen from outside, the way a user sees it: this program
// polls the window's pixels with XGetImage until the skin's colours are there, so the sample
// needs no switch of its own. A second measurement runs the same steps one by one in a fresh
// process of this program ("--phases") to show what the time goes to: loading the program,
// font set-up, skin parsing and building, making the window, and the first paint.
//
// Needs an X server: DISPLAY, or else this program starts its own Xvfb.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/Font.h"
#include "platform/Resources.h"
#include "platform/TextLayout.h"
#include "tests/support/PrivateXServer.h"
#include "ui/core/SkinBuilder.h"
#include "ui/core/UIControl.h"
#include "ui/core/WindowImplBase.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSampleTitle = "Norvane sample window";
// Two places of the sample skin and their colours: the caption band and the message button.
struct PixelProbe {
    int x;
    int y;
    unsigned long rgb;
};
constexpr PixelProbe kProbes[] = {{200, 6, 0xF2F5F9}, {356, 296, 0x2F6FB3}};

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long long NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::string SelfPath()
{
    char szPath[4096];
    const ssize_t n = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    return n > 0 ? std::string(szPath, static_cast<size_t>(n)) : std::string();
}

pid_t Spawn(const std::string& strProgram, const std::vector<std::string>& args, int nStdout)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strProgram.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (nStdout >= 0) posix_spawn_file_actions_adddup2(&actions, nStdout, 1);
    pid_t pid = -1;
    if (posix_spawn(&pid, strProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

long ResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string strLine;
    while (std::getline(status, strLine)) {
        if (strLine.rfind("VmRSS:", 0) == 0) return std::atol(strLine.c_str() + 6);
    }
    return -1;
}

// The sample's top-level window once it is viewable, or 0.
Window FindViewable(Display* pDisplay, const char* pTitle)
{
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned int nCount = 0;
    Window found = 0;
    if (!XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &nCount)) return 0;
    for (unsigned int i = 0; i < nCount && found == 0; ++i) {
        // The host names its windows in UTF-8, which XFetchName does not return.
        XTextProperty name{};
        if (XGetWMName(pDisplay, pChildren[i], &name) && name.value != nullptr) {
            XWindowAttributes attributes;
            if (name.nitems == std::strlen(pTitle) && std::memcmp(name.value, pTitle, name.nitems) == 0 &&
                XGetWindowAttributes(pDisplay, pChildren[i], &attributes) && attributes.map_state == IsViewable) {
                found = pChildren[i];
            }
            XFree(name.value);
        }
    }
    if (pChildren) XFree(pChildren);
    return found;
}

bool ShowsTheSkin(Display* pDisplay, Window window)
{
    for (const PixelProbe& probe : kProbes) {
        XImage* pImage = XGetImage(pDisplay, window, probe.x, probe.y, 1, 1, AllPlanes, ZPixmap);
        if (pImage == nullptr) return false;
        const unsigned long pixel = XGetPixel(pImage, 0, 0) & 0xFFFFFF;
        XDestroyImage(pImage);
        if (pixel != probe.rgb) return false;
    }
    return true;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

void SendDeleteWindow(Display* pDisplay, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
    XSendEvent(pDisplay, window, False, NoEventMask, &event);
    XFlush(pDisplay);
}

// Process start to the first frame that shows the skin, then the idle memory.
void BM_SampleStartToFirstFrame(benchmark::State& state)
{
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    XSetErrorHandler(IgnoreErrors);
    double dIdleKiB = 0;
    double dSkinReadyMs = 0;
    double dCpuMs = 0;
    int nRuns = 0;
    for (auto _ : state) {
        int pipeOut[2];
        if (pipe(pipeOut) != 0) break;
        const Clock::time_point start = Clock::now();
        const pid_t pid = Spawn(NORVANE_SAMPLE_WINDOW_PATH, {}, pipeOut[1]);
        close(pipeOut[1]);
        Window window = 0;
        bool bPainted = false;
        double dSkinReady = -1;
        std::string strOut;
        while (!bPainted && MillisecondsSince(start) < 10000) {
            if (dSkinReady < 0) {
                fd_set fds;
                FD_ZERO(&fds);
                FD_SET(pipeOut[0], &fds);
                timeval tv{0, 0};
                if (select(pipeOut[0] + 1, &fds, nullptr, nullptr, &tv) > 0) {
                    char szBuffer[256];
                    const ssize_t n = read(pipeOut[0], szBuffer, sizeof(szBuffer));
                    if (n > 0) strOut.append(szBuffer, static_cast<size_t>(n));
                    if (strOut.find("skin ready") != std::string::npos) dSkinReady = MillisecondsSince(start);
                }
            }
            if (window == 0) window = FindViewable(pDisplay, kSampleTitle);
            if (window != 0) bPainted = ShowsTheSkin(pDisplay, window);
            if (!bPainted) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const double dFirstFrame = MillisecondsSince(start);
        state.SetIterationTime(dFirstFrame / 1000.0);
        if (!bPainted) {
            state.SkipWithError("the sample window showed no skin within 10 s");
        }
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        dIdleKiB += static_cast<double>(ResidentKiB(pid));
        dSkinReadyMs += dSkinReady;
        ++nRuns;
        if (window != 0) SendDeleteWindow(pDisplay, window);
        int nStatus = 0;
        const Clock::time_point stop = Clock::now();
        rusage usage{};
        while (wait4(pid, &nStatus, WNOHANG, &usage) == 0) {
            if (MillisecondsSince(stop) > 5000) {
                kill(pid, SIGKILL);
                wait4(pid, &nStatus, 0, &usage);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The sample's own processor time over its whole run (start, idle, close): unlike the
        // wall time, it does not grow when other programs share the processor.
        dCpuMs += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
        close(pipeOut[0]);
        state.ResumeTiming();
    }
    if (nRuns > 0) {
        state.counters["idle_rss_MiB"] = dIdleKiB / nRuns / 1024.0;
        state.counters["skin_ready_ms"] = dSkinReadyMs / nRuns;
        state.counters["sample_cpu_ms"] = dCpuMs / nRuns;
    }
    XCloseDisplay(pDisplay);
}
BENCHMARK(BM_SampleStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The steps of a start, each timed once in a fresh process of this program.
void BM_StartPhases(benchmark::State& state)
{
    const char* const kNames[] = {"load_ms", "fonts_ms", "skin_ms", "window_ms", "first_paint_ms"};
    double sums[5] = {};
    int nRuns = 0;
    for (auto _ : state) {
        int pipeOut[2];
        if (pipe(pipeOut) != 0) break;
        const Clock::time_point start = Clock::now();
        const pid_t pid = Spawn(SelfPath(), {"--phases", std::to_string(NowNanoseconds())}, pipeOut[1]);
        close(pipeOut[1]);
        std::string strOut;
        char szBuffer[256];
        ssize_t n = 0;
        while ((n = read(pipeOut[0], szBuffer, sizeof(szBuffer))) > 0) strOut.append(szBuffer, static_cast<size_t>(n));
        close(pipeOut[0]);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        state.SetIterationTime(MillisecondsSince(start) / 1000.0);
        double values[5] = {};
        if (std::sscanf(strOut.c_str(), "phases %lf %lf %lf %lf %lf", &values[0], &values[1], &values[2], &values[3],
                        &values[4]) != 5) {
            state.SkipWithError(("phases run failed: " + strOut).c_str());
            break;
        }
        for (int i = 0; i < 5; ++i) sums[i] += values[i];
        ++nRuns;
    }
    for (int i = 0; nRuns > 0 && i < 5; ++i) state.counters[kNames[i]] = sums[i] / nRuns;
}
BENCHMARK(BM_StartPhases)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The sample's skin in a window of this program, with its first paint timed inside.
class CPhaseWindow : public WindowImplBase {
public:
    double dFirstPaintMs = -1;

protected:
    const wchar_t* ClassName() const override { return L"StartPhases"; }
    CUIString SkinFolder() const override { return CUIString(); }
    CUIString SkinFile() const override { return CUIString(L"sample.xml"); }
    SkinSourceType SkinSourceKind() const override { return kSkinFromZipResource; }
    int SkinResourceId() const override { return 104; }
    intptr_t OnOtherMessage(const platform::HostMessage& msg, bool& bHandled) override
    {
        if (msg.nMessage != platform::kMsgPaint || dFirstPaintMs >= 0) {
            bHandled = false;
            return 0;
        }
        // Layout, drawing and handing the first frame to the server.
        const Clock::time_point start = Clock::now();
        intptr_t lResult = 0;
        m_pm.HandleWindowMessage(msg, lResult);
        dFirstPaintMs = MillisecondsSince(start);
        Close(0);
        return lResult;
    }
};

int RunPhases(long long nSpawnNs)
{
    const long long nMainNs = NowNanoseconds();
    const double dLoad = static_cast<double>(nMainNs - nSpawnNs) / 1e6;

    Clock::time_point start = Clock::now();
    platform::FontHandle hFont = platform::CreateFontHandle(L"DejaVu Sans", 13, false, false, false);
    platform::MeasureTextLine(hFont, L"Norvane sample window", 21);
    const double dFonts = MillisecondsSince(start);

    start = Clock::now();
    {
        const std::span<const std::uint8_t> zip = platform::FindResource(platform::kResourceType_Zip, 104);
        CUIManager manager;
        CUIManager::SetResourceZipData(zip.data(), zip.size());
        CSkinBuilder builder;
        CControlUI* pRoot = builder.Create(L"sample.xml", nullptr, &manager);
        if (pRoot == nullptr) {
            std::printf("no skin\n");
            return 1;
        }
        pRoot->Dispose();
    }
    const double dSkin = MillisecondsSince(start);

    start = Clock::now();
    CPhaseWindow window;
    if (window.Create(nullptr, L"Start phases", kWindowStylePopup | kWindowStyleVisible, 0) == nullptr) {
        std::printf("no window\n");
        return 1;
    }
    window.CenterWindow();
    const double dWindow = MillisecondsSince(start);
    window.ShowModal();
    std::printf("phases %.3f %.3f %.3f %.3f %.3f\n", dLoad, dFonts, dSkin, dWindow, window.dFirstPaintMs);
    platform::DeleteFontHandle(hFont);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--phases") == 0) {
        return RunPhases(std::atoll(argv[2]));
    }
    // An Xvfb of our own when no display is given.
    const pid_t xvfb = std::getenv("DISPLAY") != nullptr ? 0 : testsupport::StartPrivateXServer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return 0;
}
