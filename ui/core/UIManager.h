#pragma once
// CUIManager, the per-window heart of the framework. Its resource side: where skin files come
// from, the font, image, default-attribute and colour tables, the multi-language texts and
// the attributes of the skin's Window element (lookups try the window's own tables first and
// then the process-wide shared ones). Its paint side: the control tree, input routing to the
// hover, pressed, key and focus controls, per-control timers, notifications, deferred
// disposal, layout and double-buffered painting of invalid areas. Everything runs on the
// window's thread; the window is reached only through the window-host seam.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/GraphicsTypes.h"
#include "platform/WindowHost.h"
#include "ui/core/UIEvent.h"
#include "ui/core/ImageRecord.h"
#include "ui/core/RenderResources.h"
#include "ui/core/UIPtrArray.h"
#include "ui/core/UIString.h"
#include "ui/core/UIStringMap.h"

class CControlUI;
class SkinArchive;

// The program's module: where compiled-in resources come from. Opaque to the framework.
using ModuleHandle = const void*;

struct FontRecord {
    platform::FontHandle hFont = nullptr;
    CUIString strFaceName;
    int nSize = 0;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
    platform::TextMetrics tm;
    bool bMetricsMeasured = false;
};

// The colours a window draws text with, 0xAARRGGBB.
struct WindowColors {
    uint32_t dwDisabled = 0xFFA7A6AA;
    uint32_t dwText = 0xFF000000;
    uint32_t dwLink = 0xFF0000FF;
    uint32_t dwLinkHover = 0xFFD3215F;
    uint32_t dwSelectedBk = 0xFFBAE4FF;
};

// A control timer: the control's own number and the window timer that carries it.
struct TimerRecord {
    CControlUI* pControl = nullptr;
    uint32_t nLocalId = 0;
    platform::IWindowHost* pHost = nullptr;
    uint32_t nWindowTimerId = 0;
    bool bStopped = false;
};

class CUIManager : public IRenderResources {
public:
    // The private message that drains the notification queue and the deferred disposals.
    static constexpr uint32_t kWakeUpMessage = platform::kMsgApp + 1;
    // The layered window's repaint timer and period.
    static constexpr uint32_t kLayeredTimerId = 0x2000;
    static constexpr uint32_t kLayeredTimerMs = 10;
    // Window timer ids the installer window uses for its own timers.
    static constexpr uint32_t kReservedTimerIds[] = {11, 12};

    static constexpr const wchar_t* kMemoryZipName = L"membuffer";
    // Fonts that formatted text creates on the fly get ids from here up.
    static constexpr int kFirstDynamicFontId = 30000;

    CUIManager();
    ~CUIManager() override;
    CUIManager(const CUIManager&) = delete;
    CUIManager& operator=(const CUIManager&) = delete;

    // Process-wide settings.
    static void SetInstance(ModuleHandle hInstance);
    static ModuleHandle GetInstance();
    // The folder of the running program with its final separator; empty without an instance.
    static CUIString GetInstancePath();
    // The resource module when one is set, else the instance.
    static ModuleHandle GetResourceModule();
    // A path not ending in a separator gets one.
    static void SetResourcePath(const wchar_t* pPath);
    static const CUIString& GetResourcePath();
    // A zip file under the resource path; with bKeepOpen it is opened now and kept.
    static void SetResourceZipFile(const wchar_t* pZipName, bool bKeepOpen = true);
    // A zip held in memory; the caller keeps the bytes alive for the rest of the run.
    static void SetResourceZipData(const void* pData, std::size_t nSize);
    static const CUIString& GetResourceZip();
    static bool IsResourceZipKeptOpen();
    // The kept-open resource zip, or null.
    static SkinArchive* GetResourceZipArchive();

    static void AddLanguageString(int nId, const wchar_t* pText);
    // Null when no text has that id.
    static const wchar_t* GetLanguageString(int nId);
    static void RemoveAllLanguageStrings();
    // Replaces every %{N} whose N has a multi-language text, and the references inside the
    // texts put in, except one to a text already being expanded (no endless self-reference).
    static void ExpandLanguageText(CUIString& strText);

    // The global hue/saturation/lightness shift; neutral unless set. Images loaded later with
    // kept pixels follow it.
    static void SetColorShift(bool bUse, short nHue, short nSaturation, short nLightness);
    static void GetColorShift(bool& bUse, short& nHue, short& nSaturation, short& nLightness);

