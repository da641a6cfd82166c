#pragma once
// Hands a window host's messages to a manager, as the window base does.
#include <cstdint>

#include "platform/WindowHost.h"
#include "ui/core/UIManager.h"

namespace testsupport {

class CManagerSink : public platform::IWindowHostSink {
public:
    explicit CManagerSink(CUIManager& manager) : m_manager(manager) {}
    bool OnHostMessage(const platform::HostMessage& msg, intptr_t& lResult) override {
        return m_manager.HandleWindowMessage(msg, lResult);
    }

private:
    CUIManager& m_manager;
};

}  // namespace testsupport
