// Animation frames and the blend stack they come from.
//
// Every pose the character runtime computes is one fixed-size frame: a
// transform per model bone (130 of them), the root movement of the step, 64
// blend-shape weights and the root movement accumulated over the motion. A
// filter of 131 bits says which entries hold data: bit i < 130 for bone i, bit
// 130 for the step's root movement.
//
// Frames never come from the heap. One pool, the blend stack, holds a fixed
// number of slots and is emptied at the start of every character evaluation,
// so a frame lives for one evaluation of one character. A slot's contents are
// not cleared when it is handed out: whoever fills a frame writes every entry
// it visits. When every slot is in use the next one in turn is handed out
// again, overwriting its earlier user's frame. Main thread only.
#pragma once

#include "charanim/src/HighLevel/SkeletonFilter.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

// One bone's local transform: a unit quaternion (x, y, z, w) and a position in
// the parent's space. The position's fourth component is carried, never read by
// matrix building. Copies copy all eight floats.
struct ChrCntl_Transform
{
    f32 rotation[4];
    f32 translation[4];

    // Rotation (0, 0, 0, 1), translation (0, 0, 0, 1).
    void SetIdentity();
};

constexpr s32 CHRCNTL_ANIMFRAME_MAX_BONES = 130;
constexpr s32 CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES = 64;
// The filter bit of the step's root movement, and the filter's size.
constexpr s32 CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT = 130;
constexpr s32 CHRCNTL_ANIMFRAME_FILTER_BITS = 131;

// The flag of a frame whose motion carries no scale channels.
constexpr u32 CHRCNTL_ANIMFRAME_FLAG_NO_SCALE = 0x80000000u;

struct ChrCntl_AnimFrame
{
    u32 flags; // the upper half of the motion's compression word; blends take the AND
    ChrCntl_Transform gameMovement;
    f32 blendShapeWeight[CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES];
    ChrCntl_Transform transform[CHRCNTL_ANIMFRAME_MAX_BONES]; // by model bone index
    ChrCntl_Transform absoluteGM;                             // root movement from the motion's first frame
};

using ChrCntl_AnimFrameSFRef = Jx::KZV::StaticSkeletonFilterRef<CHRCNTL_ANIMFRAME_FILTER_BITS>;

// A slot of the blend stack: the frame, its filter and the slot's own index
// while handed out (-1 while free).
struct ChrCntl_AnimFrameRef
{
    ChrCntl_AnimFrame frame;
    ChrCntl_AnimFrameSFRef sfRef;
    s32 id = -1;
};

// A walking position inside one frame. Cursors over several frames advance in
// lockstep.
struct ChrCntl_AnimFrameCursor
{
    ChrCntl_Transform* transform = nullptr;
    Jx::KZV::SkeletonFilter* filter = nullptr;
    s32 bone = 0;

    void SetToFirstBone(ChrCntl_AnimFrameRef* ref);
    void SetToGameMovement(ChrCntl_AnimFrameRef* ref);
    void Advance()
    {
        ++transform;
        ++bone;
    }
    bool IsConnected() const { return filter->IsConnected(bone); }
};

class ChrCntl_AnimFrameBlendStack
{
public:
    // The slot array comes from the allocator; when it cannot, the pool has no
    // slots (Valid() is false).
    ChrCntl_AnimFrameBlendStack(Jx::Allocator::IAllocator* allocator, int maxBlendFrames);
    ~ChrCntl_AnimFrameBlendStack();
    ChrCntl_AnimFrameBlendStack(const ChrCntl_AnimFrameBlendStack&) = delete;
    ChrCntl_AnimFrameBlendStack& operator=(const ChrCntl_AnimFrameBlendStack&) = delete;

    bool Valid() const { return m_frames != nullptr; }

    // The next free slot in turn, or, when all are in use, the next slot in
    // turn regardless. Never null on a valid pool.
    ChrCntl_AnimFrameRef* Allocate();
    // A free slot is left alone, so releasing twice changes nothing.
    void Release(ChrCntl_AnimFrameRef* ref);
    // Every slot free, the next one tried is slot 0.
    void Reset();

    s32 InUse() const { return m_CurAnimFrameCount; }
    s32 HighWaterMark() const { return m_MaxAnimFrameCount; }
    s32 SlotCount() const { return m_maxBlendFrames; }
    s32 NextIndex() const { return m_index; }
    Jx::Allocator::IAllocator* GetAllocator() const { return m_pAllocator; }

private:
    s32 m_index = 0;
    s32 m_CurAnimFrameCount = 0;
    s32 m_MaxAnimFrameCount = 0;
    s32 m_maxBlendFrames = 0;
    Jx::Allocator::IAllocator* m_pAllocator;
    ChrCntl_AnimFrameRef* m_frames = nullptr;
};

// The one pool; null until created and after destruction.
extern ChrCntl_AnimFrameBlendStack* gpAnimFrameBlendStack;

// Creates the pool from the allocator; the global stays null when it cannot be
// made (no room for the pool or its slots).
void ChrCntl_AnimFrame_CreateBlendStack(int max_blend_frames, Jx::Allocator::IAllocator* pAllocator);
// Frees the pool made by Create (pAllocator is the one it came from).
void ChrCntl_AnimFrame_DestroyBlendStack(Jx::Allocator::IAllocator* pAllocator);
// The pool's Allocate and Release; null without a pool, and a null frame is
// ignored.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_AllocateFrame();
void ChrCntl_AnimFrame_ReleaseFrame(ChrCntl_AnimFrameRef* ref);

namespace Jx::KZV
{

// The runtime start-up's part for frames: the decoded-frame cache (768
// entries, a 128 KiB buffer), which makes the frame pool of 12 slots, over the
// allocator and kept for the program's life. False when they cannot be made.
bool InitialiseFrames(Jx::Allocator::IAllocator* allocator);

} // namespace Jx::KZV
