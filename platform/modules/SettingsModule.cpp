// The settings module: the machine-wide settings store, for programs that load it for each use.
#include "platform/BackendModules.h"
#include "platform/Portability.h"

extern "C" NORVANE_MODULE_EXPORT const platform::SettingsBackendTable* NorvaneSettingsBackends() {
    static const platform::SettingsBackendTable kTable{
        sizeof(platform::SettingsBackendTable),
        &platform::OpenSettingsBackend,
    };
    return &kTable;
}
