#pragma once
// CEditWnd: the editor a CEditUI opens over its text area while it has the focus, a child
// window of the control's window that draws and edits one line itself: caret, selection by
// mouse and keyboard, the desktop's clipboard and primary selection, input-method text, the
// character limit, read-only and password modes, right-to-left text in logical order. It
// deletes itself when its window is gone.
#include <cstdint>
#include <memory>

#include "platform/Canvas.h"
#include "platform/WindowHost.h"
#include "ui/controls/LineEditBuffer.h"
#include "ui/core/UIString.h"
#include "ui/core/WindowWnd.h"

class CEditUI;

class CEditWnd : public CWindowWnd {
public:
    static constexpr uint32_t kCaretTimerId = 20;
    static constexpr uint32_t kCaretBlinkMs = 530;
    static constexpr uint32_t kSelectionColor = 0xFF3584E4;
    static constexpr uint32_t kSelectedTextColor = 0xFFFFFFFF;

    // Opens the editor for the control at rc (client coordinates of the control's window);
    // null when no window can be made.
    static CEditWnd* Open(CEditUI* pOwner, const RECT& rc);

    CEditWnd(const CEditWnd&) = delete;
    CEditWnd& operator=(const CEditWnd&) = delete;

    platform::HostWindowId GetId() const;
    // Destroys the window at once; the object is gone afterwards.
    void DestroyEditor();
    // Moves over rc, or hides when rc is empty.
    void PlaceAt(const RECT& rc);

    // What the control hands over (classic edit-control requests).
    void SetText(const wchar_t* pText);
    void SetLimit(uint32_t nLimit);
    void SetReadOnly(bool bReadOnly);
    void Select(int nAnchor, int nCaret);
    // A press at a point of the editor's client area (a click on the control passed on).
    void PressAt(POINT pt, uint32_t dwKeyState, bool bDouble);
    // The pointer of a drag begun by PressAt, seen by the control; bEnd when the button is up.
    void DragTo(POINT pt, bool bEnd);
    void MarkInitialised() { m_bInitialised = true; }

    const CLineEditBuffer& Buffer() const { return m_buffer; }
    bool IsCaretShown() const { return m_bCaretVisible; }
    int ScrollOffset() const { return m_nScroll; }

protected:
    const wchar_t* ClassName() const override;
    uint32_t ClassStyle() const override;
    intptr_t OnMessage(const platform::HostMessage& msg) override;
    void OnWindowGone(platform::IWindowHost* pWindow) override;
    // A window of the same kind as the control's window, inside it.
    std::unique_ptr<platform::IWindowHost> MakeHost(const platform::HostWindowParams& params) override;

private:
    explicit CEditWnd(CEditUI* pOwner);
    ~CEditWnd() override;

    void TakeOwnerSettings();
    void OnKeyDown(const platform::HostMessage& msg);
    void OnChar(char32_t ch, uint32_t dwKeyState);
    void OnButtonUp();
    void OnMiddleButton(const platform::HostMessage& msg);
    void OnKillFocus(const platform::HostMessage& msg);
    void Detach(platform::IWindowHost* pWindow);
    void Paint(const RECT& rcPaint);
    void PaintBackground(platform::CCanvas& canvas, const RECT& rcClient);

    void StepCaret(bool bToRight, bool bWord, bool bExtend);
    void Copy();
    void Cut();
    void Paste(bool bPrimary);
    void InsertText(const std::wstring& strText);
    // After every change of the text: the owner gets the text, then "textchanged".
    void TextChanged();
    // After every change of caret or selection: the caret is shown and kept in view.
    void CaretMoved();
    void OfferPrimary();
    void Redraw();

    // Layout of the shown text.
    bool IsRtl() const;
    CUIString ShownText() const;
    int TextWidth() const;
    int TextOriginX() const;
    int CaretX(int nIndex) const;
    int IndexAtX(int x) const;
    void KeepCaretInView();

    CEditUI* m_pOwner;
    platform::HostWindowId m_id = 0;
    std::unique_ptr<platform::CBitmap> m_pBitmap;
    RECT m_rcInParent{};
    CLineEditBuffer m_buffer;
    bool m_bInitialised = false;
    bool m_bCaretVisible = false;
    bool m_bReadOnly = false;
    bool m_bPassword = false;
    bool m_bDragging = false;
    bool m_bNotifying = false;
    bool m_bCreating = false;
    bool m_bGone = false;
    int m_nScroll = 0;
    // False once this object is gone: handlers of its notifications may close it.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
