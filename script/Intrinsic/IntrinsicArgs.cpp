/*
 * Turns float colour components into whole numbers from 0 to 255, so PackColour can shift them
 * without overlap.
 */
#include "script/Intrinsic/IntrinsicArgs.h"

#include "foundation/core/FloatToInt.h"

namespace Script
{

u32 Args::ColourByte(f32 component)
{
    return FloatToByteSaturated(component * 128.0f);
}

u32 Args::ColourByteFrom255(f32 component)
{
    const f64 v = static_cast<f64>(component) * (128.0 / 255.0);
    // Written as a negated test so that NaN also gives 0.
    if (!(v > 0.0))
        return 0;
    return v >= 255.0 ? 255u : static_cast<u32>(v);
}

} // namespace Script
