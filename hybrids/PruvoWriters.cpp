/*
 * Declares variables on the render-data bridge and sends values to them through one held bridge
 * writer per object. Creation runs through Replace and destruction through Release, so the old
 * writer goes before a new one comes and the pointer is null after a destroy. Plain values are
 * handed over by address with the game clock's time; a bone pose is instead built directly in the
 * bridge's own buffers, which UpdatePose gets from UpdateGetPtrs. Create must come before
 * DefineArray or a write can have an effect.
 */
#include "hybrids/PruvoWriters.h"

#include <algorithm>

#include "foundation/loop/Clocks.h"
#include "renderframework/Pruvo/Pruvo.h"

namespace
{

// row x origin, the sums in cMatrix::Mul's order.
inline cVector RowTimes(const cVector& row, const cMatrix& o)
{
    // The w term decides whether the origin's translation counts. With unit axes and an origin wa
    // of (10, 0, 0, 1), the row (1, 2, 3, 1) becomes (11, 2, 3, 1), while an axis row with w 0
    // comes out unchanged.
    return cVector(row.x * o.xa.x + row.y * o.ya.x + row.z * o.za.x + row.w * o.wa.x,
                   row.x * o.xa.y + row.y * o.ya.y + row.z * o.za.y + row.w * o.wa.y,
                   row.x * o.xa.z + row.y * o.ya.z + row.z * o.za.z + row.w * o.wa.z,
                   row.x * o.xa.w + row.y * o.ya.w + row.z * o.za.w + row.w * o.wa.w);
}

const cTime& Now()
{
    // Asked anew on each call, so a change of the active timeline counts from the next write.
    return KESTRA::Clocks::GetActiveGameClock();
}

cPruvoWriter* Replace(cPruvoWriter*& writer, const char* node, const char* var, const char* type, u32 size,
                      bool interpolate, bool cacheAlign)
{
    // The pointer is a reference to the caller's member, so a failed creation overwrites the
    // destroyed writer with null instead of leaving it dangling.
    if (writer != nullptr)
        PRUVO::WriterDestroy(writer, Now());
    writer = PRUVO::WriterCreate(nullptr, node, var, type, Now(), size, interpolate, cacheAlign);
    return writer;
}

void Release(cPruvoWriter*& writer)
{
    if (writer != nullptr)
        PRUVO::WriterDestroy(writer, Now());
    // Makes a second release do nothing, which lets the destructor follow an explicit Destroy.
    writer = nullptr;
}

} // namespace

void PruvoWriterMatrix::Create(const char* node, const char* var)
{
    (void)Replace(mpWriter, node, var, "cMatrix", 0, true, false);
}

void PruvoWriterMatrix::Destroy()
{
    Release(mpWriter);
}

void PruvoWriterMatrix::UpdateForTeleport(const cMatrix& matrix)
{
    PRUVO::WriterUpdateForTeleport(mpWriter, &matrix, Now());
}

void PruvoWriterU32NonInterpolate::Create(const char* nodeName, const char* elementName)
{
    (void)Replace(mpWriter, nodeName, elementName, "U32", 4, false, false);
}

void PruvoWriterU32NonInterpolate::Destroy()
{
    Release(mpWriter);
}

void PruvoWriterU32NonInterpolate::Update(u32 value)
{
    PRUVO::WriterUpdate(mpWriter, &value, Now());
}

void PruvoWriterSkinBones::Create(const char* node, const char* var, u32 size, bool interpolate)
{
    (void)Replace(mpWriter, node, var, "cSkinBones", size, interpolate, true);
}

void PruvoWriterSkinBones::Destroy()
{
    Release(mpWriter);
}

void PruvoWriterSkinBones::DefineArray(const char* name, u32 count, const char* const* elementNames)
{
    PRUVO::WriterDefineArray(mpWriter, name, count, "cMatrix", elementNames);
}

void PruvoWriterSkinBones::UpdateGetPtrs(cSkinBones*& first, cSkinBones*& second)
{
    // The bridge fills void pointers by reference, so typed ones cannot be passed. Both start null
    // and stay so if nothing is handed out.
    void* a = nullptr;
    void* b = nullptr;
    PRUVO::WriterUpdateGetPtrs(mpWriter, a, b, Now());
    first = static_cast<cSkinBones*>(a);
    second = static_cast<cSkinBones*>(b);
}

void PruvoWriterSkinBones::UpdatePose(const cMatrix& origin, const cMatrix* bones, u32 count)
{
    cSkinBones* first = nullptr;
    cSkinBones* second = nullptr;
    UpdateGetPtrs(first, second);
    // Also the way out for a null writer, whose request is ignored: the lines below read through
    // mpWriter without a test of their own.
    if (first == nullptr)
        return;
    // The buffers are as big as the variable was last declared, perhaps by
    // another writer of it: a pose of more bones than fit sends those that do,
    // and a variable too small for the record's head gets nothing.
    const u32 size = mpWriter->mpVar->mSize;
    if (size < cSkinBones::GetSize(0))
        return;
    // If the variable holds 40 bones and the pose has 60, count becomes 40 and bones 40 to 59 are
    // dropped.
    count = std::min(count, cSkinBones::GetCapacity(size));
    first->mCount = count;
    first->mOrigin = origin;
    // The origin in a local, so that the stores into the buffer cannot be taken
    // to change it.
    const cMatrix o = origin;
    for (u32 i = 0; i < count; ++i)
    {
        const cMatrix& bone = bones[i];
        first->mBones[i] =
            cMatrix(RowTimes(bone.xa, o), RowTimes(bone.ya, o), RowTimes(bone.za, o), RowTimes(bone.wa, o));
    }
    if (second == nullptr)
        return;
    second->mCount = count;
    second->mOrigin = origin;
    // Copies the finished products, so both time slots hold identical matrices without a second
    // multiplication.
    for (u32 i = 0; i < count; ++i)
        second->mBones[i] = first->mBones[i];
}

void PruvoWriterSkinBlendShapes::Create(const char* nodeName, const char* elementName, u32 size,
                                        bool interpolate)
{
    (void)Replace(mpWriter, nodeName, elementName, "cSkinBlendShapes", size, interpolate, false);
}

void PruvoWriterSkinBlendShapes::Destroy()
{
    Release(mpWriter);
}

void PruvoWriterSkinBlendShapes::DefineArray(const char* name, u32 count, const char* const* elementNames)
{
    PRUVO::WriterDefineArray(mpWriter, name, count, "FP32", elementNames);
}

void PruvoWriterSkinBlendShapes::Update(const cSkinBlendShapes& shapes)
{
    PRUVO::WriterUpdate(mpWriter, &shapes, Now());
}

void PruvoWriterSkinBlendShapes::UpdateForTeleport(const cSkinBlendShapes& shapes)
{
    PRUVO::WriterUpdateForTeleport(mpWriter, &shapes, Now());
}
