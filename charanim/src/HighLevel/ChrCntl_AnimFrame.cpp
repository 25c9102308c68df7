/*
 * Runs the fixed pool of pose frames that blending draws from, and starts it together with the
 * decoded-frame cache. InitialiseFrames constructs the cache, whose constructor creates the pool
 * and stores it in the global pointer that the free allocate and release functions go through. A
 * slot's id tells whether it is taken, a running index makes allocation go round the slots in
 * turn, and a count of used slots decides whether a search is worthwhile. Until the pool exists,
 * allocating yields null and releasing does nothing.
 */
#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"

#include <new>

#include "charanim/src/HighLevel/AnimFrameCache.h"

ChrCntl_AnimFrameBlendStack* gpAnimFrameBlendStack = nullptr;

void ChrCntl_Transform::SetIdentity()
{
    rotation[0] = rotation[1] = rotation[2] = 0.0f;
    rotation[3] = 1.0f;
    translation[0] = translation[1] = translation[2] = 0.0f;
    translation[3] = 1.0f;
}

void ChrCntl_AnimFrameCursor::SetToFirstBone(ChrCntl_AnimFrameRef* ref)
{
    transform = &ref->frame.transform[0];
    filter = &ref->sfRef.GetFilter();
    bone = 0;
}

// The game movement lies outside the bone array, so a cursor set here stands on a single entry and
// must not be advanced.
void ChrCntl_AnimFrameCursor::SetToGameMovement(ChrCntl_AnimFrameRef* ref)
{
    transform = &ref->frame.gameMovement;
    filter = &ref->sfRef.GetFilter();
    bone = CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT;
}

ChrCntl_AnimFrameBlendStack::ChrCntl_AnimFrameBlendStack(Jx::Allocator::IAllocator* allocator,
                                                         int maxBlendFrames)
    : m_pAllocator(allocator)
{
    // The slot count stays 0 on each early return, so Reset has nothing to walk and Valid reports
    // the failure.
    if (maxBlendFrames <= 0)
    {
        return;
    }
    const Jx::TagValuePair align(Jx::kTagAlignment, 16u);
    const Jx::TagValuePair options(Jx::kTagName,
                                   "KZV::ChrCntl_AnimFrameBlendStack::ChrCntl_AnimFrameBlendStack", &align);
    void* block = m_pAllocator->Alloc(u32(sizeof(ChrCntl_AnimFrameRef)) * u32(maxBlendFrames), options);
    if (!block)
    {
        return;
    }
    m_frames = static_cast<ChrCntl_AnimFrameRef*>(block);
    for (int i = 0; i < maxBlendFrames; ++i)
    {
        // quirk: the frames are left as the allocator gave them; their filters
        // start clear at every allocation and each producer writes every entry
        // it visits.
        new (&m_frames[i].sfRef) ChrCntl_AnimFrameSFRef();
        // The slot as a whole is never constructed, so the member's default of -1 does not run.
        // Without this write Allocate would read leftover memory as the mark of a used slot.
        m_frames[i].id = -1;
    }
    m_maxBlendFrames = maxBlendFrames;
}

ChrCntl_AnimFrameBlendStack::~ChrCntl_AnimFrameBlendStack()
{
    if (m_frames)
    {
        m_pAllocator->Free(m_frames, u32(sizeof(ChrCntl_AnimFrameRef)) * u32(m_maxBlendFrames));
    }
}

// Searches from the running index for a slot with a negative id, then moves the index one past it;
// with 12 slots, 11 is followed by 0. When all are taken, the slot at the index is handed out
// without a search, a count change or a filter reset. Two users then share one slot, and the first
// release by either frees it.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrameBlendStack::Allocate()
{
    if (!m_frames)
    {
        return nullptr;
    }
    if (m_CurAnimFrameCount < m_maxBlendFrames)
    {
        for (s32 tried = 0; tried < m_maxBlendFrames && m_frames[m_index].id >= 0; ++tried)
        {
            m_index = (m_index + 1) % m_maxBlendFrames;
        }
        ++m_CurAnimFrameCount;
        if (m_CurAnimFrameCount > m_MaxAnimFrameCount)
        {
            m_MaxAnimFrameCount = m_CurAnimFrameCount;
        }
        // A free slot keeps the filter of its last user, perhaps cut down to
        // that user's bones: its new user starts with every bit there and clear.
        if (m_frames[m_index].id < 0)
        {
            Jx::KZV::SkeletonFilter& filter = m_frames[m_index].sfRef.GetFilter();
            filter.SetBoneCount(CHRCNTL_ANIMFRAME_FILTER_BITS);
            filter.DisconnectAll();
        }
    }
    // Every slot in use: the next one in turn goes to its new user all the same.
    ChrCntl_AnimFrameRef* ref = &m_frames[m_index];
    ref->id = m_index;
    m_index = (m_index + 1) % m_maxBlendFrames;
    return ref;
}

