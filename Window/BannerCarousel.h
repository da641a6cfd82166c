#pragma once
// The banner page's images: the product pack's pr_1.png, pr_2.png, ... of the chosen language,
// shown one after another on the control "banner".
#include <string>

class CUIManager;

class CBannerCarousel {
public:
    // strLanguageFolder: work folder + "language/" + the language's folder name + "/".
    void SetFolder(const std::wstring& strLanguageFolder) { m_strFolder = strLanguageFolder; }

    std::wstring BannerFile(int nBanner) const;
    // False, leaving the shown image, when there is no "banner" control or the file cannot be
    // read.
    bool ShowBanner(CUIManager& pm, int nBanner) const;
    // One tick: the next banner, or back to the first after the last one (this tick shows none).
    void Rotate(CUIManager& pm);
    int NextBanner() const { return m_nNext; }

private:
    std::wstring m_strFolder;
    int m_nNext = 1;
};
