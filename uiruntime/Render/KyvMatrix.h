// The movie format's placement matrix, colour transform and rectangle, shared
// by the display tree and the render walk.
//
// KyvMatrix maps (x, y) to (a x + c y + tx, b x + d y + ty). A colour
// transform is a multiplier word and an addend word of four 8-bit channels,
// channel 0 (alpha) in the top byte, then red, green and blue; a multiplier of
// 255 stands for 1.0. gIdentityMatrix and gIdentityCXForm are shared: items
// without data of their own answer them, and code recognises them by address.
#pragma once

#include "platform/os/OSTypes.h"

struct KyvMatrix
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    // this := the inverse of source; false (this unchanged) for null or a
    // determinant of 0.
    bool KyvMatrixInverse(const KyvMatrix* source);
    void KyvMatrixCopy(const KyvMatrix* source);
    bool operator==(const KyvMatrix&) const = default;
};

struct KyvRect
{
    float fLeft = 0.0f, fTop = 0.0f, fRight = 0.0f, fBottom = 0.0f;
};

// One packed word of four 8-bit channels, channel 0 in the top byte.
template <u32 kMax> struct KyvColorHelperTemplate
{
    u32 mnVal = 0;

    u32 GetValue(u32 channel) const { return (mnVal >> (24 - 8 * channel)) & 0xFFu; }
    // Clamps to 0..kMax and replaces that channel's byte only.
    void SetValue(u32 channel, s32 value)
    {
        const u32 v = value < 0 ? 0u : (value > static_cast<s32>(kMax) ? kMax : static_cast<u32>(value));
        const u32 shift = 24 - 8 * channel;
        mnVal = (mnVal & ~(0xFFu << shift)) | (v << shift);
    }
};
using KyvColorHelperScale = KyvColorHelperTemplate<255>;
using KyvColorHelperTranslate = KyvColorHelperTemplate<255>;

// The file's float form (static-text records): four multipliers, four addends.
struct KyvFloatArrayCXForm
{
    float scale[4];
    float translate[4];
};

// The display list's packed form: the two words as they are.
struct KyvUint32CXForm
{
    u32 nScale;
    u32 nBias;
};

struct KyvCXForm
{
    KyvColorHelperScale scale;
    KyvColorHelperTranslate translate;

    void KyvCXFormCopy(const KyvCXForm* source);
    // Each channel the unsigned integer part of 255 x value (0..255).
    void KyvFloatArrayCXFormCopy(const KyvFloatArrayCXForm& source);
    void KyvUint32CXFormCopy(const KyvUint32CXForm& source);
    bool operator==(const KyvCXForm& o) const
    {
        return scale.mnVal == o.scale.mnVal && translate.mnVal == o.translate.mnVal;
    }
};

extern const KyvMatrix gIdentityMatrix;
extern const KyvCXForm gIdentityCXForm;
