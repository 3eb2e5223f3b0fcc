/*
 * Builds the full set of editor pictures for one scale, once, in the constructor. The front panel
 * is drawn first, because the frames of the control strips are cut from it; the rear panel is
 * drawn separately. Each remaining table entry then goes through filmStrip, which calls back into
 * paintControl for every frame, and the finished strip is stored under its resource id.
 */
#include "Artwork.h"

#include "ButtonPainter.h"
#include "DisplayPainter.h"
#include "FrontPanel.h"
#include "KnobPainter.h"
#include "Palette.h"
#include "RearPanel.h"
#include "Scale.h"
#include "StripIconPainter.h"

Artwork::Artwork(const Fonts& fonts, int percent) : scalePercent(percent), frontPanel(FrontPanel(fonts, percent).draw())
{
    // Stores a copy; the member stays behind as the source that filmStrip crops from.
    bitmapsById.emplace(128, frontPanel);
    bitmapsById.emplace(129, RearPanel(fonts, percent).draw());
    for (const BitmapSpec& layout : kBitmaps) {
        // Both panels are whole pictures already stored above, so they take no part in the
        // cutting.
        if (layout.id == 128 || layout.id == 129) continue;
        bitmapsById.emplace(layout.id,
                            filmStrip(layout, [&](Canvas& frame, int index) { paintControl(layout, frame, index); }));
    }
}

Canvas Artwork::filmStrip(const BitmapSpec& layout, const FramePainter& paint) const
{
    // Each frame is scaled(frameHeight) pixels high, cut from the panel where
    // the control sits at this scale.
    const int width = tyx::gui::scaled(layout.width, scalePercent);
    const int frameHeight = tyx::gui::scaled(layout.frameHeight, scalePercent);
    // The height multiplies the already scaled frame height, so every frame starts on a whole
    // pixel row: 35 units in 101 frames at 200 % give 70 x 7070, with frame 2 at row 140.
    Canvas strip(width, frameHeight * layout.frames, scalePercent);
    for (int index = 0; index < layout.frames; ++index) {
        // A fresh crop per index keeps one frame's painting out of the next.
        Canvas frame = frontPanel.crop(tyx::gui::scaled(layout.left, scalePercent),
                                       tyx::gui::scaled(layout.top, scalePercent), width, frameHeight);
        paint(frame, index);
        strip.draw(frame, 0, index * frameHeight);
    }
    return strip;
}

void Artwork::paintControl(const BitmapSpec& layout, Canvas& frame, int index) const
{
    // The frame's size in units: its whole pixels over the scale, so that a
    // control is centred in the pixels it has.
    const float w = frame.unitWidth();
    const float h = frame.unitHeight();
    // Runs from 0 to 1 over the strip: index 50 of 101 gives 0.5. A case that uses it needs at
    // least two frames.
    const float step = static_cast<float>(index) / static_cast<float>(layout.frames - 1);
    // Meant for three-frame strips; the five-frame 997 takes the raw index instead.
    const ButtonLook look = index == 0 ? ButtonLook::normal : (index == 1 ? ButtonLook::hover : ButtonLook::pressed);
    switch (layout.id) {
    case 131:
    case 132:
    case 133:
    case 136:
    case 149:
    case 148:
    case 150:
    // A frame 35 units wide gives centre 17.5 and a last length of 12.5, five units short of the
    // edge.
    case 151: KnobPainter::draw(frame, w * 0.5f, h * 0.5f, w * 0.5f - 5.0f, step); break;
    case 130:
    case 152:
        ButtonPainter::square(frame, w, h, index == 1, layout.id == 152 ? palette::kLedGreen : palette::kLedRed);
        break;
    case 134:
    case 135:
    case 137:
    case 147: ButtonPainter::latching(frame, w, h, index == 1, palette::kLedRed); break;
    case 138:
    case 139: ButtonPainter::step(frame, w, h, index == 1, layout.id == 138); break;
    case 155: ButtonPainter::slide(frame, w, h, index == 1); break;
    case 140:
    case 141:
    case 142:
    case 143: DisplayPainter::digit(frame, w, h, index); break;
    case 144: DisplayPainter::ledColumn(frame, w, h, index); break;
    case 145: DisplayPainter::bypassLed(frame, w, h, index == 1); break;
    case 146: DisplayPainter::meter(frame, w, h, index, layout.frames); break;
    case 153: DisplayPainter::rateLed(frame, w, h, step); break;
    case 989:
    case 995: StripIconPainter::diskette(frame, w, h, palette::kDiskBlue, DiskMark::key, look); break;
    case 991:
    case 993:
    case 998: StripIconPainter::diskette(frame, w, h, palette::kDiskGreen, DiskMark::outward, look); break;
    case 992:
    case 994:
    case 999: StripIconPainter::diskette(frame, w, h, palette::kDiskRed, DiskMark::inward, look); break;
    case 990: StripIconPainter::cross(frame, w, h, look); break;
    case 996: StripIconPainter::dot(frame, w, h, look); break;
    case 997: StripIconPainter::stepper(frame, w, h, index); break;
    // Id 154 ends here, so its single frame remains bare panel.
    default: break;
    }
}
