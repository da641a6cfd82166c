#pragma once
// CControlUI: the base of every element of a skinned window, a rectangle in the client area
// with text, colours, images, a border, size limits, flags and listener lists. Its virtual
// operations keep a fixed order, which derived controls rely on.
#include <cstdint>

#include "platform/Canvas.h"
#include "platform/GraphicsTypes.h"
#include "ui/core/ImageRecord.h"
#include "ui/core/UIDelegate.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIString.h"
#include "ui/core/UIStringMap.h"

class CUIManager;
class CContainerUI;

struct FloatAnchors {
    double dLeft = 0;
    double dTop = 0;
    double dRight = 0;
    double dBottom = 0;
};

class CControlUI {
public:
    CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual void Dispose();
    virtual ~CControlUI();
    virtual const CUIString& GetName() const;
    virtual void SetName(const wchar_t* pName);
    virtual const wchar_t* GetTypeName() const;
    virtual void* CastByName(const wchar_t* pName);
    virtual uint32_t GetBehaviourFlags() const;
    virtual platform::HostWindowId GetHostedWindow() const;
    virtual bool CanActivate();
    virtual CUIManager* GetManager() const;
    virtual void AttachManager(CUIManager* pManager, CControlUI* pParent, bool bInitialize = true);
    virtual CControlUI* GetParent() const;
    virtual CContainerUI* GetCover() const;
    virtual void SetCover(CContainerUI* pCover);
    virtual CUIString GetText() const;
    virtual void SetText(const wchar_t* pText);
    virtual const RECT& GetRect() const;
    virtual RECT GetRelativeRect() const;
    virtual RECT GetContentRect() const;
    virtual void PlaceAt(RECT rc, bool bInvalidate = true);
    virtual void MoveBy(int cx, int cy, bool bInvalidate = true);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetLeft() const;
    virtual int GetTop() const;
    virtual RECT GetPadding() const;
    virtual void SetPadding(RECT rcPadding);
    virtual SIZE GetFixedOffset() const;
    virtual void SetFixedOffset(SIZE szOffset);
    virtual FloatAnchors GetFloatAnchors() const;
    virtual void SetFloatAnchors(FloatAnchors anchors);
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int cy);
    virtual CUIString GetTooltip() const;
    virtual void SetTooltip(const wchar_t* pText);
    virtual void SetTooltipWidth(int nWidth);
    virtual int GetTooltipWidth() const;
    virtual wchar_t GetShortcut() const;
    virtual void SetShortcut(wchar_t ch);
    virtual bool HasContextMenu() const;
    virtual void SetContextMenu(bool bMenu);
    virtual const CUIString& GetUserData() const;
    virtual void SetUserData(const wchar_t* pText);
    virtual uintptr_t GetTag() const;
    virtual void SetTag(uintptr_t nTag);
    virtual bool IsVisible() const;
    virtual void SetVisible(bool bVisible = true);
    virtual void SetParentVisible(bool bVisible);
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool bEnabled = true);
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool bEnabled = true);
    virtual bool IsKeyboardEnabled() const;
    virtual void SetKeyboardEnabled(bool bEnabled = true);
    virtual bool IsFocused() const;
    virtual void TakeFocus();
    virtual bool IsFloat() const;
    virtual void SetFloat(bool bFloat = true);
    virtual CControlUI* FindInTree(FindControlProc pVisitor, void* pData, uint32_t uFlags);
    virtual void Initialize();
    virtual void OnInitialize();
    virtual void DispatchEvent(UIEvent& event);
    virtual void HandleEvent(UIEvent& event);
    virtual CUIString GetAttribute(const wchar_t* pName) const;
    virtual void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue);
    virtual CUIString GetAttributeText() const;
    virtual void ApplyAttributeList(const wchar_t* pList);
    virtual SIZE MeasureSize(SIZE szAvailable);
    virtual bool Render(platform::CCanvas& canvas, const RECT& rcPaint, CControlUI* pStopControl);
    virtual bool PaintContent(platform::CCanvas& canvas, const RECT& rcPaint, CControlUI* pStopControl);
    virtual void PaintBackgroundColor(platform::CCanvas& canvas);
    virtual void PaintBackgroundImage(platform::CCanvas& canvas);
    virtual void PaintStateImage(platform::CCanvas& canvas);
    virtual void PaintText(platform::CCanvas& canvas);
    virtual void PaintBorder(platform::CCanvas& canvas);
    virtual void AfterPaint(platform::CCanvas& canvas, const RECT& rcPaint);

    // Invalidation and layout requests.
    void Invalidate();
    bool NeedsUpdate() const { return m_bUpdateNeeded; }
    void NeedRelayout();
    void NeedParentRelayout();

    // Draws the description into this control's rectangle within the paint rectangle; a null
    // canvas only parses and loads. False when nothing could be drawn.
    bool DrawImageString(platform::CCanvas* pCanvas, ImageDrawDesc& desc);
    uint32_t AdjustColor(uint32_t dwColor) const;
    void KeepUnknownAttribute(const wchar_t* pName, const wchar_t* pValue);
    // Null when no unknown attribute of that name was kept.
    const wchar_t* GetUnknownAttribute(const wchar_t* pName) const;
    CUIString GetVirtualWindowName() const;
    void SetVirtualWindowName(const wchar_t* pName);

    uint32_t GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(uint32_t dwColor);
    uint32_t GetBkColor2() const { return m_dwBackColor2; }
    void SetBkColor2(uint32_t dwColor);
    uint32_t GetBkColor3() const { return m_dwBackColor3; }
    void SetBkColor3(uint32_t dwColor);
    const CUIString& GetBkImage() const { return m_diBack.strDrawString; }
    void SetBkImage(const wchar_t* pImage);
    uint32_t GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(uint32_t dwColor);
    uint32_t GetFocusBorderColor() const { return m_dwFocusBorderColor; }
    void SetFocusBorderColor(uint32_t dwColor);
    RECT GetBorderSize() const { return m_rcBorderSize; }
    void SetBorderSize(int nSize);
    void SetBorderSize(RECT rcSizes);
    int GetBorderStyle() const { return m_nBorderStyle; }
    void SetBorderStyle(int nStyle);
    SIZE GetBorderRound() const { return m_szBorderRound; }
    void SetBorderRound(SIZE szRound);
    bool IsColorShift() const { return m_bColorShift; }
    void SetColorShift(bool bColorShift);
    const RECT& GetPaintRect() const { return m_rcPaint; }

    // Listener lists; each delegate gets this control (init, destroy, size, paint, post-paint),
    // the UIEvent (event) or the NotifyEvent (notify).
    CEventSource OnInit;
    CEventSource OnDestroy;
    CEventSource OnSize;
    CEventSource OnEvent;
    CEventSource OnNotify;
    CEventSource OnPaint;
    CEventSource OnPostPaint;

