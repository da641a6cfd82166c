/*
 * Keeps a process-wide limit on open connections per server and blocks new connections while a
 * server is at that limit. One shared ConnectionOptions, guarded by its mutex, holds the two
 * option values and a count of open slots for each server. QueryHttpOption and SetHttpOption read
 * and write the option values. A CServerConnectionSlot waits in its constructor until its server
 * is below nMaxPerServer, and then counts itself in. Its destructor counts itself out and wakes
 * the waiters. SetHttpOption wakes them too, because a raised or cleared limit can free slots at
 * once.
 */
#include "platform/httplib/HttpOptions.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/HttpTransfer.h"

namespace platform {
namespace {

struct ConnectionOptions {
    std::mutex lock;
    std::condition_variable released;
    unsigned long nMaxPerServer = 0;
    unsigned long nMaxPer10Server = 0;
    std::map<std::string, int> mapOpen;
};

// A function-local static, so it is built on first use by any caller on any thread, and every
// function here shares this one instance.
ConnectionOptions& Options() {
    static ConnectionOptions options;
    return options;
}

}  // namespace

bool QueryHttpOption(unsigned long nOption, unsigned long& nValue) {
    ConnectionOptions& options = Options();
    std::lock_guard<std::mutex> guard(options.lock);
    if (nOption == kHttpOptionMaxConnsPerServer) {
        nValue = options.nMaxPerServer;
    } else if (nOption == kHttpOptionMaxConnsPer10Server) {
        nValue = options.nMaxPer10Server;
    } else {
        return false;
    }
    return true;
}

bool SetHttpOption(unsigned long nOption, unsigned long nValue) {
    ConnectionOptions& options = Options();
    {
        std::lock_guard<std::mutex> guard(options.lock);
        if (nOption == kHttpOptionMaxConnsPerServer) {
            options.nMaxPerServer = nValue;
        } else if (nOption == kHttpOptionMaxConnsPer10Server) {
            options.nMaxPer10Server = nValue;
        } else {
            return false;
        }
    }
    // Notifies after the lock is released, so woken waiters can take the mutex at once and test
    // their predicate against the new limit.
    options.released.notify_all();
    return true;
}

CServerConnectionSlot::CServerConnectionSlot(const std::string& strServer) : m_strServer(strServer) {
    ConnectionOptions& options = Options();
    std::unique_lock<std::mutex> guard(options.lock);
    // The predicate is checked under the lock on every wakeup. With a limit of 2 and two slots
    // open to one server, a third constructor waits until a destructor or a changed limit lets it
    // through.
    options.released.wait(guard, [&options, &strServer] {
        // A limit of 0 means no limit. Indexing mapOpen inserts a zero count for a server not seen
        // before.
        return options.nMaxPerServer == 0 || options.mapOpen[strServer] < static_cast<int>(options.nMaxPerServer);
    });
    ++options.mapOpen[strServer];
}

CServerConnectionSlot::~CServerConnectionSlot() {
    ConnectionOptions& options = Options();
    {
        std::lock_guard<std::mutex> guard(options.lock);
        --options.mapOpen[m_strServer];
    }
    options.released.notify_all();
}

}  // namespace platform
