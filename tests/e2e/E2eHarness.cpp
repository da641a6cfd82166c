/*
 * Runs the real installer against the demo site for end-to-end tests. CDemoSite exports the
 * variables the demo-site scripts read, runs start.sh, and runs stop.sh when it is destroyed.
 * CInstallerRun forks the installer, so each run inherits the variables CDemoSite set; this means
 * a site must exist before any run starts. CInstallerRun launches the installer through
 * run-inside.sh, reaps it with waitpid, finds its windows and drives them with xdotool, and saves
 * screenshots. CLogWatch records how many lines the shared installer log has when it is built, so
 * it must be built before the action whose records it waits for.
 */
#include "tests/e2e/E2eHarness.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/Sandbox.h"
#include "tests/x11host/XvfbSession.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::BinaryPath;
using testsupport::SourcePath;

std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> lines;
    std::istringstream stream(strText);
    // Splits on newlines: a final newline adds no empty line, and empty text gives an empty list.
    for (std::string strLine; std::getline(stream, strLine);) lines.push_back(strLine);
    return lines;
}

std::vector<unsigned long> WindowsOf(pid_t nPid) {
    std::vector<unsigned long> windows;
    const std::string strOut =
        xvfbtest::CaptureOutput("xdotool search --onlyvisible --pid " + std::to_string(nPid) + " 2>/dev/null");
    for (const std::string& strLine : Lines(strOut)) {
        // Blank lines are skipped so they are never read as window 0.
        if (!strLine.empty()) windows.push_back(std::strtoul(strLine.c_str(), nullptr, 10));
    }
    return windows;
}

// The scripts' output is kept beside the screenshots for a failed start to be read.
int Script(const std::string& strCommand) {
    return std::system((SourcePath("tools/demo-site/") + strCommand + " >> " + BinaryPath("e2e-screens/site.log") +
                        " 2>&1").c_str());
}

// Process ids repeat in the sandbox's own pid namespace; namespace names are machine-wide.
std::string UniqueSuffix() {
    std::random_device random;
    char szSuffix[16];
    // %08x pads to eight hex digits, so 0x1a2b becomes "00001a2b"; a 32-bit value needs at most
    // nine bytes with the terminator.
    std::snprintf(szSuffix, sizeof(szSuffix), "%08x", random());
    return szSuffix;
}

void Pause(int nMs) { std::this_thread::sleep_for(std::chrono::milliseconds(nMs)); }

class CPrivateXSockets : public ::testing::Environment {
public:
    void SetUp() override {
        // The mount point must exist before mount; mode 1777 makes the tmpfs world-writable with
        // the sticky bit, like the usual /tmp/.X11-unix.
        std::filesystem::create_directories("/tmp/.X11-unix");
        if (mount("tmpfs", "/tmp/.X11-unix", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0) {
            // A failed mount is only reported, and the tests go on with the shared folder.
            std::perror("private /tmp/.X11-unix");
        }
    }
};

}  // namespace

bool RegisterPrivateXSockets() {
    // The static local runs the lambda only once, so later calls register nothing more; googletest
    // owns the environment and sets up environments in the order they were added.
    static const bool s_bRegistered = [] {
        ::testing::AddGlobalTestEnvironment(new CPrivateXSockets);
        return true;
    }();
    return s_bRegistered;
}

std::string InstallerLogPath() { return "/opt/norvane_down/norvane-web-setup/Log/norvane_down.log"; }

std::string ScreenPath(const std::string& strName) { return BinaryPath("e2e-screens/" + strName + ".png"); }

