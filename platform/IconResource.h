#pragma once
// The window icon compiled into the executable: resource type "ICON", a PNG image.
#include <memory>

#include "platform/Canvas.h"

namespace platform {

// Null when the executable has no such icon or its bytes are no PNG.
std::unique_ptr<CBitmap> LoadIconResource(int nId);

}  // namespace platform
