#pragma once
// Geometry, colour and text-format values shared by the drawing code. Rectangles, sizes and
// points keep the layout of the classic 32-bit structures the skin and controls are written
// against; right and bottom are exclusive.
#include <cstdint>

#if defined(_WIN32)
// The system's own structures and flags, so that a file may include <windows.h> as well; they
// have the layout and values of ours. Its DrawText and TextOut macros then rename the canvas
// methods alike in every file, since every file that sees them has included this header first.
#include <windows.h>
static_assert(sizeof(RECT) == 16 && sizeof(SIZE) == 8 && sizeof(POINT) == 8);
static_assert(DT_CENTER == 0x1 && DT_RIGHT == 0x2 && DT_VCENTER == 0x4 && DT_BOTTOM == 0x8 &&
              DT_WORDBREAK == 0x10 && DT_SINGLELINE == 0x20 && DT_NOCLIP == 0x100 && DT_CALCRECT == 0x400 &&
              DT_NOPREFIX == 0x800 && DT_END_ELLIPSIS == 0x8000 && DT_RTLREADING == 0x20000);
static_assert(PS_SOLID == 0 && PS_DASH == 1 && PS_DOT == 2 && PS_DASHDOT == 3 && PS_DASHDOTDOT == 4 &&
              PS_NULL == 5 && PS_INSIDEFRAME == 6);
#else
struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct SIZE {
    int32_t cx = 0;
    int32_t cy = 0;
};

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};
#endif

// Overloads by reference beside the system's pointer-taking functions of the same names.
inline bool IsRectEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }
inline int32_t RectWidth(const RECT& rc) { return rc.right - rc.left; }
inline int32_t RectHeight(const RECT& rc) { return rc.bottom - rc.top; }
inline bool PtInRect(const RECT& rc, POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}
// Answers false (and an empty result) when the rectangles do not overlap.
bool IntersectRect(RECT& rcOut, const RECT& rcA, const RECT& rcB);
bool operator==(const RECT& a, const RECT& b);

#if !defined(_WIN32)
// Text-format flags; the values are part of the skin's and controls' behaviour.
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
constexpr uint32_t DT_RTLREADING = 0x20000;

// Pen styles of lines and outlines.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
#endif

// Colours are 0xAARRGGBB.
constexpr uint32_t ColorAlpha(uint32_t dwColor) { return dwColor >> 24; }
constexpr uint32_t ColorRed(uint32_t dwColor) { return (dwColor >> 16) & 0xFF; }
constexpr uint32_t ColorGreen(uint32_t dwColor) { return (dwColor >> 8) & 0xFF; }
constexpr uint32_t ColorBlue(uint32_t dwColor) { return dwColor & 0xFF; }
