#include "EditorScreenshot.h"

#include <stb/stb_image_write.h>

bool EditorScreenshot::take(const Effect& effect, std::string& error)
{
    // The has-editor flag is not required: a plug-in that can draw off
    // screen may leave it clear when no display is reachable.
    int w = 0, h = 0;
    if (!effect.editorSize(w, h, error)) return false;
    std::vector<uint8_t> pixels((size_t)w * (size_t)h * 4, 0);
    EditorSnapshot snapshot{w, h, pixels.data()};
    if (effect.dispatch(effVendorSpecific, kEditorSnapshotRequest, 0, &snapshot) != 1) {
        error = "the plug-in '" + effect.effectName() +
                "' cannot draw its editor without a window (it does not answer Tyx70's snapshot request)";
        return false;
    }
    pixelWidth = w;
    pixelHeight = h;
    pixelData = std::move(pixels);
    return true;
}

bool EditorScreenshot::save(const std::string& path, std::string& error) const
{
    if (pixelData.empty() ||
        !stbi_write_png(path.c_str(), pixelWidth, pixelHeight, 4, pixelData.data(), pixelWidth * 4)) {
        error = "cannot write screenshot '" + path + "'";
        return false;
    }
    return true;
}
