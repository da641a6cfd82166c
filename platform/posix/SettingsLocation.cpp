/*
 * Supplies the fixed database path the settings store uses on this platform.
 */
#include "platform/SettingsStore.h"

namespace platform {

std::string CSettingsStore::DefaultPath() { return "/var/lib/norvane/settings.db"; }

}  // namespace platform