    // Fonts. Ids are table keys in decimal; negative or unknown ids give the default font.
    platform::FontHandle AddFont(int nId, const wchar_t* pFace, int nSize, bool bBold, bool bUnderline,
                                 bool bItalic, bool bShared) override;
    platform::FontHandle GetFont(int nId) override;
    platform::FontHandle LookupFont(const wchar_t* pFace, int nSize, bool bBold, bool bUnderline,
                                    bool bItalic) override;
    // Never null; metrics are measured when first asked for.
    FontRecord* GetFontRecord(int nId);
    FontRecord* GetFontRecord(platform::FontHandle hFont);
    void ReplaceDefaultFont(const wchar_t* pFace, int nSize, bool bBold, bool bUnderline, bool bItalic,
                            bool bShared);
    FontRecord* GetDefaultFontRecord();
    void RemoveAllFonts(bool bShared = false);

    // Images, cached by name.
    ImageRecord* AddImage(const wchar_t* pName, const wchar_t* pResType = nullptr, uint32_t dwMask = 0,
                          bool bKeepPixels = false, bool bShared = false);
    ImageRecord* GetImage(const wchar_t* pName);
    ImageRecord* FetchImage(const wchar_t* pName, const wchar_t* pResType, uint32_t dwMask,
                            bool bKeepPixels) override;
    void RemoveAllImages(bool bShared = false);

    // Attribute lists applied to every control of a type before its own attributes.
    void AddDefaultAttributes(const wchar_t* pControlName, const wchar_t* pAttributeList, bool bShared = false);
    const wchar_t* GetDefaultAttributes(const wchar_t* pControlName) const;
    void RemoveAllDefaultAttributes(bool bShared = false);

    void SetForceShared(bool bForce) { m_bForceShared = bForce; }
    bool IsForceShared() const { return m_bForceShared; }

    // Window colours. Shared changes the process default; the window follows it while its
    // own value still equals the old default.
    uint32_t GetDefaultDisabledColor() const { return m_colors.dwDisabled; }
    uint32_t GetDefaultFontColor() const { return m_colors.dwText; }
    uint32_t GetDefaultLinkFontColor() const override { return m_colors.dwLink; }
    uint32_t GetDefaultLinkHoverFontColor() const override { return m_colors.dwLinkHover; }
    uint32_t GetDefaultSelectedBkColor() const override { return m_colors.dwSelectedBk; }
    void SetDefaultDisabledColor(uint32_t dwColor, bool bShared = false);
    void SetDefaultFontColor(uint32_t dwColor, bool bShared = false);
    void SetDefaultLinkFontColor(uint32_t dwColor, bool bShared = false);
    void SetDefaultLinkHoverFontColor(uint32_t dwColor, bool bShared = false);
    void SetDefaultSelectedBkColor(uint32_t dwColor, bool bShared = false);

    // Unknown Window attributes. Name and value must be non-empty; a name keeps its first value.
    void AddWindowCustomAttribute(const wchar_t* pName, const wchar_t* pValue);
    const wchar_t* GetWindowCustomAttribute(const wchar_t* pName) const;
    void RemoveAllWindowCustomAttributes();

    // Option groups: group name to the controls in it, in the order added.
    bool AddOptionGroup(const wchar_t* pGroupName, CControlUI* pControl);
    CUIPtrArray* GetOptionGroup(const wchar_t* pGroupName);
    void RemoveOptionGroup(const wchar_t* pGroupName, CControlUI* pControl);
    void RemoveAllOptionGroups();

    // An attribute of the skin's Window element.
    void ApplyWindowAttribute(const wchar_t* pName, const wchar_t* pValue);
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    void SetInitSize(int cx, int cy);
    RECT GetSizeBox() const { return m_rcSizeBox; }
    RECT GetCaptionRect() const { return m_rcCaption; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    SIZE GetMaxInfo() const { return m_szMaxWindow; }
    bool IsShowDirty() const { return m_bShowDirty; }
    bool IsNoActivate() const { return m_bNoActivate; }
    uint8_t GetOpacity() const { return m_nOpacity; }
    bool IsLayered() const { return m_bLayered; }
    bool IsLayeredChanged() const { return m_bLayeredChanged; }
    ImageDrawDesc& GetLayeredImage() { return m_layeredImage; }
    void ApplyOpacity(uint8_t nOpacity);
    void SetLayeredOpacity(uint8_t nOpacity);
    void SwitchLayered(bool bLayered);

    void ExpandLanguageRefs(CUIString& strText) const override;
    POINT GetMousePos() const override { return m_ptLastMousePos; }

    // Binding to a window and a tree.
    void BindWindow(platform::IWindowHost* pHost, const wchar_t* pName);
    platform::IWindowHost* GetHost() const { return m_pHost; }
    const CUIString& GetName() const { return m_strName; }
    // Binds and initialises the tree and indexes its names; the old tree goes to the deferred
    // disposals. False for a null root.
    bool AttachRoot(CControlUI* pControl);
    CControlUI* GetRoot() const { return m_pRoot; }
    // Gives a subtree this manager and pParent as the parent of its top, initialises it and
    // indexes its names.
    void InitControls(CControlUI* pControl, CControlUI* pParent);
    // Drops the tree without disposing it (the window is gone).
    void ReleaseRoot();
    // Every manager bound to a window, in binding order.
    static const std::vector<CUIManager*>& GetAllManagers();

    // Window messages. Answers whether the message was handled, with the result in lResult.
    bool HandleWindowMessage(const platform::HostMessage& msg, intptr_t& lResult);
    // Pre-filters, Tab and Alt shortcuts of a queued message; true when it is used up.
    bool PreTranslate(const platform::HostMessage& msg);
    // Offers a queued message to the managers of its window (and ancestors): accelerators
    // first, then PreTranslate.
    static bool TranslateForAll(const platform::HostMessage& msg);

    bool AddListener(INotifyUI* pListener);
    bool RemoveListener(INotifyUI* pListener);
    bool AddPreFilter(IMessageFilterUI* pFilter);
    bool RemovePreFilter(IMessageFilterUI* pFilter);
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);
    bool AddAccelerator(ITranslateAccelerator* pAccelerator);
    bool RemoveAccelerator(ITranslateAccelerator* pAccelerator);
    bool AddPostPaint(CControlUI* pControl);
    bool RemovePostPaint(CControlUI* pControl);
    bool AddLeaveWatcher(CControlUI* pControl);
    bool RemoveLeaveWatcher(CControlUI* pControl);
    bool RegisterChildWindow(CControlUI* pControl, platform::HostWindowId hChild);
    bool UnregisterChildWindow(platform::HostWindowId hChild);

