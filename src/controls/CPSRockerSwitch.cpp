#include "CPSRockerSwitch.h"

#include "CBitmap.h"
#include "CDrawContext.h"

CPSRockerSwitch::CPSRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                                 CBitmap* background, const CPoint& offset, int32_t style)
    : CRockerSwitch(size, listener, tag, heightOfOneImage, background, offset, style)
{}

CPSRockerSwitch::~CPSRockerSwitch() = default;

int32_t CPSRockerSwitch::frameIndex() const
{
    if (value == 1.0f) return 4;
    if (value == -1.0f) return 3;
    if (value == 0.5f) return 2;
    if (value == -0.5f) return 1;
    return 0;
}

void CPSRockerSwitch::draw(CDrawContext* context)
{
    if (!background) return;
    background->draw(context, size, CPoint(0, frameIndex() * heightOfOneImage));
    setDirty(false);
}

// Edges included on every side; the middle column is the left half's.
float CPSRockerSwitch::valueAt(const CPoint& where, float entry) const
{
    const int32_t half = (size.right - size.left) / 2;
    if (where.v < size.top || where.v > size.bottom) return entry;
    if (where.h >= size.left && where.h <= size.left + half) return -1.0f;
    if (where.h >= size.left + half && where.h <= size.right) return 1.0f;
    return entry;
}

void CPSRockerSwitch::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)buttons;
    if (!mouseEnabled || !context) return;
    if (!(context->getMouseButtons() & kLButton)) return;
    const float entry = value;
    CPoint now = where;
    beginEdit();
    bool inputAlive = true;
    bool told = false;
    float toldValue = 0.0f;
    do {
        value = valueAt(now, entry);
        // Told once per change: several polls come between two redraws here,
        // and each report of a side is one more program step.
        if (isDirty() && listener && (!told || value != toldValue)) {
            told = true;
            toldValue = value;
            notifyListener();
        }
        context->getMouseLocation(now);
        inputAlive = doIdleStuff();
        if (isWindowClosed()) return; // the editor was closed meanwhile
    } while (context->getMouseButtons() != 0 && inputAlive);
    endEdit();
    value = 0.0f;
}
