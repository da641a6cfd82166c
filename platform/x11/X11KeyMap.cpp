/*
 * Translates X key symbols into the framework's virtual-key codes and into fallback characters,
 * and translates X state masks into kKeyState flags. Letters, digits and F1 to F12 are handled by
 * range arithmetic, other keys through a linear table. The functions keep no state.
 */
#include "platform/x11/X11KeyMap.h"

#include <X11/keysym.h>

#include "platform/WindowHost.h"

namespace platform::x11 {

namespace {

struct KeySymKey {
    KeySym keySym;
    uint32_t nKey;
};

// Left, right and keypad variants share one virtual key, so this map is many-to-one. Any key
// symbol not listed, and not covered by the ranges above the loop, gives kKeyNone.
constexpr KeySymKey kKeys[] = {
    {XK_BackSpace, kKeyBack},     {XK_Tab, kKeyTab},          {XK_ISO_Left_Tab, kKeyTab},
    {XK_Return, kKeyReturn},      {XK_KP_Enter, kKeyReturn},  {XK_Shift_L, kKeyShift},
    {XK_Shift_R, kKeyShift},      {XK_Control_L, kKeyControl}, {XK_Control_R, kKeyControl},
    {XK_Alt_L, kKeyAlt},          {XK_Alt_R, kKeyAlt},        {XK_Meta_L, kKeyAlt},
    {XK_Meta_R, kKeyAlt},         {XK_ISO_Level3_Shift, kKeyAlt}, {XK_Pause, kKeyPause},
    {XK_Caps_Lock, kKeyCapsLock}, {XK_Escape, kKeyEscape},    {XK_space, kKeySpace},
    {XK_KP_Space, kKeySpace},     {XK_Prior, kKeyPageUp},     {XK_KP_Prior, kKeyPageUp},
    {XK_Next, kKeyPageDown},      {XK_KP_Next, kKeyPageDown}, {XK_End, kKeyEnd},
    {XK_KP_End, kKeyEnd},         {XK_Home, kKeyHome},        {XK_KP_Home, kKeyHome},
    {XK_Left, kKeyLeft},          {XK_KP_Left, kKeyLeft},     {XK_Up, kKeyUp},
    {XK_KP_Up, kKeyUp},           {XK_Right, kKeyRight},      {XK_KP_Right, kKeyRight},
    {XK_Down, kKeyDown},          {XK_KP_Down, kKeyDown},     {XK_Insert, kKeyInsert},
    {XK_KP_Insert, kKeyInsert},   {XK_Delete, kKeyDelete},    {XK_KP_Delete, kKeyDelete},
    {XK_Menu, kKeyMenu},
};

}  // namespace

uint32_t VirtualKeyOfKeySym(KeySym keySym) {
    // Both cases map to the uppercase code; XK_q gives 'Q'. Letter and digit virtual keys are
    // their ASCII codes.
    if (keySym >= XK_a && keySym <= XK_z) return static_cast<uint32_t>('A' + (keySym - XK_a));
    if (keySym >= XK_A && keySym <= XK_Z) return static_cast<uint32_t>('A' + (keySym - XK_A));
    if (keySym >= XK_0 && keySym <= XK_9) return static_cast<uint32_t>('0' + (keySym - XK_0));
    // This relies on kKeyF1 through kKeyF12 being consecutive; XK_F5 gives kKeyF1 + 4.
    if (keySym >= XK_F1 && keySym <= XK_F12) return static_cast<uint32_t>(kKeyF1 + (keySym - XK_F1));
    for (const KeySymKey& entry : kKeys) {
        if (entry.keySym == keySym) return entry.nKey;
    }
    return kKeyNone;
}

char32_t CharacterOfKeySym(KeySym keySym) {
    // Key symbols 0x01000000 + U name Unicode characters directly; Latin-1 ones are their own code.
    if ((keySym & 0xFF000000UL) == 0x01000000UL) {
        // The low 24 bits are the code point, so 0x010020AC gives U+20AC. Values above 0x10FFFF
        // are not characters and give 0.
        const char32_t cp = static_cast<char32_t>(keySym & 0x00FFFFFFUL);
        return cp <= 0x10FFFF ? cp : 0;
    }
    // Printable ASCII and Latin-1 key symbols equal their code points; the 0x7F to 0x9F gap holds
    // no printable key symbols.
    if ((keySym >= 0x20 && keySym <= 0x7E) || (keySym >= 0xA0 && keySym <= 0xFF)) return static_cast<char32_t>(keySym);
    // Only these editing keys yield a C0 control character; other function keys yield 0.
    switch (keySym) {
        case XK_BackSpace:
            return 0x08;
        case XK_Tab:
        case XK_ISO_Left_Tab:
            return 0x09;
        case XK_Return:
        case XK_KP_Enter:
            return 0x0D;
        case XK_Escape:
            return 0x1B;
        default:
            return 0;
    }
}

uint32_t KeyStateOfMask(unsigned int nMask) {
    uint32_t dwState = 0;
    // In X numbering, Button2 is the middle button and Button3 the right one. Only Mod1 is
    // reported as Alt.
    if (nMask & Button1Mask) dwState |= kKeyStateLButton;
    if (nMask & Button3Mask) dwState |= kKeyStateRButton;
    if (nMask & Button2Mask) dwState |= kKeyStateMButton;
    if (nMask & ShiftMask) dwState |= kKeyStateShift;
    if (nMask & ControlMask) dwState |= kKeyStateControl;
    if (nMask & Mod1Mask) dwState |= kKeyStateAlt;
    return dwState;
}

}  // namespace platform::x11
