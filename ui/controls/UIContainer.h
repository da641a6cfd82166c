#pragma once
// CContainerUI: a control that owns an ordered list of children, gives them its client area
// (its rectangle less the inset and any visible scroll bar), paints them clipped to it,
// routes searches and hit tests into them and can scroll them.
#include <cstdint>

#include "ui/core/UIControl.h"
#include "ui/core/UIPtrArray.h"

class CScrollBarUI;

// The child list; asked for with CastByName(L"IContainer").
class IContainerUI {
public:
    virtual CControlUI* GetItemAt(int nIndex) const = 0;
    virtual int GetItemIndex(CControlUI* pControl) const = 0;
    virtual bool SetItemIndex(CControlUI* pControl, int nNewIndex) = 0;
    virtual bool SetItemRunIndex(CControlUI* pStartControl, int nCount, int nNewStartIndex) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* pControl) = 0;
    virtual bool AddAt(CControlUI* pControl, int nIndex) = 0;
    virtual bool Remove(CControlUI* pControl, bool bKeep = false) = 0;
    virtual bool RemoveAt(int nIndex, bool bKeep = false) = 0;
    virtual void RemoveAll() = 0;

protected:
    ~IContainerUI() = default;
};

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    void AttachManager(CUIManager* pManager, CControlUI* pParent, bool bInitialize = true) override;
    RECT GetContentRect() const override;
    void PlaceAt(RECT rc, bool bInvalidate = true) override;
    void MoveBy(int cx, int cy, bool bInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetParentVisible(bool bVisible) override;
    void SetMouseEnabled(bool bEnabled = true) override;
    CControlUI* FindInTree(FindControlProc pVisitor, void* pData, uint32_t uFlags) override;
    void HandleEvent(UIEvent& event) override;
    void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue) override;
    bool PaintContent(platform::CCanvas& canvas, const RECT& rcPaint, CControlUI* pStopControl) override;

    CControlUI* GetItemAt(int nIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int nNewIndex) override;
    bool SetItemRunIndex(CControlUI* pStartControl, int nCount, int nNewStartIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int nIndex) override;
    bool Remove(CControlUI* pControl, bool bKeep = false) override;
    bool RemoveAt(int nIndex, bool bKeep = false) override;
    void RemoveAll() override;

    virtual RECT GetInset() const;
    virtual void SetInset(RECT rcInset);
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int nPadding);
    virtual uint32_t GetChildAlign() const;
    virtual void SetChildAlign(uint32_t nAlign);
    virtual uint32_t GetChildVAlign() const;
    virtual void SetChildVAlign(uint32_t nAlign);
    virtual bool IsAutoDelete() const;
    virtual void SetAutoDelete(bool bAuto);
    virtual bool IsDeferredDelete() const;
    virtual void SetDeferredDelete(bool bDeferred);
    virtual bool IsChildMouseEnabled() const;
    virtual void SetChildMouseEnabled(bool bEnabled);
    virtual int FindSelectableItem(int nIndex, bool bForward = true) const;
    virtual SIZE GetScrollOffset() const;
    virtual SIZE GetScrollExtent() const;
    virtual void SetScrollOffset(SIZE szOffset);
    virtual void ScrollLineUp();
    virtual void ScrollLineDown();
    virtual void ScrollPageUp();
    virtual void ScrollPageDown();
    virtual void ScrollToTop();
    virtual void ScrollToBottom();
    virtual void ScrollLineLeft();
    virtual void ScrollLineRight();
    virtual void ScrollPageLeft();
    virtual void ScrollPageRight();
    virtual void ScrollToLeftEnd();
    virtual void ScrollToRightEnd();
    virtual void EnableScrollBars(bool bVertical = true, bool bHorizontal = false);
    virtual CScrollBarUI* GetVerticalScrollBar() const;
    virtual CScrollBarUI* GetHorizontalScrollBar() const;
    virtual void PlaceFloatingChild(int nIndex);
    virtual void UpdateScrollBars(const RECT& rcClient, int cxRequired, int cyRequired);

protected:
    // The content box less the inset and the visible bars (as GetContentRect) for rc.
    RECT ClientAreaOf(const RECT& rc) const;
    bool IsVerticalBarShown() const;
    bool IsHorizontalBarShown() const;
    // Lets go of a child: deferred or immediate disposal when owned, else nothing.
    void ReleaseChild(CControlUI* pControl);
    // Places the container again at its own (relative, when floating) rectangle.
    void PlaceAgain(bool bInvalidate);
    // PlaceAgain while the bars are being settled, so that the pass does not hide them again.
    void PlaceAgainForScrollBars(bool bInvalidate);
    // A bar without its partner: shown when the content outgrows the room, hidden when it fits.
    void UpdateLoneScrollBar(CScrollBarUI* pBar, int nRequired, int nRoom, const RECT& rcBar);
    void DisposeScrollBar(CScrollBarUI*& pBar);
    void ScrollBy(int cx, int cy);

    CUIPtrArray m_items;
    RECT m_rcInset{};
    int m_nChildPadding = 0;
    uint32_t m_nChildAlign = 0;
    uint32_t m_nChildVAlign = 0;
    bool m_bAutoDelete = true;
    bool m_bDeferredDelete = true;
    bool m_bChildMouseEnabled = true;
    bool m_bScrollProcessing = false;
    CScrollBarUI* m_pVerticalScrollBar = nullptr;
    CScrollBarUI* m_pHorizontalScrollBar = nullptr;
};