CDemoSite::CDemoSite(const std::string& strSiteOptions) {
    const std::string strSuffix = UniqueSuffix();
    // The state folder and the machine-wide namespace name share one random suffix, so two sites
    // built by one process get separate ones.
    m_strState = "/run/norvane-e2e-" + strSuffix;
    m_strNetns = "norvane-e2e-" + strSuffix;
    setenv("NORVANE_DEMO_STATE", m_strState.c_str(), 1);
    setenv("NORVANE_DEMO_NETNS", m_strNetns.c_str(), 1);
    setenv("NORVANE_BUILD_DIR", BinaryPath("").c_str(), 1);
    setenv("NORVANE_DEMO_SKIP_BUILD", "1", 1);
    // Set even when empty, so options from an earlier site in this process do not carry over.
    setenv("NORVANE_DEMO_SITE_OPTIONS", strSiteOptions.c_str(), 1);
    for (const char* pszName : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(pszName);
    // Created before start.sh because Script appends to site.log in this folder, and the shell's
    // redirection fails when the folder is missing.
    std::filesystem::create_directories(BinaryPath("e2e-screens"));
    m_bStarted = Script("start.sh") == 0;
}

CDemoSite::~CDemoSite() { Script("stop.sh --quiet"); }

std::string CDemoSite::SetupFile() const {
    return m_strState + "/www/vellumpod/norvane-vellumpod_setup.exe";
}

std::vector<std::string> CDemoSite::AnalyticsHits() const {
    return Lines(testsupport::ReadWholeFile(m_strState + "/analytics.log"));
}

std::vector<std::string> CDemoSite::DownloadHits() const {
    return Lines(testsupport::ReadWholeFile(m_strState + "/download.log"));
}

CInstallerRun::~CInstallerRun() {
    // Only a run that was started and not yet reaped is killed; it is then waited for so no zombie
    // is left. A run that has ended was already reaped by Running.
    if (m_nPid > 0 && !m_bEnded) {
        kill(m_nPid, SIGKILL);
        waitpid(m_nPid, nullptr, 0);
    }
}

bool CInstallerRun::Start(const Environment& environment) {
    const std::string strRunInside = SourcePath("tools/demo-site/run-inside.sh");
    const std::string strInstaller = BinaryPath("norvane-web-setup");
    // The child changes only its own environment, so the test process's variables stay as they
    // were.
    m_nPid = fork();
    if (m_nPid < 0) return false;
    if (m_nPid == 0) {
        // The installer finds the system's fonts, as on a user's desktop.
        unsetenv("FONTCONFIG_FILE");
        // In a sanitizer build the installer's exit code is what these tests check; its leaks
        // at exit (detached workers still hold memory) are not.
        const char* pszAsan = std::getenv("ASAN_OPTIONS");
        // Appends to any ASAN options already set, so the caller's options are kept.
        setenv("ASAN_OPTIONS", (std::string(pszAsan ? pszAsan : "") + ":detect_leaks=0").c_str(), 1);
        for (const auto& [strName, strValue] : environment) {
            // Entries are applied in order, so a later entry for the same name wins over an
            // earlier one.
            if (strValue.empty()) unsetenv(strName.c_str());
            else setenv(strName.c_str(), strValue.c_str(), 1);
        }
        execl(strRunInside.c_str(), strRunInside.c_str(), strInstaller.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed: _exit skips the test process's atexit handlers in the
        // child, and the run then reports 127.
        _exit(127);
    }
    // True means only that the fork worked; a failed exec shows later as exit code 127.
    return true;
}

bool CInstallerRun::Running() {
    if (m_bEnded) return false;
    int nStatus = 0;
    // WNOHANG returns at once; m_bEnded makes sure a reaped pid is never passed to waitpid again.
    if (waitpid(m_nPid, &nStatus, WNOHANG) == m_nPid) {
        // When a signal ends the run, the code is 1000 plus the signal number: SIGKILL (9) gives
        // 1009, outside the -128..127 an exit code can take.
        m_bEnded = true;
        // The exit code is the low byte of the program's int: -1 arrives as 255.
        m_nExitCode = WIFEXITED(nStatus) ? static_cast<signed char>(WEXITSTATUS(nStatus)) : 1000 + WTERMSIG(nStatus);
        return false;
    }
    return true;
}

unsigned long CInstallerRun::WaitForWindow(int nTimeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // Stops early once the process has ended, so a crash returns 0 without waiting out the
    // timeout.
    while (Clock::now() < deadline && Running()) {
        const std::vector<unsigned long> windows = WindowsOf(m_nPid);
        if (!windows.empty()) {
            // The first visible window found becomes the main one, which Click, Screenshot,
            // WindowHeight and KeysTo with 0 all use.
            m_nWindow = windows.front();
            Pause(300);  // the first frame is painted once the window is mapped
            return m_nWindow;
        }
        Pause(50);
    }
    return 0;
}

unsigned long CInstallerRun::WaitForOtherWindow(int nTimeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (Clock::now() < deadline) {
        // Does not check Running; while m_nWindow is still 0, any window of the process counts as
        // "other".
        for (unsigned long nWindow : WindowsOf(m_nPid)) {
            if (nWindow != m_nWindow) {
                Pause(300);
                return nWindow;
            }
        }
        Pause(50);
    }
    return 0;
}

bool CInstallerRun::WaitForNoOtherWindow(int nTimeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (Clock::now() < deadline) {
        const std::vector<unsigned long> windows = WindowsOf(m_nPid);
        // At most one visible window passes, so this is also true when the process shows none or
        // has ended.
        if (windows.size() <= 1) return true;
        Pause(50);
    }
    return false;
}

bool CInstallerRun::WaitForExit(int nTimeoutMs, int& nExitCode) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (Running() && Clock::now() < deadline) Pause(20);
    if (!m_bEnded) return false;
    // On false, nExitCode is left as the caller set it.
    nExitCode = m_nExitCode;
    return true;
}

void CInstallerRun::Click(int x, int y) const {
    // --window makes x and y relative to the main window, so a point holds wherever the window was
    // placed.
    xvfbtest::Xdotool("mousemove --window " + std::to_string(m_nWindow) + " " + std::to_string(x) + " " +
                      std::to_string(y) + " click 1");
    Pause(150);
}

void CInstallerRun::Keys(const std::string& strKeys) {
    // Keys go to whichever window has the focus, 80 ms apart.
    xvfbtest::Xdotool("key --delay 80 " + strKeys);
    Pause(150);
}

void CInstallerRun::KeysTo(unsigned long nWindow, const std::string& strKeys) const {
    const std::string strWindow = std::to_string(nWindow ? nWindow : m_nWindow);
    // --sync waits until the focus has moved before any key is sent.
    xvfbtest::Xdotool("windowfocus --sync " + strWindow + " key --delay 80 " + strKeys);
    Pause(150);
}

bool CInstallerRun::Screenshot(const std::string& strName) const { return ScreenshotOf(m_nWindow, strName); }

bool CInstallerRun::ScreenshotOf(unsigned long nWindow, const std::string& strName) {
    Pause(250);  // the last change painted
    // A window id of 0 fails at once, with no screenshot taken.
    return nWindow && xvfbtest::ScreenshotWindow(nWindow, ScreenPath(strName));
}

int CInstallerRun::WindowHeight() const {
    const std::string strOut = xvfbtest::CaptureOutput("xdotool getwindowgeometry --shell " + std::to_string(m_nWindow));
    const std::size_t nAt = strOut.find("HEIGHT=");
    // 7 is the length of "HEIGHT="; the number after it is parsed, and 0 comes back when the line
    // is missing.
    return nAt == std::string::npos ? 0 : std::atoi(strOut.c_str() + nAt + 7);
}

CLogWatch::CLogWatch() { m_nStart = Lines(testsupport::ReadWholeFile(InstallerLogPath())).size(); }

std::vector<std::string> CLogWatch::Records() const {
    std::vector<std::string> lines = Lines(testsupport::ReadWholeFile(InstallerLogPath()));
    // Also empty when the log now has fewer lines than it had at the mark.
    if (lines.size() <= m_nStart) return {};
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(m_nStart), lines.end());
}

bool CLogWatch::WaitFor(const std::string& strText, int nTimeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // The log is read at least once even if the deadline has already passed; each pass rereads the
    // whole log.
    do {
        for (const std::string& strLine : Records()) {
            if (strLine.find(strText) != std::string::npos) return true;
        }
        Pause(50);
    } while (Clock::now() < deadline);
    return false;
}

unsigned long WaitForWindowNamed(const std::string& strName, int nTimeoutMs) {
    return xvfbtest::WaitForWindowNamed(strName, nTimeoutMs);
}

}  // namespace e2e
