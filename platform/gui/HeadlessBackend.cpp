/*
 * Plays the window's part in memory: presented pixels are copied into a surface, and input comes
 * from two queues. nextEvent takes from events and pause from steps, and both update the current
 * pointer state that pointer() reports. pause also advances the clock, so scripted loops see time
 * pass without waiting. Counters and the last blit's areas record what was asked of the backend.
 */
#include "HeadlessBackend.h"

#include <cstring>

namespace tyx::gui {

bool HeadlessBackend::open(void* parentWindow, int32_t width, int32_t height)
{
    // Comes before the size check, so a refused size still leaves an earlier window closed.
    if (opened) close();
    if (width <= 0 || height <= 0) return false;
    opened = true;
    ++opens;
    parent = parentWindow;
    shown.resize(width, height);
    return true;
}

bool HeadlessBackend::resize(int32_t width, int32_t height)
{
    if (!opened || width <= 0 || height <= 0) return false;
    shown.resize(width, height);
    return true;
}

void HeadlessBackend::close()
{
    // Only the window's state is reset: the picture, counters, queued events and script remain for
    // inspection or a later open.
    closePopup();
    opened = false;
    parent = nullptr;
    keyboardFocus = false;
}

// The object's own address serves as a non-null handle while open.
void* HeadlessBackend::nativeWindow() const { return opened ? const_cast<HeadlessBackend*>(this) : nullptr; }

void HeadlessBackend::present(const RgbaSurface& surface, const CRect& area)
{
    ++blits;
    lastAreas.clear();
    lastAreas.add(area);
    copy(surface, area);
}

void HeadlessBackend::presentAreas(const RgbaSurface& surface, const DirtyRectangles& areas)
{
    ++blits;
    lastAreas = areas;
    for (const CRect& area : areas)
        copy(surface, area);
}

void HeadlessBackend::copy(const RgbaSurface& surface, const CRect& area)
{
    // Clipped to both surfaces, since their sizes may differ and the row copies below check no
    // bounds.
    const CRect clipped = area.intersection(
        CRect(0, 0, std::min(shown.width(), surface.width()), std::min(shown.height(), surface.height())));
    for (int32_t y = clipped.top; y < clipped.bottom; ++y)
        std::memcpy(shown.pixel(clipped.left, y), surface.pixel(clipped.left, y),
                    4 * static_cast<size_t>(clipped.width()));
}

bool HeadlessBackend::nextEvent(WindowEvent& event)
{
    if (events.empty()) return false;
    event = events.front();
    events.pop_front();
    using Type = WindowEvent::Type;
    // Key events carry no pointer position, so they leave the current state alone.
    if (event.type == Type::MouseDown || event.type == Type::MouseUp || event.type == Type::MouseMove ||
        event.type == Type::Wheel)
        current = {event.where, event.buttons};
    return true;
}

bool HeadlessBackend::pause(uint32_t milliseconds)
{
    ++pauses;
    clock.advance(milliseconds);
    if (steps.empty()) {
        // The position stays where the last step left it; only the buttons are released.
        current.buttons = 0;
        return false;
    }
    current = steps.front();
    steps.pop_front();
    return true;
}

void HeadlessBackend::script(const std::vector<PointerState>& states)
{
    steps.insert(steps.end(), states.begin(), states.end());
}

void HeadlessBackend::queueMouseDown(int32_t h, int32_t v, int32_t buttons)
{
    WindowEvent event;
    event.type = WindowEvent::Type::MouseDown;
    event.where = CPoint(h, v);
    event.buttons = buttons;
    events.push_back(event);
}

void HeadlessBackend::queueWheel(int32_t h, int32_t v, float distance)
{
    WindowEvent event;
    event.type = WindowEvent::Type::Wheel;
    event.where = CPoint(h, v);
    // The buttons are taken when the event is queued, and become current again when it is handed
    // out.
    event.buttons = current.buttons;
    event.distance = distance;
    events.push_back(event);
}

void HeadlessBackend::queueKey(int32_t character, uint8_t virt, uint8_t modifier)
{
    WindowEvent event;
    event.type = WindowEvent::Type::KeyDown;
    event.key = CKeyCode{character, virt, modifier};
    events.push_back(event);
}

bool HeadlessBackend::openPopup(const CRect& area)
{
    popupShown = true;
    popup = area;
    ++popupOpens;
    popupPicture.resize(area.width(), area.height());
    return true;
}

void HeadlessBackend::presentPopup(const RgbaSurface& surface) { popupPicture = surface; }

// The last area and picture stay readable after closing.
void HeadlessBackend::closePopup() { popupShown = false; }

} // namespace tyx::gui
