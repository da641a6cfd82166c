// The tag table: which control class a markup tag creates. Tags compare ignoring case, except
// those marked exact; the table is searched by length first, so most tags meet one or two
// name comparisons. A new control class is one more line here.
#include <array>
#include <cwchar>
#include <vector>

#include "ui/controls/UIButton.h"
#include "ui/controls/UIContainer.h"
#include "ui/controls/UIEdit.h"
#include "ui/controls/UIHorizontalLayout.h"
#include "ui/controls/UILabel.h"
#include "ui/controls/UIOption.h"
#include "ui/controls/UIProgress.h"
#include "ui/controls/UIScrollBar.h"
#include "ui/controls/UITabLayout.h"
#include "ui/controls/UIText.h"
#include "ui/controls/UIVerticalLayout.h"
#include "ui/core/SkinBuilder.h"
#include "ui/core/UIControl.h"

namespace {

struct TagEntry {
    const wchar_t* pTag;
    CControlUI* (*pCreate)();
    bool bExactCase;
};

template <class T>
CControlUI* Make()
{
    return new T;
}

constexpr TagEntry kTagTable[] = {
    {L"Control", Make<CControlUI>, false},
    {L"Container", Make<CContainerUI>, false},
    {L"VerticalLayout", Make<CVerticalLayoutUI>, false},
    {L"VBox", Make<CVerticalLayoutUI>, false},
    {L"HorizontalLayout", Make<CHorizontalLayoutUI>, false},
    {L"HBox", Make<CHorizontalLayoutUI>, false},
    {L"TabLayout", Make<CTabLayoutUI>, false},
    {L"Label", Make<CLabelUI>, false},
    {L"Text", Make<CTextUI>, false},
    {L"Button", Make<CButtonUI>, false},
    {L"Option", Make<COptionUI>, false},
    {L"CheckBox", Make<CCheckBoxUI>, false},
    {L"Progress", Make<CProgressUI>, false},
    {L"Edit", Make<CEditUI>, false},
    {L"ScrollBar", Make<CScrollBarUI>, false},
    // "GifAnim" is the one tag that must match exactly, when its class joins.
};

constexpr std::size_t kLongestTag = 32;

// Entries grouped by the length of their tag, built once.
const std::array<std::vector<const TagEntry*>, kLongestTag + 1>& EntriesByLength()
{
    static const auto table = [] {
        std::array<std::vector<const TagEntry*>, kLongestTag + 1> byLength;
        for (const TagEntry& entry : kTagTable) {
            byLength[std::wcslen(entry.pTag)].push_back(&entry);
        }
        return byLength;
    }();
    return table;
}

bool TagMatches(const TagEntry& entry, const wchar_t* pTagName)
{
    if (entry.bExactCase) {
        return std::wcscmp(entry.pTag, pTagName) == 0;
    }
    return CUIString(entry.pTag).CompareNoCase(pTagName) == 0;
}

}  // namespace

CControlUI* CSkinBuilder::CreateFromTagTable(const wchar_t* pTagName)
{
    if (pTagName == nullptr) {
        return nullptr;
    }
    const std::size_t nLength = std::wcslen(pTagName);
    if (nLength > kLongestTag) {
        return nullptr;
    }
    for (const TagEntry* pEntry : EntriesByLength()[nLength]) {
        if (TagMatches(*pEntry, pTagName)) {
            return pEntry->pCreate();
        }
    }
    return nullptr;
}
