#pragma once
// Listener lists of controls: a delegate is an object with one of its member functions that
// takes a pointer and answers whether the chain goes on.
#include <vector>

class CUIDelegate {
public:
    using Thunk = bool (*)(void* pObject, void* pParam);

    CUIDelegate(void* pObject, Thunk pThunk) : m_pObject(pObject), m_pThunk(pThunk) {}
    bool operator()(void* pParam) const { return m_pThunk(m_pObject, pParam); }
    bool operator==(const CUIDelegate& other) const {
        return m_pObject == other.m_pObject && m_pThunk == other.m_pThunk;
    }

private:
    void* m_pObject;
    Thunk m_pThunk;
};

// MakeDelegate<&CClass::OnThing>(pObject): the same object and function give equal delegates.
template <auto pMember, class T>
CUIDelegate MakeDelegate(T* pObject) {
    return CUIDelegate(pObject, [](void* pObj, void* pParam) -> bool {
        return (static_cast<T*>(pObj)->*pMember)(pParam);
    });
}

// A free function bool F(void*) as a delegate.
inline CUIDelegate MakeDelegate(bool (*pFunction)(void*)) {
    return CUIDelegate(reinterpret_cast<void*>(pFunction), [](void* pObj, void* pParam) -> bool {
        return reinterpret_cast<bool (*)(void*)>(pObj)(pParam);
    });
}

class CEventSource {
public:
    // A delegate already present is not added twice.
    void Add(const CUIDelegate& delegate);
    void Remove(const CUIDelegate& delegate);
    bool IsEmpty() const { return m_delegates.empty(); }
    // Calls each in order and stops at the first that answers false (answering false). Works
    // on a copy, so a delegate may change the list.
    bool operator()(void* pParam) const;

private:
    std::vector<CUIDelegate> m_delegates;
};
