// Builds arbitrary markup into a control tree through a manager bound to a window stand-in,
// attaches the tree, lays it out and paints it. Includes name files under a private folder
// that the input itself fills: the input is split at "\n--\n" into main.xml, a.xml and b.xml,
// so circles, repeated includes and nesting across files are reachable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/Canvas.h"
#include "platform/Text.h"
#include "platform/WindowHost.h"
#include "ui/core/SkinBuilder.h"
#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

namespace {

// Just enough of a window for the manager to lay out and paint into.
class CFuzzHost : public platform::IWindowHost {
public:
    // Every query answers as a visible, focused, top-level window, so the manager never takes a
    // hidden or minimized path.
    bool Exists() const override { return true; }
    // The host's own address serves as its id, which is unique for as long as this host lives.
    platform::HostWindowId GetId() const override { return reinterpret_cast<platform::HostWindowId>(this); }
    IWindowHost* GetParentHost() const override { return nullptr; }
    bool IsChild() const override { return false; }
    // The client area starts at 0,0 and has the window area's size, so after a move only the size
    // matters for layout.
    RECT GetClientArea() const override { return RECT{0, 0, m_rc.right - m_rc.left, m_rc.bottom - m_rc.top}; }
    RECT GetWindowArea() const override { return m_rc; }
    RECT GetWorkArea() const override { return RECT{0, 0, 1920, 1080}; }
    void SetWindowArea(const RECT& rc) override
    {
        // Markup may ask for any size; the paint buffer stays small.
        m_rc = RECT{rc.left, rc.top, rc.left + Bound(rc.right - rc.left), rc.top + Bound(rc.bottom - rc.top)};
    }
    POINT ClientToScreenPoint(POINT pt) const override { return pt; }
    POINT ScreenToClientPoint(POINT pt) const override { return pt; }
    void Invalidate(const RECT&) override {}
    void Present(const platform::CBitmap&, const RECT&) override {}
    bool SetLayered(bool) override { return true; }
    void PresentLayered(const platform::CBitmap&, uint8_t) override {}
    bool SetOpacity(uint8_t) override { return true; }
    void SetShape(const RECT*, size_t) override {}
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    bool HasMouseCapture() const override { return false; }
    void TrackMouse(uint32_t) override {}
    bool QueryPointer(POINT&) const override { return false; }
    uint32_t CurrentKeyState() const override { return 0; }
    void SetCursorShape(platform::HostCursor) override {}
    void FocusWindow() override {}
    bool HasFocus() const override { return true; }
    bool IsActive() const override { return true; }
    bool SetHostTimer(uint32_t, uint32_t) override { return true; }
    void KillHostTimer(uint32_t) override {}
    bool PostHostMessage(uint32_t, uintptr_t, intptr_t) override { return true; }
    intptr_t SendHostMessage(const platform::HostMessage&) override { return 0; }
    void Show(platform::HostShowCommand) override {}
    bool IsVisible() const override { return true; }
    bool IsMinimized() const override { return false; }
    bool IsMaximized() const override { return false; }
    void EnableInput(bool) override {}
    void Destroy() override {}
    void SetTitle(const wchar_t*) override {}
    void SetIcon(const platform::CBitmap&) override {}
    void BeginSystemMoveOrSize(intptr_t, POINT) override {}
    void ShowTooltip(const wchar_t*, POINT, int) override {}
    void HideTooltip() override {}

private:
    // Clamps a length into 1..800, so a negative or zero size still paints at least one pixel.
    static int Bound(int n) { return n < 1 ? 1 : (n > 800 ? 800 : n); }
    RECT m_rc{0, 0, 320, 200};
};

const std::string& Folder()
{
    // The lambda runs once per process, so every input reuses the same folder. The random suffix
    // keeps two fuzzing processes from sharing files.
    static const std::string strFolder = [] {
        // The last argument 0 keeps any FONTCONFIG_FILE already in the environment.
        setenv("FONTCONFIG_FILE", NORVANE_SOURCE_DIR "/tests/data/fonts/fonts.conf", 0);
        const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                             ("fuzz_skin_builder_" + std::to_string(std::random_device{}()));
        // The overload without an error code throws if the folder cannot be made.
        std::filesystem::create_directories(folder);
        return folder.string();
    }();
    return strFolder;
}

void WriteFile(const std::string& strName, const std::string& strData)
{
    // "wb" truncates, so a shorter input fully replaces the previous input's file. If the open
    // fails, the old file is left in place.
    if (FILE* pFile = std::fopen((Folder() + "/" + strName).c_str(), "wb")) {
        std::fwrite(strData.data(), 1, strData.size(), pFile);
        std::fclose(pFile);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // Inputs over 64 KiB are skipped before anything is written.
    if (nSize > 64 * 1024) {
        return 0;
    }
    const std::string strInput(reinterpret_cast<const char*>(pData), nSize);
    const char* const kFiles[] = {"main.xml", "a.xml", "b.xml"};
    std::size_t nStart = 0;
    for (const char* pFile : kFiles) {
        // For "X\n--\nY" the separator is found at 1, so main.xml gets "X" and the next part
        // starts at 5. The second search fails, and substr clamps, so a.xml gets "Y" and nStart
        // becomes size + 1 = 7. Because 7 is past the end, b.xml is written empty. All three files
        // are therefore rewritten on every input.
        const std::size_t nEnd = strInput.find("\n--\n", nStart);
        // substr throws when its start is past the end, and nStart is set to size + 1 once the
        // input runs out.
        WriteFile(pFile, nStart <= strInput.size() ? strInput.substr(nStart, nEnd - nStart) : std::string());
        nStart = nEnd == std::string::npos ? strInput.size() + 1 : nEnd + 4;
    }
    CUIManager::SetResourceZipFile(L"", true);
    // Includes in the markup are looked up in the folder the input was just split into.
    CUIManager::SetResourcePath(platform::Utf8ToWide(Folder()).c_str());

    CFuzzHost host;
    CUIManager manager;
    manager.BindWindow(&host, L"fuzz");
    CSkinBuilder builder;
    // Markup that builds nothing gives null; then nothing is attached or painted.
    CControlUI* pRoot = builder.Create(L"main.xml", nullptr, &manager);
    if (pRoot != nullptr) {
        manager.AttachRoot(pRoot);
        intptr_t lResult = 0;
        // A paint message over the whole client area makes the manager lay out and paint the tree
        // in one step.
        platform::HostMessage paint{};
        paint.nMessage = platform::kMsgPaint;
        paint.rc = host.GetClientArea();
        manager.HandleWindowMessage(paint, lResult);
    }
    // Language strings are held on the class, not on the manager, so they would otherwise carry
    // over into the next input.
    CUIManager::RemoveAllLanguageStrings();
    return 0;
}
