#pragma once
// CTabLayoutUI: a container that shows exactly one of its children, the selected page, over
// its whole client area and hides the others. Selecting a page raises "tabselect" with the
// new index in wparam and the old one in lparam.
#include "ui/controls/UIContainer.h"

class CTabLayoutUI : public CContainerUI {
public:
    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    void PlaceAt(RECT rc, bool bInvalidate = true) override;
    void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue) override;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int nIndex) override;
    // RemoveAt comes here too, so the selection stays on the same page.
    bool Remove(CControlUI* pControl, bool bKeep = false) override;
    void RemoveAll() override;

    // -1 while no page is selected.
    int GetSelectedIndex() const { return m_nSelected; }
    // False for an index outside the pages; selecting the selected page changes nothing.
    bool SelectItem(int nIndex, bool bNotify = true);

private:
    void PlaceSelectedPage(CControlUI* pPage, const RECT& rcClient);

    int m_nSelected = -1;
};
