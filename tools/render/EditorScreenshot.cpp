#include "EditorScreenshot.h"

#include <stb/stb_image_write.h>

namespace {
constexpr int kMaxSide = 8192; // a larger editor rectangle is taken as garbage
} // namespace

bool EditorScreenshot::take(const Effect& effect, std::string& error)
{
    // The has-editor flag is not required: a plug-in that can draw off
    // screen may leave it clear when no display is reachable.
    ERect* rect = nullptr;
    if (effect.dispatch(effEditGetRect, 0, 0, &rect) == 0 || !rect) {
        error = "the plug-in '" + effect.effectName() + "' has no editor rectangle (effEditGetRect)";
        return false;
    }
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = "the plug-in's editor rectangle " + std::to_string(w) + "x" + std::to_string(h) + " is not usable";
        return false;
    }
    std::vector<uint8_t> pixels((size_t)w * (size_t)h * 4, 0);
    EditorSnapshot snapshot{w, h, pixels.data()};
    if (effect.dispatch(effVendorSpecific, kEditorSnapshotRequest, 0, &snapshot) != 1) {
        error = "the plug-in '" + effect.effectName() +
                "' cannot draw its editor without a window (it does not answer Tyx70's snapshot request)";
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_ = std::move(pixels);
    return true;
}

bool EditorScreenshot::save(const std::string& path, std::string& error) const
{
    if (pixels_.empty() || !stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
        error = "cannot write screenshot '" + path + "'";
        return false;
    }
    return true;
}
