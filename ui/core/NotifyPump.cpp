/*
 * Dispatches a notification through per-class tables of entries, starting with the most derived
 * class and following each table's pBase link. NotifyPump is the entry point. It first offers the
 * message to every sub-pump whose registered name matches the message's virtual window, ignoring
 * case, and each sub-pump tries only its own tables through LoopDispatch. If none of them takes
 * it, this pump's own tables are tried. Sub-pumps are stored as untyped values in m_virtualWnds
 * and cast back to CNotifyPump when dispatching.
 */
#include "ui/core/NotifyPump.h"

#include <cwchar>
#include <vector>

#include "ui/core/UIString.h"

namespace {

// The base class's table holds only the end marker, so LoopDispatch matches nothing in it and
// stops there.
const NotifyMapEntry kBaseEntries[] = {kNotifyMapEnd};

bool SameText(const wchar_t* pLeft, const wchar_t* pRight)
{
    // A null pointer counts as empty text, so wcscmp never sees null, and an entry with a null
    // type matches only a notification whose type is empty.
    return std::wcscmp(pLeft != nullptr ? pLeft : L"", pRight != nullptr ? pRight : L"") == 0;
}

bool IsEmptyText(const wchar_t* pText)
{
    return pText == nullptr || *pText == L'\0';
}

}  // namespace

const NotifyMap CNotifyPump::kBaseNotifyMap{nullptr, kBaseEntries};

const NotifyMap* CNotifyPump::GetNotifyMap() const { return &kBaseNotifyMap; }

bool CNotifyPump::AddVirtualWnd(const wchar_t* pName, CNotifyPump* pPump)
{
    // A name that is already registered is refused, so Insert never replaces an earlier pump.
    if (IsEmptyText(pName) || pPump == nullptr || m_virtualWnds.Find(pName) != nullptr) {
        return false;
    }
    return m_virtualWnds.Insert(pName, pPump);
}

bool CNotifyPump::RemoveVirtualWnd(const wchar_t* pName)
{
    if (IsEmptyText(pName) || m_virtualWnds.Find(pName) == nullptr) {
        return false;
    }
    return m_virtualWnds.Remove(pName);
}

bool CNotifyPump::NotifyPump(NotifyEvent& msg)
{
    if (!msg.strVirtualWnd.IsEmpty()) {
        // Matching pumps are gathered first and called only after ForEach returns, so handlers run
        // outside the walk over the map.
        std::vector<CNotifyPump*> pumps;
        m_virtualWnds.ForEach([&](const CUIString& strName, void* pValue) {
            if (strName.CompareNoCase(msg.strVirtualWnd) == 0) {
                pumps.push_back(static_cast<CNotifyPump*>(pValue));
            }
        });
        for (CNotifyPump* pPump : pumps) {
            // The first sub-pump whose tables take the message ends dispatch. This pump's own
            // tables run only when none of them did.
            if (pPump->LoopDispatch(msg)) {
                return true;
            }
        }
    }
    return LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(NotifyEvent& msg)
{
    const wchar_t* pSenderName = GetNotifySenderName(msg);
    for (const NotifyMap* pMap = GetNotifyMap(); pMap != nullptr; pMap = pMap->pBase) {
        const NotifyMapEntry* pTaken = nullptr;
        for (const NotifyMapEntry* pEntry = pMap->pEntries; pEntry != nullptr && pEntry->nForm != kNotifyForm_End;
             ++pEntry) {
            // Within one table, an entry naming the sender wins at once; otherwise the last
            // unnamed entry for the type is kept. With entries (click, ""), (click, "ok"), sender
            // "ok" takes the second entry and sender "cancel" takes the first.
            if (!SameText(pEntry->pType, msg.strType)) {
                continue;
            }
            if (IsEmptyText(pEntry->pControlName)) {
                pTaken = pEntry;
            } else if (SameText(pEntry->pControlName, pSenderName)) {
                pTaken = pEntry;
                break;
            }
        }
        // If this table has no match, the base class's table is tried, so a derived entry hides a
        // base entry for the same type.
        if (pTaken == nullptr) {
            continue;
        }
        if (pTaken->nForm == kNotifyForm_Params && pTaken->pParamsHandler != nullptr) {
            pTaken->pParamsHandler(*this, msg.wParam, msg.lParam);
        } else if (pTaken->nForm == kNotifyForm_Event && pTaken->pEventHandler != nullptr) {
            pTaken->pEventHandler(*this, msg);
        }
        // Returns true even when the chosen entry has no handler of its form, so such an entry
        // still stops dispatch.
        return true;
    }
    return false;
}
