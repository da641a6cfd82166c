#pragma once
// End-to-end runs of the real installer: the demo site in a network namespace of its own, the
// installer started inside it on the test's private X server, and a user played with xdotool.
// Screenshots go to the build folder's "e2e-screens" for CI to keep.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Lays a private tmpfs over /tmp/.X11-unix before the test's Xvfb starts. The installer runs in
// the demo site's network namespace, where the server's abstract socket is out of reach, so it
// connects through the socket file; with the shared folder, a test program running beside this
// one could take the same display number and replace that file. Register before RegisterXvfb.
bool RegisterPrivateXSockets();

using Environment = std::vector<std::pair<std::string, std::string>>;

// The installer's log, shared by every run of one test program (the sandbox's own /opt).
std::string InstallerLogPath();
std::string ScreenPath(const std::string& strName);

// The demo site of tools/demo-site, under a namespace and state folder of this process.
class CDemoSite {
public:
    // strSiteOptions: more options for the download server (NORVANE_DEMO_SITE_OPTIONS).
    explicit CDemoSite(const std::string& strSiteOptions = std::string());
    ~CDemoSite();
    CDemoSite(const CDemoSite&) = delete;
    CDemoSite& operator=(const CDemoSite&) = delete;
    bool Started() const { return m_bStarted; }
    // The file the site serves as the setup program.
    std::string SetupFile() const;
    // The analytics hits recorded so far, one per line.
    std::vector<std::string> AnalyticsHits() const;
    std::vector<std::string> DownloadHits() const;

private:
    std::string m_strState;
    std::string m_strNetns;
    bool m_bStarted = false;
};

// One run of the installer executable inside the demo site's namespace.
class CInstallerRun {
public:
    CInstallerRun() = default;
    ~CInstallerRun();
    CInstallerRun(const CInstallerRun&) = delete;
    CInstallerRun& operator=(const CInstallerRun&) = delete;

    // Starts it with these variables changed (an empty value removes one).
    bool Start(const Environment& environment);
    pid_t Pid() const { return m_nPid; }
    // Its main window, waiting up to nTimeoutMs; 0 when none appeared (also when it ended).
    unsigned long WaitForWindow(int nTimeoutMs);
    unsigned long Window() const { return m_nWindow; }
    // A window of this run other than the main one (a message box or a chooser); 0 when none.
    unsigned long WaitForOtherWindow(int nTimeoutMs) const;
    bool WaitForNoOtherWindow(int nTimeoutMs) const;
    // True with the exit code when it ended within nTimeoutMs.
    bool WaitForExit(int nTimeoutMs, int& nExitCode);
    bool Running();

    // Acts on the main window at client coordinates, as a person would.
    void Click(int x, int y) const;
    static void Keys(const std::string& strKeys);
    // Focuses a window of this run (the main one when 0) and types there.
    void KeysTo(unsigned long nWindow, const std::string& strKeys) const;
    bool Screenshot(const std::string& strName) const;
    static bool ScreenshotOf(unsigned long nWindow, const std::string& strName);
    int WindowHeight() const;

private:
    pid_t m_nPid = -1;
    bool m_bEnded = false;
    int m_nExitCode = 0;
    unsigned long m_nWindow = 0;
};

// Log records written since the mark, waiting up to nTimeoutMs for one that contains strText.
class CLogWatch {
public:
    CLogWatch();
    bool WaitFor(const std::string& strText, int nTimeoutMs) const;
    std::vector<std::string> Records() const;

private:
    std::size_t m_nStart = 0;
};

// A visible window with exactly this name, waiting up to nTimeoutMs; 0 when none.
unsigned long WaitForWindowNamed(const std::string& strName, int nTimeoutMs);

}  // namespace e2e
