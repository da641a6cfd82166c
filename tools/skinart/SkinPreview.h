#pragma once
// Review aids for the skin, never shipped: a contact sheet of every image enlarged on a
// checkerboard, and rough mock-ups of the home, unfolded and banner pages per language, with a
// report of texts that do not fit their boxes.
#include <string>

namespace skinart {

bool DrawContactSheet(const std::string& strImageFolder, const std::string& strOutput);

// strPackFolder: resources/pack (text.ini per language); strBannerFolder: the drawn banners.
// Writes <language>-home.png, -unfolded.png and -banner.png into strOutFolder. Returns the
// number of texts that overflow, or -1 on failure.
int DrawMockups(const std::string& strImageFolder, const std::string& strPackFolder,
                const std::string& strBannerFolder, const std::string& strOutFolder);

}  // namespace skinart
