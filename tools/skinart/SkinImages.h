#pragma once
// The skin's images: every file under img/ that the markup names, drawn from code so that the
// same build gives the same bytes.
#include <string>
#include <vector>

namespace skinart {

struct SkinImage {
    const char* szName;
    int nWidth;
    int nHeight;
};

const std::vector<SkinImage>& SkinImages();

// Writes every image into strFolder; false (with a message on stderr) on the first failure.
bool DrawSkinImages(const std::string& strFolder);

}  // namespace skinart
