/*
 * Blends two transforms by splitting each into a position and a quaternion.
 */
#include "entities/Utilities/MatrixSLerp.h"

#include "foundation/math/Quat.h"

namespace Entities
{

void MatrixSLerp(cMatrix& aDst, const cMatrix& aSrc0, const cMatrix& aSrc1, float aWeight)
{
    const cVector p0 = aSrc0.wa;
    const cVector p1 = aSrc1.wa;
    cVector position(p0.x + (p1.x - p0.x) * aWeight, p0.y + (p1.y - p0.y) * aWeight,
                     p0.z + (p1.z - p0.z) * aWeight, 1.0f);
    cQuat q0;
    cQuat q1;
    q0.FromMatrix(aSrc0);
    q1.FromMatrix(aSrc1);
    cQuat q;
    q.Slerp(q0, q1, aWeight);
    // The sources are fully read by now, so aDst may share storage with one.
    q.ToMatrix(aDst);
    aDst.wa = position;
}

} // namespace Entities
