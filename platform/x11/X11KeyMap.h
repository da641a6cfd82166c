#pragma once
// Key symbols to the framework's virtual keys and characters.
#include <X11/Xlib.h>

#include <cstdint>

namespace platform::x11 {

// kKeyNone for a key without a virtual key of its own.
uint32_t VirtualKeyOfKeySym(KeySym keySym);
// The character a key symbol stands for when no input method gave text; 0 for none.
char32_t CharacterOfKeySym(KeySym keySym);
// kKeyState* flags from an X state mask (buttons and modifiers).
uint32_t KeyStateOfMask(unsigned int nMask);

}  // namespace platform::x11
