#include "ui/core/UIDelegate.h"

#include <algorithm>

void CEventSource::Add(const CUIDelegate& delegate)
{
    if (std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end()) {
        m_delegates.push_back(delegate);
    }
}

void CEventSource::Remove(const CUIDelegate& delegate)
{
    auto it = std::find(m_delegates.begin(), m_delegates.end(), delegate);
    if (it != m_delegates.end()) {
        m_delegates.erase(it);
    }
}

bool CEventSource::operator()(void* pParam) const
{
    if (m_delegates.empty()) {
        return true;
    }
    const std::vector<CUIDelegate> delegates = m_delegates;
    for (const CUIDelegate& delegate : delegates) {
        if (!delegate(pParam)) {
            return false;
        }
    }
    return true;
}