    // Synchronous: the sender's notify listeners, then the manager's listeners. Asynchronous:
    // queued and delivered on the wake-up message; without bAllowRepeat a record still queued
    // for the same sender and type is updated instead.
    void RaiseNotify(CControlUI* pSender, const wchar_t* pType, uintptr_t wParam = 0, intptr_t lParam = 0,
                     bool bAsync = false, bool bAllowRepeat = true);
    void UseVirtualWindowNames() { m_bUseVirtualWnd = true; }

    bool StartTimer(CControlUI* pControl, uint32_t nLocalId, uint32_t nElapseMs);
    bool StopTimer(CControlUI* pControl, uint32_t nLocalId);
    void StopTimers(CControlUI* pControl);
    const std::vector<TimerRecord>& GetTimers() const { return m_timers; }

    void FocusControl(CControlUI* pControl, bool bFocusWindow = true);
    bool FocusNext(bool bForward = true);
    void FocusNeeded(CControlUI* pControl);
    CControlUI* GetFocus() const { return m_pFocus; }
    // Focus marks stay hidden until the keyboard is used in the window, so that a window
    // worked with the mouse shows none (the first tab stop holds the focus from the start).
    bool ShowsFocusCues() const { return m_bFocusCues; }
    void ShowFocusCues();
    CControlUI* GetHover() const { return m_pHover; }
    CControlUI* GetPressed() const { return m_pPressed; }

    CControlUI* FindByName(const wchar_t* pName) const;
    CControlUI* FindAtPoint(POINT pt) const;
    // Renaming an attached control moves its index entry, unless the new name is empty or
    // already taken by another control.
    void RenameControl(CControlUI* pControl, const CUIString& strOld, const CUIString& strNew);
    // Called by every control's destructor: nothing here refers to it afterwards.
    void ForgetControl(CControlUI* pControl);
    // Detaches the control and disposes it after the current message.
    void DeferDispose(CControlUI* pControl);

    void InvalidateArea(const RECT& rc);
    void InvalidateAll();
    void RequestLayout() { m_bUpdateNeeded = true; }
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void SetCaptureMouse();
    void ReleaseCaptureMouse();
    bool IsMouseCaptured() const { return m_bMouseCaptured; }
    bool IsPainting() const { return m_bPainting; }
    SIZE GetClientSize() const;
    // The kUIKeyState* bits of the keyboard and mouse right now.
    uint16_t MapKeyState() const;
    // The double buffer (null before the first paint).
    const platform::CBitmap* GetOffscreenBitmap() const { return m_pOffscreen.get(); }

protected:
    // Empties the window's own tables, as binding to a window does.
    void ResetWindowResources();

private:
    class CSharedResources;
    static CSharedResources& Shared();

    static FontRecord* CreateFontRecord(const wchar_t* pFace, int nSize, bool bBold, bool bUnderline,
                                        bool bItalic);
    static void FreeFontRecord(FontRecord* pRecord);
    static void FreeFontTable(CUIStringMap& table);
    static void FreeImageTable(CUIStringMap& table);
    static void FreeAttributeTable(CUIStringMap& table);
    static void MeasureFont(FontRecord& record);
    FontRecord* FindFontRecord(platform::FontHandle hFont);
    void SetColor(uint32_t WindowColors::*pColor, uint32_t dwColor, bool bShared);
    CUIStringMap& TableFor(CUIStringMap& windowTable, CUIStringMap& sharedTable, bool bShared) const;

