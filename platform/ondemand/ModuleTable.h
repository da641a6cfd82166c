#pragma once
// The table a loaded module hands out through its entry function, or null with the reason.
#include <string>

#include "platform/LoadableModule.h"

namespace platform {

template <class Table>
const Table* ModuleTable(const CLoadedModule& module, const char* pszEntry, std::string& strError) {
    using Entry = const Table* (*)();
    const auto pfnEntry = reinterpret_cast<Entry>(module.Symbol(pszEntry));
    const Table* pTable = pfnEntry ? pfnEntry() : nullptr;
    if (!pTable || pTable->nSize != sizeof(Table)) {
        strError = std::string("the module offers no matching ") + pszEntry;
        return nullptr;
    }
    return pTable;
}

}  // namespace platform
