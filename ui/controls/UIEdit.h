#pragma once
// CEditUI: a single-line text field. Idle, it paints its state image and its text (masked in
// password mode) like a label; focused, it opens a CEditWnd over its text area that does the
// editing, copies every change back and reports "textchanged" and "return".
#include <cstdint>

#include "ui/controls/UILabel.h"

class CEditWnd;

class CEditUI : public CLabelUI {
public:
    static constexpr uint32_t kStateFocused = 0x01;
    static constexpr uint32_t kStateDisabled = 0x04;
    static constexpr uint32_t kStateHot = 0x08;
    static constexpr uint32_t kNumberOnlyStyle = 0x2000;
    static constexpr uint32_t kDefaultMaxChar = 255;
    static constexpr uint32_t kSystemBackColor = 0xFFFFFFFF;  // the editor's own white

    CEditUI();
    ~CEditUI() override;

    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    uint32_t GetBehaviourFlags() const override;
    platform::HostWindowId GetHostedWindow() const override;
    void SetText(const wchar_t* pText) override;
    void PlaceAt(RECT rc, bool bInvalidate = true) override;
    void MoveBy(int cx, int cy, bool bInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetParentVisible(bool bVisible) override;
    void SetEnabled(bool bEnabled = true) override;
    void HandleEvent(UIEvent& event) override;
    void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue) override;
    SIZE MeasureSize(SIZE szAvailable) override;
    void PaintStateImage(platform::CCanvas& canvas) override;
    void PaintText(platform::CCanvas& canvas) override;

    uint32_t GetMaxChar() const { return m_uMaxChar; }
    void SetMaxChar(uint32_t uMax);
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool bReadOnly);
    bool IsNumberOnly() const { return (m_uWindowStyle & kNumberOnlyStyle) != 0; }
    void SetNumberOnly(bool bNumberOnly);
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordMode(bool bPassword);
    bool IsAutoSelAll() const { return m_bAutoSelAll; }
    void SetAutoSelAll(bool bAutoSelAll) { m_bAutoSelAll = bAutoSelAll; }
    wchar_t GetPasswordChar() const { return m_cPasswordChar; }
    void SetPasswordChar(wchar_t ch);
    uint32_t GetNativeEditBkColor() const { return m_dwEditBkColor; }
    void SetNativeEditBkColor(uint32_t dwColor) { m_dwEditBkColor = dwColor; }
    uint32_t GetWindowStyle() const { return m_uWindowStyle; }
    uint32_t GetButtonState() const { return m_uButtonState; }
    void SetNormalImage(const wchar_t* pImage) { SetImage(m_diNormal, pImage); }
    void SetHotImage(const wchar_t* pImage) { SetImage(m_diHot, pImage); }
    void SetFocusedImage(const wchar_t* pImage) { SetImage(m_diFocused, pImage); }
    void SetDisabledImage(const wchar_t* pImage) { SetImage(m_diDisabled, pImage); }

    // The open editor, or null.
    CEditWnd* GetEditor() const { return m_pWindow; }
    // Where the editor stands: the text area less the padding, centred on the font's height
    // and clipped by every ancestor's content area; empty when nothing of it shows.
    RECT ComputeEditorRect() const;
    // Closes an open editor at once (its last text is kept).
    void CloseEditor();
    // The text as it is shown: one mask character per character in password mode.
    CUIString DisplayText() const;

private:
    friend class CEditWnd;

    void SetImage(ImageDrawDesc& desc, const wchar_t* pImage);
    void OpenEditor(bool bFromFocus);
    void PlaceEditor();
    void HandleMouseLeave(UIEvent& event);
    void ForwardClick(UIEvent& event);
    // Called by the editor.
    void EditorTextChanged(const CUIString& strText);
    void EditorGone();

    CEditWnd* m_pWindow = nullptr;
    uint32_t m_uMaxChar = kDefaultMaxChar;
    bool m_bReadOnly = false;
    bool m_bPasswordMode = false;
    bool m_bAutoSelAll = false;
    wchar_t m_cPasswordChar = L'*';
    uint32_t m_uButtonState = 0;
    uint32_t m_dwEditBkColor = kSystemBackColor;
    uint32_t m_uWindowStyle = 0;
    ImageDrawDesc m_diNormal;
    ImageDrawDesc m_diHot;
    ImageDrawDesc m_diFocused;
    ImageDrawDesc m_diDisabled;
};