protected:
    // The rectangle clipped by every ancestor; false when nothing of it shows.
    bool ClipByAncestors(RECT& rc) const;

    CUIManager* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CContainerUI* m_pCover = nullptr;
    CUIString m_strVirtualWnd;
    CUIString m_strName;
    bool m_bUpdateNeeded = true;
    bool m_bMenuUsed = false;
    RECT m_rcItem{};
    RECT m_rcPadding{};
    SIZE m_szFixedOffset{};
    int m_cxFixed = 0;
    int m_cyFixed = 0;
    int m_cxMin = 0;
    int m_cyMin = 0;
    int m_cxMax = 9999;
    int m_cyMax = 9999;
    bool m_bVisible = true;
    bool m_bParentVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    FloatAnchors m_anchors;
    bool m_bInSizeCallback = false;
    CUIString m_strText;
    CUIString m_strTooltip;
    wchar_t m_chShortcut = 0;
    CUIString m_strUserData;
    uintptr_t m_nTag = 0;
    uint32_t m_dwBackColor = 0;
    uint32_t m_dwBackColor2 = 0;
    uint32_t m_dwBackColor3 = 0;
    ImageDrawDesc m_diBack;
    ImageDrawDesc m_diFore;
    uint32_t m_dwBorderColor = 0;
    uint32_t m_dwFocusBorderColor = 0;
    bool m_bColorShift = false;
    int m_nBorderStyle = 0;
    int m_nTooltipWidth = 300;
    SIZE m_szBorderRound{};
    RECT m_rcPaint{};
    RECT m_rcBorderSize{};
    CUIStringMap m_customAttributes;
};

// Readers for markup values, shared by the controls.
namespace markup {
// A decimal integer at p (optional sign); pEnd (when given) receives the character after it.
// No digits read as 0 and leave pEnd at p.
int ReadInt(const wchar_t* p, const wchar_t** ppEnd = nullptr);
// Integers each starting one character after the previous one's end: "1,2,3,4".
RECT ReadRect(const wchar_t* pValue);
SIZE ReadSize(const wchar_t* pValue);
// Hexadecimal after an optional run of skipped characters and one optional "#".
uint32_t ReadColor(const wchar_t* pValue, bool bSkipBlanks);
bool IsTrue(const wchar_t* pValue);
// A decimal fraction independent of the locale.
double ReadFraction(const wchar_t* p, const wchar_t** ppEnd);
}  // namespace markup
