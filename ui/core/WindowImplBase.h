#pragma once
// WindowImplBase: a skinned top-level window. On creation it loads the skin into its manager and
// attaches the tree; from then on it emulates the caption, the sizing border, the round corners
// and the system buttons ("closebtn", "minbtn", "maxbtn", "restorebtn") from the skin's window
// attributes, and hands notifications to its pump. Derived windows override the slots below.
#include <cstdint>

#include "platform/WindowHost.h"
#include "ui/core/NotifyPump.h"
#include "ui/core/SkinBuilder.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIString.h"
#include "ui/core/WindowWnd.h"

// Where the skin comes from.
enum SkinSourceType : int {
    kSkinFromFile = 1,         // SkinFile under the resource path
    kSkinFromZipFile = 2,      // SkinFile inside the zip file SkinZipName under the resource path
    kSkinFromResource = 3,     // the "xml" resource whose id SkinFile holds as decimal text
    kSkinFromZipResource = 4,  // SkinFile inside the "ZIPRES" resource SkinResourceId
};

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
public:
    // The text and caption of the box shown when the skin cannot be loaded; the process then
    // ends with kSkinFailureExitCode.
    static constexpr const wchar_t* kSkinFailureText = L"加载资源文件失败";
    static constexpr const wchar_t* kSkinFailureCaption = L"Error";
    static constexpr int kSkinFailureExitCode = 1;

    WindowImplBase();
    ~WindowImplBase() override;

    CUIManager& GetManager() { return m_pm; }

    // INotifyUI: every notification goes to the pump.
    void Notify(NotifyEvent& msg) override;
    // IMessageFilterUI: Enter and Escape go to OnDefaultKey; the key still reaches the window.
    intptr_t MessageHandler(const platform::HostMessage& msg, bool& bHandled) override;
    // IDialogBuilderCallback: no controls of its own.
    CControlUI* CreateControl(const wchar_t* pTagName) override;

    const NotifyMap* GetNotifyMap() const override;
    static const NotifyMap& WindowNotifyMap();

protected:
    uint32_t ClassStyle() const override;
    intptr_t OnMessage(const platform::HostMessage& msg) override;
    void OnWindowGone(platform::IWindowHost* pWindow) override;

    virtual void OnSkinReady();
    virtual void OnButtonClick(NotifyEvent& msg);
    virtual CUIString SkinFolder() const = 0;
    virtual CUIString SkinFile() const = 0;
    // Escape closes with code 1 and answers 1; Enter answers 0.
    virtual intptr_t OnDefaultKey(uint32_t nKey);
    virtual SkinSourceType SkinSourceKind() const;
    virtual CUIString SkinZipName() const;
    // The "ZIPRES" resource id for kSkinFromZipResource; 0 when none.
    virtual int SkinResourceId() const;

    // Message slots: not handled clears bHandled and answers 0.
    virtual intptr_t OnWmClose(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmDestroy(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmNcActivate(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmNcCalcSize(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmNcPaint(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmNcHitTest(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmGetMinMaxInfo(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmMouseWheel(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmMouseHover(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmSize(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmChar(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmSysCommand(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmCreate(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmKeyDown(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmKillFocus(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmSetFocus(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmLButtonDown(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmLButtonUp(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnWmMouseMove(const platform::HostMessage& msg, bool& bHandled);
    virtual intptr_t OnOtherMessage(const platform::HostMessage& msg, bool& bHandled);
    // The style the window keeps once it draws its own caption.
    virtual uint32_t WindowStyle() const;

    // The hit code of a client point by the skin's size box and caption rules.
    intptr_t HitTestClientPoint(POINT pt) const;

    CUIManager m_pm;

private:
    intptr_t RouteToSlot(const platform::HostMessage& msg, bool& bHandled);
    // Loads the skin and attaches its tree; false when there is nothing to attach.
    bool LoadSkin();
    bool PrepareSkinSource();
    [[noreturn]] void FailSkinLoad(const wchar_t* pReason);
    void ToggleMaximizeButtons(bool bWasMaximized);
};