// The running index stays where it is, so the freed slot waits for its turn and its contents
// remain until then.
void ChrCntl_AnimFrameBlendStack::Release(ChrCntl_AnimFrameRef* ref)
{
    if (ref->id < 0)
    {
        return;
    }
    ref->id = -1;
    --m_CurAnimFrameCount;
}

// Frames handed out earlier are up for reuse from here on. The high-water mark survives, so it
// covers all evaluations since the pool was made.
void ChrCntl_AnimFrameBlendStack::Reset()
{
    m_index = 0;
    m_CurAnimFrameCount = 0;
    for (s32 i = 0; i < m_maxBlendFrames; ++i)
    {
        m_frames[i].id = -1;
    }
}

// The global is overwritten without a look at its old value, so an existing pool has to be
// destroyed first.
void ChrCntl_AnimFrame_CreateBlendStack(int max_blend_frames, Jx::Allocator::IAllocator* pAllocator)
{
    const Jx::TagValuePair options(Jx::kTagName,
                                   "KZV::ChrCntl_AnimFrameBlendStack::ChrCntl_AnimFrame_CreateBlendStack");
    void* block = pAllocator->Alloc(u32(sizeof(ChrCntl_AnimFrameBlendStack)), options);
    if (!block)
    {
        gpAnimFrameBlendStack = nullptr;
        return;
    }
    auto* stack = new (block) ChrCntl_AnimFrameBlendStack(pAllocator, max_blend_frames);
    if (!stack->Valid())
    {
        // A pool without slots could hand out nothing: none is made.
        stack->~ChrCntl_AnimFrameBlendStack();
        pAllocator->Free(block, u32(sizeof(ChrCntl_AnimFrameBlendStack)));
        stack = nullptr;
    }
    gpAnimFrameBlendStack = stack;
}

void ChrCntl_AnimFrame_DestroyBlendStack(Jx::Allocator::IAllocator* pAllocator)
{
    if (!gpAnimFrameBlendStack)
    {
        return;
    }
    // The destructor returns the slot array; the pool object was placed in a block of its own,
    // which needs a separate Free.
    gpAnimFrameBlendStack->~ChrCntl_AnimFrameBlendStack();
    pAllocator->Free(gpAnimFrameBlendStack, u32(sizeof(ChrCntl_AnimFrameBlendStack)));
    gpAnimFrameBlendStack = nullptr;
}

ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_AllocateFrame()
{
    return gpAnimFrameBlendStack ? gpAnimFrameBlendStack->Allocate() : nullptr;
}

void ChrCntl_AnimFrame_ReleaseFrame(ChrCntl_AnimFrameRef* ref)
{
    if (ref && gpAnimFrameBlendStack)
    {
        gpAnimFrameBlendStack->Release(ref);
    }
}

namespace Jx::KZV
{

// Later calls build nothing and only report the state, even when the first one left a cache that
// is not valid. The buffer of 131072 bytes holds 29 frames of all 130 bones at 4488 bytes each, or
// 81 frames of 40 bones at 1608.
bool InitialiseFrames(Jx::Allocator::IAllocator* allocator)
{
    constexpr unsigned long kListEntries = 768;
    constexpr unsigned long kBufferBytes = 0x20000;
    constexpr unsigned long kBlendFrames = 12;
    if (!AnimFrameCache::GetSingleton())
    {
        // Kept for the program's life.
        const Jx::TagValuePair align(Jx::kTagAlignment, 16u);
        const Jx::TagValuePair name(Jx::kTagName, "KZV::Initialise::AnimFrameCache", &align);
        if (void* memory = allocator->Alloc(u32(sizeof(AnimFrameCache)), name))
        {
            // The pointer can be dropped because the cache registers itself with its singleton
            // base.
            new (memory) AnimFrameCache(allocator, kListEntries, kBufferBytes, kBlendFrames);
        }
    }
    return AnimFrameCache::GetSingleton() && AnimFrameCache::GetSingleton()->Valid() &&
           gpAnimFrameBlendStack != nullptr;
}

} // namespace Jx::KZV
