/*
 * Shows a value as text. draw has getDisplayString make the string and passes it to drawText,
 * which paints background, frame and text in that order so the text ends up on top. drawText
 * accepts any text, which lets COptionMenu show its current entry with the same painting code.
 */
#include "CParamDisplay.h"

#include "CBitmap.h"
#include "CDrawContext.h"

#include <cstdio>
#include <cstring>

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32_t style)
    : CControl(size, nullptr, 0, background), style(style)
{}

void CParamDisplay::setStringConvert(StringConvert function)
{
    convert = function;
    // The other form has to be cleared: getDisplayString tries convertWithData first, so one left
    // behind would win over the new function.
    convertWithData = nullptr;
    convertData = nullptr;
}

void CParamDisplay::setStringConvert(StringConvertWithData function, void* userData)
{
    convertWithData = function;
    convertData = userData;
    convert = nullptr;
}

// The buffer must hold kStringSize bytes. Converters are not told that size, so the last byte is
// terminated afterwards; emptying the string first covers a converter that writes nothing.
void CParamDisplay::getDisplayString(float v, char* string) const
{
    string[0] = 0;
    if (convertWithData)
        convertWithData(v, string, convertData);
    else if (convert)
        convert(v, string);
    else
        std::snprintf(string, kStringSize, "%2.2f", static_cast<double>(v));
    string[kStringSize - 1] = 0;
}

void CParamDisplay::draw(CDrawContext* context)
{
    if (!(style & kNoDrawStyle)) {
        char string[kStringSize];
        getDisplayString(value, string);
        drawText(context, string);
    }
    // Cleared even when kNoDrawStyle suppressed the drawing.
    setDirty(false);
}

void CParamDisplay::drawText(CDrawContext* context, const char* text)
{
    if (!context) return;
    // A bitmap takes the place of the plain fill; with neither a bitmap nor a fill, what lies
    // beneath stays visible.
    if (background)
        drawBackgroundFrom(context, backOffset);
    else if (!transparency) {
        context->setFillColor(backColor);
        context->fillRect(size);
    }
    if (!(style & kNoFrame)) {
        context->setFrameColor(frameColor);
        context->drawRect(size);
    }
    if (!(style & kNoTextStyle) && text) {
        context->setFont(font);
        context->setFontColor(fontColor);
        context->drawString(text, size, horiAlign);
    }
}

bool CParamDisplay::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "CParamDisplay") == 0) || CControl::isTypeOf(className);
}
