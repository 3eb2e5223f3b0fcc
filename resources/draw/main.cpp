// tyx-draw-artwork: draws every bitmap of the Tyx70 editor and writes it as
// <out>/<id>.png; with --docs also the panel previews and the contact sheet.
//
//   tyx-draw-artwork --out resources/png [--docs docs/artwork] [--fonts DIR]

#include "Artwork.h"
#include "ContactSheet.h"
#include "Fonts.h"
#include "PanelPreview.h"
#include "PngFile.h"

#include <exception>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* kDefaultFonts = "/usr/share/fonts/truetype/dejavu";

// Returns 2 so that a script can tell a wrong command line from a failed run, which returns 1.
int usage()
{
    std::cerr << "usage: tyx-draw-artwork --out DIR [--docs DIR] [--fonts DIR]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::string docs;
    std::string fontFolder = kDefaultFonts;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Every option takes a value, so an argument in last place is an error: with "--out"
        // alone, i + 1 equals argc. The branches below consume the value with ++i.
        if (i + 1 >= argc) return usage();
        if (arg == "--out")
            out = argv[++i];
        else if (arg == "--docs")
            docs = argv[++i];
        else if (arg == "--fonts")
            fontFolder = argv[++i];
        else
            return usage();
    }
    // Only --out is required; an empty value counts as missing.
    if (out.empty()) return usage();

    try {
        // Declared before the artwork, so it is destroyed after it.
        const Fonts fonts(fontFolder);
        const Artwork artwork(fonts);
        // Files are written one by one, so a failure leaves the earlier ones in place. The folder
        // must exist, as writing a PNG does not create it.
        for (const auto& [id, canvas] : artwork.bitmaps())
            PngFile::write(out + "/" + std::to_string(id) + ".png", canvas);
        if (!docs.empty()) {
            PngFile::write(docs + "/panel.png", PanelPreview::draw(artwork, fonts));
            PngFile::write(docs + "/panel-playing.png", PanelPreview::drawPlaying(artwork, fonts));
            PngFile::write(docs + "/contact-sheet.png", ContactSheet::draw(artwork, fonts));
        }
    } catch (const std::exception& error) {
        // Errors from drawing and writing alike end here with their message.
        std::cerr << "tyx-draw-artwork: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
