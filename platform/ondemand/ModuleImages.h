#pragma once
// The module images compiled into the program (made by the build from the back-end modules).
#include <cstdint>
#include <span>

namespace platform {

std::span<const std::uint8_t> NetworkModuleImage();
std::span<const std::uint8_t> SettingsModuleImage();

}  // namespace platform
