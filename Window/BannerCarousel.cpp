/*
 * Shows the banner images one at a time on the "banner" control: BannerFile builds each file name,
 * ShowBanner sets a readable file as the background, and Rotate advances m_nNext after a shown
 * banner or resets it to 1 when none could be shown.
 */
#include "Window/BannerCarousel.h"

#include "common/SystemQueries.h"
#include "platform/Text.h"
#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

std::wstring CBannerCarousel::BannerFile(int nBanner) const {
    return m_strFolder + platform::FormatWide(L"pr_%d.png", nBanner);
}

bool CBannerCarousel::ShowBanner(CUIManager& pm, int nBanner) const {
    CControlUI* pBanner = pm.FindByName(L"banner");
    if (pBanner == nullptr) return false;
    const std::wstring strFile = BannerFile(nBanner);
    if (!FileCanBeRead(strFile)) return false;
    pBanner->SetBkImage(strFile.c_str());
    return true;
}

void CBannerCarousel::Rotate(CUIManager& pm) {
    if (pm.FindByName(L"banner") == nullptr) return;
    if (ShowBanner(pm, m_nNext)) {
        ++m_nNext;
    } else {
        m_nNext = 1;
    }
}
