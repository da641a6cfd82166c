/*
 * Each helper looks a control up by name in the manager and narrows it with CastByName under a
 * class name, so callers get a typed pointer or null.
 */
#pragma once
// The installer skin's controls by name, cast to their classes; null when the skin lacks them.
#include "ui/controls/UIOption.h"
#include "ui/controls/UIProgress.h"
#include "ui/controls/UITabLayout.h"
#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

inline CControlUI* FindControl(const CUIManager& pm, const wchar_t* pName) { return pm.FindByName(pName); }

// An unknown name gives null without calling CastByName; otherwise whatever CastByName returns for
// pClass is static_cast to T, so pClass must name the class that T stands for.
template <class T>
T* FindControlAs(const CUIManager& pm, const wchar_t* pName, const wchar_t* pClass) {
    CControlUI* pControl = pm.FindByName(pName);
    return pControl == nullptr ? nullptr : static_cast<T*>(pControl->CastByName(pClass));
}

inline CTabLayoutUI* FindSwitch(const CUIManager& pm) { return FindControlAs<CTabLayoutUI>(pm, L"switch", L"TabLayout"); }
inline COptionUI* FindOption(const CUIManager& pm, const wchar_t* pName) { return FindControlAs<COptionUI>(pm, pName, L"Option"); }
inline CProgressUI* FindProgress(const CUIManager& pm, const wchar_t* pName) {
    return FindControlAs<CProgressUI>(pm, pName, L"Progress");
}
