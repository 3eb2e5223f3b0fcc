// A control that shows its value as text: through the string conversion
// callback if one is set, else with two decimals. Drawn over the
// background bitmap (from the back offset) or, without one, over the back
// colour unless the view is transparent; then a frame in the frame colour
// (unless kNoFrame) and the text in the font colour (unless kNoTextStyle).
// kNoDrawStyle draws nothing at all.
#pragma once

#include "CColor.h"
#include "CControl.h"
#include "CFont.h"
#include "CStyle.h"

class CParamDisplay : public CControl {
public:
    static constexpr int32_t kStringSize = 256; // what a conversion may write, terminator included

    using StringConvert = void (*)(float value, char* string);
    using StringConvertWithData = void (*)(float value, char* string, void* userData);

    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);

    void draw(CDrawContext* context) override;

    void setStringConvert(StringConvert convert);
    void setStringConvert(StringConvertWithData convert, void* userData);
    // The text that draw shows for `value`.
    virtual void getDisplayString(float value, char* string) const;

    void setFont(CFont font) { this->font = font; }
    CFont getFont() const { return font; }
    void setFontColor(const CColor& color) { fontColor = color; }
    CColor getFontColor() const { return fontColor; }
    void setBackColor(const CColor& color) { backColor = color; }
    CColor getBackColor() const { return backColor; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    CColor getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign align) { horiAlign = align; }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    void setBackOffset(const CPoint& offset) { backOffset = offset; }
    const CPoint& getBackOffset() const { return backOffset; }
    void setStyle(int32_t style) { this->style = style; }
    int32_t getStyle() const { return style; }

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CParamDisplay"; }

protected:
    // Background, frame and `text`, as described above.
    void drawText(CDrawContext* context, const char* text);

    StringConvert convert = nullptr;
    StringConvertWithData convertWithData = nullptr;
    void* convertData = nullptr;
    CFont font = kSystemFont;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    CPoint backOffset;
    int32_t style;
};
