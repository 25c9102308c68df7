#include <cstring>

#include "effects/Vraners/Vraner.h"
#include "foundation/core/ElfHash.h"

namespace
{
// One material slot.
struct cVranerMaterial
{
    s32 mRefCount;
    u32 mTextureNameHash;
    const char* mpGroupName;
    void* mpInstanceID;
    u32 mFlags;
    s32 mLayer;
    s32 mType;
    u32 mBaseMaterialHandle;
    u32 mBaseTextureHandle;
    u32 mPrePassMaterialHandle;
    s32 mZBias;
    f32 mMipMapBias;
};

cVranerMaterial s_Materials[VRANERS::kMaxMaterials];
u32 s_MaterialActiveFlags[VRANERS::kActiveFlagWords];
u32 s_MaterialIndexLast = 0;
Jx::Allocator::ITaggedAllocator* s_pAllocator = nullptr;

// The renderer's owner ids of a slot's two materials: a stable number per
// handle word (the slot's fields are host data, not console memory).
constexpr u32 kBaseMaterialId = 0x56520000u;
constexpr u32 kPrePassMaterialId = 0x56530000u;

bool IsActive(u32 slot)
{
    return (s_MaterialActiveFlags[slot >> 5] & (1u << (slot & 31))) != 0;
}

// The lowest free slot from the word the last search stopped at; 0 when none.
u16 TextureGetFree()
{
    u32 w = s_MaterialIndexLast & 0xFFFFu;
    if (w >= VRANERS::kActiveFlagWords)
    {
        w = 0;
    }
    for (u32 n = 0; n < VRANERS::kActiveFlagWords; ++n)
    {
        if (s_MaterialActiveFlags[w] != 0xFFFFFFFFu)
        {
            s_MaterialIndexLast = w;
            for (u32 b = 0; b < 32; ++b)
            {
                const u32 slot = 32 * w + b;
                if ((s_MaterialActiveFlags[w] & (1u << b)) == 0 && slot != 0)
                {
                    return static_cast<u16>(slot);
                }
            }
        }
        w = w + 1 < VRANERS::kActiveFlagWords ? w + 1 : 0;
    }
    return 0;
}
} // namespace

iVraner* VRANERS::s_pRenderer = nullptr;
VRANERS::PassScript VRANERS::s_PassScript = nullptr;
u32 VRANERS::s_AttachedBlocks = 0;

void VRANERS::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    s_pAllocator = allocator;
    s_pRenderer = nullptr;
    std::memset(s_Materials, 0, sizeof(s_Materials));
    std::memset(s_MaterialActiveFlags, 0, sizeof(s_MaterialActiveFlags));
    s_MaterialIndexLast = 0;
    s_AttachedBlocks = 0;
}

void VRANERS::AppDeInit()
{
    std::memset(s_MaterialActiveFlags, 0, sizeof(s_MaterialActiveFlags));
    s_pAllocator = nullptr;
}

u16 VRANERS::TextureRegister(const char* apTextureName, const char* apGroupName, long aLayer, long aType,
                             unsigned long aFlags, void* apInstanceID, float aMipMapBias, bool useContext,
                             const char* apShaderAsset)
{
    if (s_pRenderer == nullptr || apTextureName == nullptr)
    {
        return 0;
    }
    const u16 slot = TextureGetFree();
    if (slot == 0)
    {
        return 0;
    }
    cVranerMaterial& m = s_Materials[slot];
    m = cVranerMaterial{};
    m.mTextureNameHash = ELFHASH::BuildHash(apTextureName);
    m.mpGroupName = apGroupName;
    m.mpInstanceID = apInstanceID;
    m.mFlags = static_cast<u32>(aFlags);
    m.mLayer = static_cast<s32>(aLayer);
    m.mType = static_cast<s32>(aType);
    m.mMipMapBias = aMipMapBias;
    m.mRefCount = 1;
    m.mBaseTextureHandle = s_pRenderer->TextureRegister(apTextureName, nullptr, useContext);
    m.mBaseMaterialHandle =
        s_pRenderer->MaterialRegister(m.mBaseTextureHandle, nullptr, apGroupName, m.mLayer, m.mType, 0,
                                      aMipMapBias, kBaseMaterialId | slot, apShaderAsset);
    if ((m.mFlags & 1u) != 0)
    {
        m.mPrePassMaterialHandle =
            s_pRenderer->MaterialRegister(m.mBaseTextureHandle, nullptr, apGroupName, m.mLayer - 1, m.mType,
                                          1, aMipMapBias, kPrePassMaterialId | slot, nullptr);
    }
    s_MaterialActiveFlags[slot >> 5] |= 1u << (slot & 31);
    return slot;
}

