// Splines from arbitrary bytes: main points with controls (some left out), a
// ribbon, a non-uniform spline of some of the points, then every look-up at
// parameters and query points taken from the input. Nothing may crash, and
// coordinates of moderate size (below 1e6) give finite answers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzInput.h"
#include "hybrids/spline/Spline.h"

namespace
{

// Floats come from Raw() and may be NaN or infinite, so callers must test them before expecting
// finite results.
class Input : public FuzzInput
{
public:
    using FuzzInput::FuzzInput;
    float Float() { return Raw(); }
    cVector Vector() { return cVector(Float(), Float(), Float(), 0.0f); }
};

bool Moderate(const cVector& v)
{
    // NaN and infinity fail these comparisons too, so no separate test for them is needed. w is
    // not looked at.
    return std::fabs(v.x) < 1e6f && std::fabs(v.y) < 1e6f && std::fabs(v.z) < 1e6f;
}

bool Finite(const cVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void Check(bool ok)
{
    // Aborts instead of using assert, so the checks also hold in builds with NDEBUG.
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    // Gives 0 to 11 points. With none, the look-ups below still run, on empty splines.
    const uint32_t points = in.Byte() % 12;
    Ribbon ribbon;
    NonUniformSpline plain;
    SmoothNonUniformSpline smooth;
    // One large or non-finite point or control clears this for the whole input. With no points it
    // stays true, so empty splines must give finite answers too.
    bool moderate = true;
    for (uint32_t i = 0; i < points; ++i)
    {
        // Bit 0 picks the side, bits 1 and 2 add an in and an out control, bit 3 also feeds the
        // non-uniform splines. For example 0x0B is side B with an in control, no out control, and
        // a non-uniform node.
        const uint8_t shape = in.Byte();
        const cVector p = in.Vector();
        moderate = moderate && Moderate(p);
        Spline& side = (shape & 1) != 0 ? ribbon.m_SplineB : ribbon.m_SplineA;
        side.AddPoint(new SplineNodeVector(p));
        if ((shape & 2) != 0)
        {
            const cVector c = in.Vector();
            moderate = moderate && Moderate(c);
            side.AddInControl(new SplineNodeVector(c));
        }
        if ((shape & 4) != 0)
        {
            const cVector c = in.Vector();
            moderate = moderate && Moderate(c);
            side.AddOutControl(new SplineNodeVector(c));
        }
        cQuat q;
        q.BuildIdentity();
        if ((shape & 8) != 0)
        {
            plain.AddNode(p, q);
            smooth.AddNode(p, q);
        }
    }
    // Runs once all points and controls are in, and before side A is copied.
    ribbon.m_SplineA.FooBalicious();
    ribbon.m_SplineB.FooBalicious();
    Spline copy;
    copy = ribbon.m_SplineA;
    Spline shared;
    shared.CopyFrom(ribbon.m_SplineA);
    while (in.More())
    {
        const float t = in.Float();
        const cVector query = in.Vector();
        // t need only be finite, not moderate: 1e30 still demands finite answers.
        const bool finiteInputs = moderate && std::isfinite(t) && Moderate(query);
        for (Spline* s : {&ribbon.m_SplineA, &ribbon.m_SplineB, &copy, &shared})
        {
            SplineNodeVector out(cVector(0, 0, 0, 0));
            cVector orient(0, 0, 0, 0);
            float segment = 0.0f;
            s->GetSplinePosAndSegment(t, out, orient, true, segment, (in.Byte() & 1) != 0, false);
            cVector fast(0, 0, 0, 0);
            s->GetSplinePosFast(t, fast);
            // Takes t as a segment, whatever its range, and reuses out and orient, so the check
            // below sees them as this call leaves them.
            s->GetSplinePosFromSegment(out, orient, true, t);
            const SplineDistanceData near = s->GetClosestPoint(query);
            const float tether = s->GetTetheredSplineT(query, 0.5f, t);
            const float remap = s->RemapT(t);
            const float back = s->GetTFromSegment(t);
            // The look-ups run for every input; only the demand for finite results depends on it.
            if (finiteInputs)
            {
                Check(Finite(out.point) && Finite(orient) && Finite(fast));
                Check(std::isfinite(near.distance) && std::isfinite(tether));
                Check(std::isfinite(remap) && std::isfinite(back));
            }
        }
        const SplineDistanceData side = ribbon.GetClosestPoint(query);
        const cVector p = plain.GetPosition(t);
        const cVector q = smooth.GetPosition(t);
        const cQuat o = plain.GetOrient(t);
        (void)plain.GetCurrentNode(t);
        (void)smooth.GetCurrentNode(t);
        if (finiteInputs)
            Check(std::isfinite(side.distance) && Finite(p) && Finite(q) && std::isfinite(o.w));
    }
    return 0;
}
