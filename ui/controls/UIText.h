#pragma once
// CTextUI: a multi-line label whose formatted-text links can be hovered and clicked ("link").
#include "ui/controls/UILabel.h"

class CTextUI : public CLabelUI {
public:
    static constexpr int kMaxLinks = 8;

    CTextUI();
    ~CTextUI() override;

    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    uint32_t GetBehaviourFlags() const override;
    void HandleEvent(UIEvent& event) override;
    void PaintText(platform::CCanvas& canvas) override;

    int GetLinkCount() const { return m_nLinks; }
    const RECT& GetLinkRect(int nIndex) const { return m_rcLinks[nIndex]; }
    const CUIString& GetLinkTarget(int nIndex) const { return m_strLinks[nIndex]; }
    int GetHotLink() const { return m_nHotLink; }

private:
    // The link under pt, or −1.
    int LinkAt(POINT pt) const;
    bool HandleLinkEvent(UIEvent& event);

    int m_nLinks = 0;
    RECT m_rcLinks[kMaxLinks]{};
    CUIString m_strLinks[kMaxLinks];
    int m_nHotLink = -1;
};
