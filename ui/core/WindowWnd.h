#pragma once
// CWindowWnd wraps one native window behind the window-host seam: it makes the window, is the
// sink of its messages (OnMessage), centres, shows and resizes it, and runs the modal loop that
// serves as the program's main loop.
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/GraphicsTypes.h"
#include "platform/WindowHost.h"

// Window styles, with their classic values; only the ones a window of ours looks at.
inline constexpr uint32_t kWindowStylePopup = 0x80000000u;
inline constexpr uint32_t kWindowStyleChild = 0x40000000u;
inline constexpr uint32_t kWindowStyleVisible = 0x10000000u;
inline constexpr uint32_t kWindowStyleClipSiblings = 0x04000000u;
inline constexpr uint32_t kWindowStyleClipChildren = 0x02000000u;
inline constexpr uint32_t kWindowStyleCaption = 0x00C00000u;
inline constexpr uint32_t kWindowStyleSysMenu = 0x00080000u;
// The class style that asks for double clicks.
inline constexpr uint32_t kClassStyleDoubleClicks = 0x0008u;
// A position or size the desktop chooses.
inline constexpr int kUseDefaultPosition = static_cast<int>(0x80000000u);

class CWindowWnd : public platform::IWindowHostSink {
public:
    CWindowWnd();
    ~CWindowWnd() override;
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    // The window, or null before it is made and after it is gone.
    platform::IWindowHost* GetHost() const { return m_pWindow; }

    // Makes the window. A parent with kWindowStyleChild holds the window inside it; otherwise it
    // owns the window. Null when the window cannot be made.
    platform::IWindowHost* Create(platform::IWindowHost* pParent, const wchar_t* pTitle, uint32_t dwStyle,
                                  uint32_t dwExStyle, int x = kUseDefaultPosition, int y = kUseDefaultPosition,
                                  int nWidth = kUseDefaultPosition, int nHeight = kUseDefaultPosition);
    platform::IWindowHost* Create(platform::IWindowHost* pParent, const wchar_t* pTitle, uint32_t dwStyle,
                                  uint32_t dwExStyle, const RECT& rc);

    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Runs the thread's message loop until the window is gone; answers the code that came with
    // the close message taken from the queue (0 when none did).
    intptr_t ShowModal();
    intptr_t ShowModal(platform::IMessageLoop& loop);
    // Posts the close message with the code, so that the modal loop sees it (any thread).
    void Close(uintptr_t nResult = 0);
    // On the owner, or on the work area when there is none (or it is minimised), kept inside
    // the work area.
    void CenterWindow();
    // -1 keeps that dimension.
    void ResizeClient(int nWidth = -1, int nHeight = -1);
    // The icon compiled in under that resource id.
    bool SetIcon(int nResourceId);
    intptr_t SendMsg(uint32_t nMessage, uintptr_t wParam = 0, intptr_t lParam = 0);
    // Safe from any thread while the window lives (workers post their progress this way);
    // false once it is gone.
    bool PostMsg(uint32_t nMessage, uintptr_t wParam = 0, intptr_t lParam = 0);

    uint32_t GetStyle() const { return m_dwStyle; }
    void SetStyle(uint32_t dwStyle) { m_dwStyle = dwStyle; }
    // The owner given at creation (null for a child or an unowned window).
    platform::IWindowHost* GetOwner() const { return m_pOwner; }

    // platform::IWindowHostSink.
    bool OnHostMessage(const platform::HostMessage& msg, intptr_t& lResult) final;

protected:
    virtual const wchar_t* ClassName() const = 0;
    // Non-null would name a system class to build on; our windows have none.
    virtual const wchar_t* BaseClassName() const;
    virtual uint32_t ClassStyle() const;
    // Base: the message's default processing.
    virtual intptr_t OnMessage(const platform::HostMessage& msg);
    // After the last message of the window; GetHost() is already null.
    virtual void OnWindowGone(platform::IWindowHost* pWindow);

    // Hands the message being handled to the default processing: system commands are carried
    // out here at once (so their effect is visible when this returns), everything else by the
    // host after OnMessage returns.
    intptr_t DefaultMessage(const platform::HostMessage& msg);

    // Makes the native window; a program may make it elsewhere (another host).
    virtual std::unique_ptr<platform::IWindowHost> MakeHost(const platform::HostWindowParams& params);

private:
    bool RunModalStep(platform::IMessageLoop& loop, intptr_t& nResult, bool& bQuit, int& nQuitCode);
    void ReviveOwner();

    platform::IWindowHost* m_pWindow = nullptr;
    std::unique_ptr<platform::IWindowHost> m_pOwnedWindow;
    // What other threads post to: set once the window is made and kept while the object lives,
    // since the host answers posts to a window that has gone by itself.
    std::atomic<platform::IWindowHost*> m_pPostTarget{nullptr};
    platform::IWindowHost* m_pOwner = nullptr;
    uint32_t m_dwStyle = 0;
    uint32_t m_dwExStyle = 0;
    // Set while a message is being handled when it was passed on to the default processing.
    bool m_bPassedOn = false;
    // False once this object is gone: a handler may destroy the window and, in OnWindowGone,
    // the object itself while its message is still being handled.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
