// The settings store of a program that loads its back end for each use: the store is read
// while the window is made, and its database library need not stay in memory after that.
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/BackendModules.h"
#include "platform/LoadableModule.h"
#include "platform/ondemand/ModuleImages.h"
#include "platform/ondemand/ModuleTable.h"

namespace platform {
namespace {

struct LoadedSettings {
    std::unique_ptr<CLoadedModule> module;
    const SettingsBackendTable* pTable = nullptr;
};

// One database and the module its code lives in; members go in reverse order, the database
// before the module.
struct BoundSettings {
    std::shared_ptr<LoadedSettings> module;
    std::shared_ptr<ISettingsBackend> backend;
};

std::mutex& ModuleLock() {
    static std::mutex lock;
    return lock;
}

// The module while any store uses it; loaded again after the last one let it go.
std::shared_ptr<LoadedSettings> SettingsModule() {
    static std::weak_ptr<LoadedSettings> current;
    std::lock_guard<std::mutex> guard(ModuleLock());
    if (std::shared_ptr<LoadedSettings> pLoaded = current.lock()) return pLoaded;
    auto pLoaded = std::make_shared<LoadedSettings>();
    std::string strError;
    pLoaded->module = CLoadedModule::Load(SettingsModuleImage(), "norvane-settings", strError);
    if (pLoaded->module) {
        pLoaded->pTable = ModuleTable<SettingsBackendTable>(*pLoaded->module, kSettingsModuleEntry, strError);
    }
    if (!pLoaded->pTable) {
        std::fprintf(stderr, "settings module: %s\n", strError.c_str());
        return nullptr;
    }
    current = pLoaded;
    return pLoaded;
}

}  // namespace

std::shared_ptr<ISettingsBackend> OpenSettingsBackend(const std::string& strDatabasePath) {
    std::shared_ptr<LoadedSettings> pModule = SettingsModule();
    if (!pModule) return nullptr;
    std::shared_ptr<ISettingsBackend> pBackend = pModule->pTable->pfnOpenSettingsBackend(strDatabasePath);
    if (!pBackend) return nullptr;
    auto pBound = std::make_shared<BoundSettings>(BoundSettings{std::move(pModule), std::move(pBackend)});
    return std::shared_ptr<ISettingsBackend>(pBound, pBound->backend.get());
}

}  // namespace platform
