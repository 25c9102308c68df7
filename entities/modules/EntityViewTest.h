// The view test the animation and mesh render modules share: whether an
// entity position counts as in view, i.e. within the clipping distance of the
// camera manager's view position and, when frustum clipping is on, inside the
// five side planes of the camera of the current render view with the range
// squared as allowance. Without a camera manager the distance test passes;
// without a render view the plane test does. Main thread only.
#pragma once

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

[[nodiscard]] bool IsPositionInView(const cVector& position, f32 clippingDistance, bool frustumClipping,
                                    f32 frustumRange);

} // namespace Entities
