#pragma once
// The progress the desktop shows on the window's taskbar entry. This desktop offers no common
// way for a program to show it, so the object keeps the calls valid and remembers the last
// state and value (for the log and the tests) and does nothing more.
#include <cstdint>

enum TaskbarState {
    kTaskbar_NoProgress = 0,
    kTaskbar_Indeterminate = 1,
    kTaskbar_Normal = 2,
    kTaskbar_Error = 4,
    kTaskbar_Paused = 8,
};

class CTaskbarProgress {
public:
    void Create() { m_bCreated = true; }
    bool IsCreated() const { return m_bCreated; }
    // Remembers the window it reports for and sets the state indeterminate.
    void Attach(std::uintptr_t nWindow);
    void SetState(TaskbarState state);
    void SetValue(int nCompleted, int nTotal);

    TaskbarState GetState() const { return m_state; }
    int GetCompleted() const { return m_nCompleted; }
    int GetTotal() const { return m_nTotal; }

private:
    bool m_bCreated = false;
    std::uintptr_t m_nWindow = 0;
    TaskbarState m_state = kTaskbar_NoProgress;
    int m_nCompleted = 0;
    int m_nTotal = 0;
};