    WindowColors m_colors;
    FontRecord m_defaultFont;
    CUIStringMap m_fonts;
    CUIStringMap m_images;
    CUIStringMap m_defaultAttributes;
    CUIStringMap m_windowCustomAttributes;
    CUIStringMap m_optionGroups;
    bool m_bForceShared = false;

    SIZE m_szInitWindowSize;
    RECT m_rcSizeBox;
    RECT m_rcCaption;
    SIZE m_szRoundCorner;
    SIZE m_szMinWindow;
    SIZE m_szMaxWindow;
    bool m_bShowDirty = false;
    bool m_bNoActivate = false;
    uint8_t m_nOpacity = 255;
    bool m_bLayered = false;
    bool m_bLayeredChanged = false;
    ImageDrawDesc m_layeredImage;
    POINT m_ptLastMousePos{-1, -1};

    // Paint side.
    void DestroyPaintSide();
    void SendEvent(CControlUI* pControl, int nType, CControlUI* pSender, uintptr_t wParam, intptr_t lParam,
                   uint16_t wKeyState);
    void DeliverNotify(NotifyEvent& msg);
    void DrainWakeUp();
    void RunDeferredDisposals();
    void FreeAsyncQueue();
    void Paint(const RECT& rcUpdate);
    void PaintWithoutRoot(const RECT& rcUpdate);
    void LayOutPending(const RECT& rcClient);
    bool EnsureOffscreen(SIZE szClient);
    void ApplyLayeredBackground(const RECT& rcClient, const RECT& rcPaint);
    void OnMouseMove(const platform::HostMessage& msg);
    void OnMouseHover(const platform::HostMessage& msg, intptr_t& lResult, bool& bHandled);
    void OnMouseLeave();
    void OnButtonDown(const platform::HostMessage& msg);
    void OnButtonUp(const platform::HostMessage& msg);
    void OnDoubleClick(const platform::HostMessage& msg);
    void OnRightButtonDown(const platform::HostMessage& msg);
    void OnWheel(const platform::HostMessage& msg);
    void OnTimer(const platform::HostMessage& msg);
    void OnClose();
    bool OnSetCursor(const platform::HostMessage& msg);
    void FocusWindowUnlessNoActivate();
    void ClearFocusReference(CControlUI* pNewFocus);
    std::vector<CControlUI*> CollectTabStops(CControlUI** ppBefore, CControlUI* pFrom) const;
    bool AllocateTimerId(uint32_t& nId);
    void KillAllTimers();

    platform::IWindowHost* m_pHost = nullptr;
    CUIString m_strName;
    std::unique_ptr<platform::CBitmap> m_pOffscreen;
    std::unique_ptr<platform::CBitmap> m_pBackground;
    uint32_t m_nHoverTime = 1000;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pHover = nullptr;
    CControlUI* m_pPressed = nullptr;
    CControlUI* m_pKey = nullptr;
    CControlUI* m_pLastTooltip = nullptr;
    int m_nLastTooltipWidth = -1;
    uint32_t m_nTimerCounter = 4096;
    bool m_bFirstLayout = true;
    bool m_bUpdateNeeded = false;
    bool m_bFocusNeeded = false;
    bool m_bFocusCues = false;
    bool m_bOffscreenPaint = true;
    RECT m_rcLayeredInset{};
    RECT m_rcLayeredDirty{};
    bool m_bMouseTracking = false;
    bool m_bMouseCaptured = false;
    bool m_bPainting = false;
    bool m_bUseVirtualWnd = false;
    bool m_bAsyncPending = false;
    // While a paint lays the tree out, invalidations join the area being painted, as they
    // would join the update region before the paint begins.
    bool m_bCollectingPaintArea = false;
    RECT m_rcCollectedPaint{};
    std::vector<INotifyUI*> m_listeners;
    std::vector<TimerRecord> m_timers;
    std::vector<IMessageFilterUI*> m_preFilters;
    std::vector<IMessageFilterUI*> m_messageFilters;
    std::vector<CControlUI*> m_postPaint;
    std::vector<platform::HostWindowId> m_childWindows;
    std::vector<CControlUI*> m_childWindowControls;
    std::vector<CControlUI*> m_deferred;
    std::vector<NotifyEvent*> m_asyncQueue;
    std::vector<NotifyEvent*> m_inFlight;
    std::vector<CControlUI*> m_leaveWatchers;
    std::vector<ITranslateAccelerator*> m_accelerators;
    CUIStringMap m_nameIndex;
};
