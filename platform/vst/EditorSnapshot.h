// Tyx70's own vendor-specific request, for hosts and tools that show the
// panel without a window (tyx70-render --screenshot):
//
//   dispatcher(effect, effVendorSpecific, kEditorSnapshotRequest, 0, &snapshot, 0.0f)
//
// with `snapshot` an EditorSnapshot whose buffer holds width x height RGBA
// pixels, the size effEditGetRect answers. The plug-in answers 1 when it has
// drawn its panel into the buffer, 0 otherwise (another size, no buffer or
// record); a plug-in that does not know the request answers 0. The plug-in
// and the tool both read this header, so the two sides cannot disagree.
#pragma once

#include "VstAbi.h"

#include <cstddef>
#include <cstdint>

// 'TxSn': the four bytes T x S n, most significant first.
constexpr VstInt32 kEditorSnapshotRequest = vstFourCC('T', 'x', 'S', 'n');

// The panel at a scale for such a tool (tyx70-render --scale):
//
//   dispatcher(effect, effVendorSpecific, kEditorScaleRequest, percent, nullptr, 0.0f)
//
// with percent 100, 150 or 200 (0 lifts it): the size effEditGetRect answers
// and the snapshot's, and the window's from the next open, over the user's
// choice and any host's hint. 1 when taken; 0 for another value or a
// plug-in without panel or without the request.
constexpr VstInt32 kEditorScaleRequest = vstFourCC('T', 'x', 'S', 'c');

// The record passed in ptr. Its layout is part of the request: do not reorder.
struct EditorSnapshot {
    int32_t width;
    int32_t height;
    uint8_t* rgba; // R G B A per pixel, rows top to bottom
};

static_assert(kEditorSnapshotRequest == 0x5478536E, "the snapshot request's index");
static_assert(kEditorScaleRequest == 0x54785363, "the scale request's index");
static_assert(offsetof(EditorSnapshot, width) == 0 && offsetof(EditorSnapshot, height) == 4 &&
                  offsetof(EditorSnapshot, rgba) == 8,
              "EditorSnapshot field offsets");
static_assert(sizeof(EditorSnapshot) == 16, "EditorSnapshot layout (64-bit)");
