// The typed writers through which placed objects hand per-frame values to the
// render side over the render-data bridge: a matrix, a 32-bit word, a skin's
// bone pose and its blend-shape weights, each always declared the same way
// (type name, size, interpolation, cache alignment).
//
// A writer owns its bridge writer: Create destroys the previous one first and
// the destructor destroys the current one. A writer that could not be made is
// null and every write through it is ignored by the bridge; nothing here
// reports failure. Every call is stamped with the active timeline's game clock.
// Main thread only.
#pragma once

#include "foundation/loop/Clocks.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"

class cPruvoWriter;

class PruvoWriterMatrix
{
public:
    PruvoWriterMatrix() = default;
    ~PruvoWriterMatrix() { Destroy(); }
    PruvoWriterMatrix(const PruvoWriterMatrix&) = delete;
    PruvoWriterMatrix& operator=(const PruvoWriterMatrix&) = delete;

    // "cMatrix", its own size, interpolated.
    void Create(const char* node, const char* var);
    void Destroy();
    void Update(const cMatrix& matrix)
    {
        PRUVO::WriterUpdate(mpWriter, &matrix, KESTRA::Clocks::GetActiveGameClock());
    }
    // The value in both time slots: the render side does not blend across it.
    void UpdateForTeleport(const cMatrix& matrix);

    cPruvoWriter* mpWriter = nullptr;
};

class PruvoWriterU32NonInterpolate
{
public:
    PruvoWriterU32NonInterpolate() = default;
    ~PruvoWriterU32NonInterpolate() { Destroy(); }
    PruvoWriterU32NonInterpolate(const PruvoWriterU32NonInterpolate&) = delete;
    PruvoWriterU32NonInterpolate& operator=(const PruvoWriterU32NonInterpolate&) = delete;

    // "U32", 4 bytes, not interpolated.
    void Create(const char* nodeName, const char* elementName);
    void Destroy();
    void Update(u32 value);

    cPruvoWriter* mpWriter = nullptr;
};

class PruvoWriterSkinBones
{
public:
    PruvoWriterSkinBones() = default;
    ~PruvoWriterSkinBones() { Destroy(); }
    PruvoWriterSkinBones(const PruvoWriterSkinBones&) = delete;
    PruvoWriterSkinBones& operator=(const PruvoWriterSkinBones&) = delete;

    // "cSkinBones" of the given size (cSkinBones::GetSize of the bone count),
    // cache-aligned.
    void Create(const char* node, const char* var, u32 size, bool interpolate);
    void Destroy();
    // The variable holds an array of count "cMatrix" elements of those names.
    void DefineArray(const char* name, u32 count, const char* const* elementNames);
    // The buffer to fill for now and, when the other time slot must hold the
    // same value, a second one; either may be null.
    void UpdateGetPtrs(cSkinBones*& first, cSkinBones*& second);
    // Fills the pose of count bones (at most 150, and at most as many as the
    // variable's size holds): each bone is bones[i] x origin; the second
    // buffer, when there is one, gets a copy.
    void UpdatePose(const cMatrix& origin, const cMatrix* bones, u32 count);

    cPruvoWriter* mpWriter = nullptr;
};

class PruvoWriterSkinBlendShapes
{
public:
    PruvoWriterSkinBlendShapes() = default;
    ~PruvoWriterSkinBlendShapes() { Destroy(); }
    PruvoWriterSkinBlendShapes(const PruvoWriterSkinBlendShapes&) = delete;
    PruvoWriterSkinBlendShapes& operator=(const PruvoWriterSkinBlendShapes&) = delete;

    // "cSkinBlendShapes" of the given size.
    void Create(const char* nodeName, const char* elementName, u32 size, bool interpolate);
    void Destroy();
    // The variable holds an array of count "FP32" elements of those names.
    void DefineArray(const char* name, u32 count, const char* const* elementNames);
    void Update(const cSkinBlendShapes& shapes);
    void UpdateForTeleport(const cSkinBlendShapes& shapes);

    cPruvoWriter* mpWriter = nullptr;
};
