/*
 * COptionUI keeps its selection, group name and selected-state look in private fields, and the
 * markup attributes set them through the public setters. SetSelected is virtual and is the single
 * path for any change of selection, used by CanActivate, the "selected" attribute and CCheckBoxUI.
 */
#pragma once
// COptionUI: a button with a selected state and an optional group in which one member at a
// time is selected ("selectchanged"). CCheckBoxUI: an option that, without a group, toggles.
#include "ui/controls/UIButton.h"

class COptionUI : public CButtonUI {
public:
    COptionUI();
    ~COptionUI() override;

    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    void AttachManager(CUIManager* pManager, CControlUI* pParent, bool bInitialize = true) override;
    bool CanActivate() override;
    void SetEnabled(bool bEnabled = true) override;
    void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue) override;
    void PaintStateImage(platform::CCanvas& canvas) override;
    void PaintText(platform::CCanvas& canvas) override;
    // With bNotify false no "selectchanged" is raised; the flag is also handed on to the group
    // members that are being deselected.
    virtual void SetSelected(bool bSelected, bool bNotify = true);

    bool IsSelected() const { return m_bSelected; }
    const CUIString& GetGroup() const { return m_strGroup; }
    // Null or empty leaves the group.
    void SetGroup(const wchar_t* pGroupName);
    void SetSelectedImage(const wchar_t* pImage) { SetImage(m_diSelected, pImage); }
    void SetSelectedHotImage(const wchar_t* pImage) { SetImage(m_diSelectedHot, pImage); }
    void SetOptionForeImage(const wchar_t* pImage) { SetImage(m_diOptionFore, pImage); }
    // Zero means no selected background, so DrawSelectedState reports that nothing was drawn.
    void SetSelectedBkColor(uint32_t dwColor) { m_dwSelectedBkColor = dwColor; }
    // Zero means the selected text uses the normal text colour.
    void SetSelectedTextColor(uint32_t dwColor) { m_dwSelectedTextColor = dwColor; }

private:
    bool DrawSelectedState(platform::CCanvas& canvas);

    // This flag is kept in step with the kStateSelected bit of m_uButtonState.
    bool m_bSelected = false;
    // An empty name means no group, so the option toggles on each click.
    CUIString m_strGroup;
    uint32_t m_dwSelectedBkColor = 0;
    uint32_t m_dwSelectedTextColor = 0;
    ImageDrawDesc m_diSelected;
    ImageDrawDesc m_diSelectedHot;
    ImageDrawDesc m_diOptionFore;
};

class CCheckBoxUI : public COptionUI {
public:
    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    // Checking is selecting: the same notification and group rules apply.
    void SetChecked(bool bChecked, bool bNotify = true) { SetSelected(bChecked, bNotify); }
    bool IsChecked() const { return IsSelected(); }
};
