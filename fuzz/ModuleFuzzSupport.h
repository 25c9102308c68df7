// What the entity-module fuzz targets share: input whose floats remember
// whether every one drawn was finite and moderate (so that a target checks its
// results finite only then), an abort that marks a broken promise, and the
// finiteness of vectors and matrices.
#pragma once

#include <cmath>
#include <cstdlib>

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "fuzz/FuzzInput.h"

class ModuleFuzzInput : public FuzzInput
{
public:
    using FuzzInput::FuzzInput;
    float Float()
    {
        const float f = Raw();
        if (!std::isfinite(f) || std::fabs(f) > 1.0e4f)
            m_Moderate = false;
        return f;
    }
    cVector Vector() { return cVector(Float(), Float(), Float(), 0.0f); }
    // Every float drawn so far was finite and at most 1e4 in size.
    bool Moderate() const { return m_Moderate; }

private:
    bool m_Moderate = true;
};

inline void FuzzCheck(bool ok)
{
    if (!ok)
        std::abort();
}

inline bool FuzzFinite(const cVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

inline bool FuzzFinite(const cMatrix& m)
{
    return FuzzFinite(m.xa) && FuzzFinite(m.ya) && FuzzFinite(m.za) && FuzzFinite(m.wa);
}