void VRANERS::TexturePostRegister(u16)
{
    // No slot has an animation instance until the visual-effects runtime
    // attaches binding groups.
}

void VRANERS::TextureUnRegister(u16 aSlot)
{
    if (aSlot == 0 || aSlot >= kMaxMaterials || !IsActive(aSlot))
    {
        return;
    }
    cVranerMaterial& m = s_Materials[aSlot];
    if (--m.mRefCount > 0)
    {
        return;
    }
    s_MaterialIndexLast = aSlot / 32u;
    s_MaterialActiveFlags[aSlot >> 5] &= ~(1u << (aSlot & 31));
    if (s_pRenderer != nullptr)
    {
        s_pRenderer->MaterialUnRegister(m.mBaseMaterialHandle);
        if (m.mPrePassMaterialHandle != 0)
        {
            s_pRenderer->MaterialUnRegister(m.mPrePassMaterialHandle);
        }
        s_pRenderer->TextureUnRegister(m.mBaseTextureHandle);
    }
    m.mBaseMaterialHandle = m.mPrePassMaterialHandle = m.mBaseTextureHandle = 0;
}

u32 VRANERS::GetBaseMaterial(u16 aSlot)
{
    return aSlot < kMaxMaterials ? s_Materials[aSlot].mBaseMaterialHandle : 0;
}

u32 VRANERS::GetPrePassMaterial(u16 aSlot)
{
    return aSlot < kMaxMaterials ? s_Materials[aSlot].mPrePassMaterialHandle : 0;
}

u32 VRANERS::GetBaseTexture(u16 aSlot)
{
    return aSlot < kMaxMaterials ? s_Materials[aSlot].mBaseTextureHandle : 0;
}

s32 VRANERS::GetRefCount(u16 aSlot)
{
    return aSlot < kMaxMaterials && IsActive(aSlot) ? s_Materials[aSlot].mRefCount : 0;
}

bool VRANERS::GetMaterialActiveFlag(u16 aSlot)
{
    return aSlot < kMaxMaterials && IsActive(aSlot);
}

u32 VRANERS::GetActiveCount()
{
    u32 n = 0;
    for (u32 word : s_MaterialActiveFlags)
    {
        n += static_cast<u32>(__builtin_popcount(word));
    }
    return n;
}

void VRANERS::VranerBinLoad(void* apBlock)
{
    s_AttachedBlocks += apBlock != nullptr ? 1u : 0u;
}

void VRANERS::VranerBinUnLoad(void* apBlock)
{
    s_AttachedBlocks -= apBlock != nullptr && s_AttachedBlocks > 0 ? 1u : 0u;
}

void VRANERS::BindGroupBinLoad(void* apBlock)
{
    VranerBinLoad(apBlock);
}

void VRANERS::BindGroupBinUnLoad(void* apBlock)
{
    VranerBinUnLoad(apBlock);
}

bool cVranerIterator::Init(u16 aSlot, const cTime& aTime, const cMatrix*)
{
    mSlot = aSlot;
    mTime = aTime;
    mNextPass = 0;
    mMaterialHandle = VRANERS::GetBaseMaterial(aSlot);
    mPrePassMaterialHandle = VRANERS::GetPrePassMaterial(aSlot);
    mFlags = 0;
    mCullType = 0;
    mSurface = 0;
    mRGBA = 0x80808080u;
    mMatUV.BuildIdentity();
    const VRANERS::PassScript script = VRANERS::GetPassScript();
    mAnimated = script != nullptr && aSlot != 0 && VRANERS::GetMaterialActiveFlag(aSlot);
    if (mAnimated)
    {
        cVranerIterator probe = *this;
        mAnimated = script(aSlot, aTime, 0, probe);
    }
    return mAnimated;
}

bool cVranerIterator::PassBuild()
{
    const VRANERS::PassScript script = VRANERS::GetPassScript();
    if (!mAnimated || script == nullptr)
    {
        return false;
    }
    mFlags = 0;
    mCullType = 0;
    mSurface = 0;
    mRGBA = 0x80808080u;
    mPrePassMaterialHandle = 0;
    mMatUV.BuildIdentity();
    return script(mSlot, mTime, mNextPass++, *this);
}
