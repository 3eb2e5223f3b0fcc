// tyx-draw-artwork: draws every bitmap of the Tyx70 editor at each scale and
// writes it as <out>/<id>.png (100 %), <out>/150/<id>.png and
// <out>/200/<id>.png; with --docs also the panel previews and the contact
// sheets.
//
//   tyx-draw-artwork --out resources/png [--docs docs/artwork] [--fonts DIR]

#include "Artwork.h"
#include "ContactSheet.h"
#include "Fonts.h"
#include "PanelPreview.h"
#include "PngFile.h"
#include "Scale.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr const char* kDefaultFonts = "/usr/share/fonts/truetype/dejavu";

// The folder of a scale's bitmaps: out itself for 100 %, else out/<percent>,
// made here (out must exist).
std::string scaleFolder(const std::string& out, int percent)
{
    if (percent == 100) return out;
    const std::string folder = out + "/" + std::to_string(percent);
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (error) throw std::runtime_error("cannot make " + folder + ": " + error.message());
    return folder;
}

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
    if (out.empty()) return usage();

    try {
        const Fonts fonts(fontFolder);
        for (const int percent : tyx::gui::kScales) {
            const Artwork artwork(fonts, percent);
            const std::string folder = scaleFolder(out, percent);
            for (const auto& [id, canvas] : artwork.bitmaps())
                PngFile::write(folder + "/" + std::to_string(id) + ".png", canvas);
            if (docs.empty()) continue;
            if (percent == 100) {
                PngFile::write(docs + "/panel.png", PanelPreview::draw(artwork, fonts));
                PngFile::write(docs + "/panel-playing.png", PanelPreview::drawPlaying(artwork, fonts));
                PngFile::write(docs + "/contact-sheet.png", ContactSheet::draw(artwork, fonts));
            } else if (percent == 200) {
                PngFile::write(docs + "/panel-200.png", PanelPreview::drawPlaying(artwork, fonts));
                PngFile::write(docs + "/contact-sheet-200.png", ContactSheet::draw(artwork, fonts));
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "tyx-draw-artwork: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
