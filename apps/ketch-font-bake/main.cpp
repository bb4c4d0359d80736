// ketch-font-bake FONT.ttf ATLAS: bakes a TrueType font's distance-field atlas once, at build time,
// into the file the game loads instead of baking the font at every start.

#include "platform/ui/Font.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: ketch-font-bake FONT.ttf ATLAS\n", stderr);
        return 2;
    }
    std::string error;
    auto font = Platform::UI::Font::Bake(argv[1], error);
    if (!font || !font->SaveAtlas(argv[2], error)) {
        std::fprintf(stderr, "ketch-font-bake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
