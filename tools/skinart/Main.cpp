// Usage: norvane-skinart images OUT_DIR
//        norvane-skinart sheet IMAGE_DIR OUT.png
//        norvane-skinart mockups IMAGE_DIR PACK_DIR BANNER_DIR OUT_DIR
#include <iostream>
#include <string>

#include "SkinImages.h"
#include "SkinPreview.h"

// Runs one of three drawing jobs chosen by the first argument, each only with its exact argument
// count. It exits 0 on success, 1 on failure, or 2 after printing usage for anything else.
int main(int argc, char** argv) {
    const std::string strMode = argc > 1 ? argv[1] : "";
    if (strMode == "images" && argc == 3) return skinart::DrawSkinImages(argv[2]) ? 0 : 1;
    if (strMode == "sheet" && argc == 4) return skinart::DrawContactSheet(argv[2], argv[3]) ? 0 : 1;
    if (strMode == "mockups" && argc == 6) {
        const int nProblems = skinart::DrawMockups(argv[2], argv[3], argv[4], argv[5]);
        if (nProblems > 0) std::cout << nProblems << " text(s) do not fit\n";
        // Texts that do not fit are reported but still succeed; only a negative count fails.
        return nProblems < 0 ? 1 : 0;
    }
    std::cerr << "usage: norvane-skinart images OUT_DIR | sheet IMAGE_DIR OUT.png |"
                 " mockups IMAGE_DIR PACK_DIR BANNER_DIR OUT_DIR\n";
    return 2;
}
