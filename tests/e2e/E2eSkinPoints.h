#pragma once
// Where a person clicks in the installer window (client coordinates), read off the skin's
// layout: the window is 650 by 360, 435 with the custom area unfolded.
#include "platform/GraphicsTypes.h"

namespace e2e {

struct SkinPoints {
    POINT ptInstall;  // btn_install, and btn_start in its place on the finished page
    POINT ptClose;    // closebtn in the title row
    POINT ptFold;     // chk_fold, "Customize Installation"
    POINT ptBrowse;   // btn_browse in the unfolded custom area
    POINT ptHide;     // btn_hide on the banner page
};

inline SkinPoints LeftToRightPoints() { return {{325, 208}, {628, 19}, {560, 335}, {564, 397}, {554, 329}}; }
inline SkinPoints RightToLeftPoints() { return {{325, 208}, {21, 19}, {70, 335}, {86, 397}, {96, 329}}; }

}  // namespace e2e
