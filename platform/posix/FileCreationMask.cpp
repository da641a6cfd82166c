/*
 * Sets the process umask so new files and folders lose group and other write permission.
 */
#include "platform/FileCreationMask.h"

#include <sys/stat.h>

namespace platform {

void FixFileCreationMask() {
    umask(022);
}

}  // namespace platform
