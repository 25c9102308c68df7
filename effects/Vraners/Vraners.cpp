/*
 * Keeps a table of texture slots, a list of animated materials and a list of binding groups, and
 * joins them by name hash into instances. TextureRegister fills a slot and looks for a group with
 * the same texture hash; the instance made from both holds, per binding and state, an array of
 * renderer material handles. The parts may arrive in any order: the attach calls fill in links to
 * what is already there, and the detach calls undo them before records are freed. AppInit comes
 * first, as it sets the allocator; it also clears the renderer pointer, so code that calls the
 * renderer tests it.
 */
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "effects/Vraners/Vraner.h"
#include "foundation/core/ElfHash.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "platform/os/OSMemory.h"

cVranerMaterial VRANERS::mMaterials[VRANERS::kMaxMaterials];
u32 VRANERS::mMaterialActiveFlags[VRANERS::kActiveFlagWords];
u32 VRANERS::mMaterialIndexLast = 0;
u32 VRANERS::mDisabledFlag = 0;
Jx::Allocator::ITaggedAllocator* VRANERS::mpAllocator = nullptr;
iVraner* VRANERS::mpRenderer = nullptr;
cVraner* VRANERS::mpVraners = nullptr;
cVranerBindGroup* VRANERS::mpBindGroups = nullptr;

namespace
{

// The renderer's owner ids of a slot's two materials: a stable number per
// handle word (the slot table is host data, not console memory).
constexpr u32 kBaseMaterialId = 0x56520000u;
// The slot number is or-ed into the low 16 bits: slot 35 gives 0x56520023 for the base material
// and 0x56530023 for the pre-pass one.
constexpr u32 kPrePassMaterialId = 0x56530000u;

// The seed the next control starts from.
u32 s_NextControlSeed = 0x00054321u;

// Allocates and initialises count elements. A count of 0 gives null just like a failure, so
// callers handle 0 before they call.
template <class T> T* NewArray(u32 count, const char* tag)
{
    // Multiplied in 64 bits, so that a product too large for the 32-bit allocator size is refused
    // instead of wrapping to a small block.
    const u64 bytes = u64{sizeof(T)} * count;
    if (count == 0 || bytes > 0xFFFFFFFFu)
        return nullptr;
    T* array = static_cast<T*>(VRANERS::Alloc(static_cast<u32>(bytes), tag));
    if (array == nullptr)
        return nullptr;
    for (u32 i = 0; i < count; ++i)
    {
        new (&array[i]) T;
        array[i].Init();
    }
    return array;
}

// The allocator is told the block size, so count must be the number the array was allocated with.
// A null array is fine, because Free ignores it.
template <class T> void FreeArray(T* array, u32 count)
{
    VRANERS::Free(array, static_cast<u32>(sizeof(T)) * count);
}

// De-initialises and frees an array of records.
template <class T> void DeleteArray(T*& array, u32 count)
{
    if (array == nullptr)
        return;
    for (u32 i = 0; i < count; ++i)
        array[i].DeInit();
    FreeArray(array, count);
    // The count was passed by value, so resetting it is left to the caller.
    array = nullptr;
}

// Replaces an array by n fresh elements; false (and none) when n is more than
// the count holds or the memory cannot be had.
template <class T, class Count> bool ArrayAlloc(T*& array, Count& count, u32 n, const char* tag)
{
    // The old elements go first, so a failure leaves an empty array with count 0 and not the
    // previous contents.
    DeleteArray(array, count);
    count = 0;
    if (n == 0)
        return true;
    // The count field may be narrower than n: a one-byte count would take 255 elements and refuse
    // 256.
    if (n > std::numeric_limits<Count>::max())
        return false;
    array = NewArray<T>(n, tag);
    if (array == nullptr)
        return false;
    count = static_cast<Count>(n);
    return true;
}

// One more initialised element at the end; null when the count is full or the
// memory cannot be had.
template <class T, class Count> T* ArrayAdd(T*& array, Count& count)
{
    // The array is reallocated on each call and its elements move, so pointers to elements taken
    // earlier no longer hold.
    const u32 n = static_cast<u32>(count);
    if (count == std::numeric_limits<Count>::max())
        return nullptr;
    T* grown = static_cast<T*>(VRANERS::Alloc(static_cast<u32>(sizeof(T)) * (n + 1), "CT_ARRAY_ADD::"));
    if (grown == nullptr)
        return nullptr;
    // Elements move as raw bytes. The old ones are not de-initialised, since the copies now own
    // their waveforms and nested arrays.
    if (array != nullptr)
        std::memcpy(static_cast<void*>(grown), array, sizeof(T) * n);
    new (&grown[n]) T;
    grown[n].Init();
    FreeArray(array, n);
    array = grown;
    count = static_cast<Count>(n + 1);
    return &grown[n];
}

// Removes one element (de-initialised); the others keep their order.
template <class T, class Count> void ArrayRemove(T*& array, Count& count, const T* element)
{
    // The element must be an address inside the array; others are ignored. After a removal,
    // pointers to the remaining elements no longer hold, because they move to a smaller block.
    const u32 n = static_cast<u32>(count);
    if (array == nullptr || element < array || element >= array + n)
        return;
    const u32 at = static_cast<u32>(element - array);
    array[at].DeInit();
    T* shrunk = nullptr;
    if (n > 1)
    {
        shrunk = static_cast<T*>(VRANERS::Alloc(static_cast<u32>(sizeof(T)) * (n - 1), "CT_ARRAY_REMOVE::"));
        if (shrunk == nullptr)
        {
            // Kept in place as a fresh element rather than lost.
            array[at].Init();
            return;
        }
        // Copies the part before the gap and then the part after it: with 4 elements and at = 1,
        // one element goes to index 0, then two go from index 2 to index 1.
        std::memcpy(static_cast<void*>(shrunk), array, sizeof(T) * at);
        std::memcpy(static_cast<void*>(shrunk + at), array + at + 1, sizeof(T) * (n - at - 1));
    }
    FreeArray(array, n);
    // Null when the last element was removed, so an empty array has no block.
    array = shrunk;
    count = static_cast<Count>(n - 1);
}

cParticleWaveForm* NewWaveForm()
{
    void* block = VRANERS::Alloc(sizeof(cParticleWaveForm), "Vraner::WaveForm::");
    if (block == nullptr)
        return nullptr;
    cParticleWaveForm* w = new (block) cParticleWaveForm;
    w->Init();
    return w;
}

// Takes the pointer by reference and clears it, so a second removal does nothing.
void DeleteWaveForm(cParticleWaveForm*& waveForm)
{
    VRANERS::Free(waveForm, sizeof(cParticleWaveForm));
    waveForm = nullptr;
}

// A missing or unreachable name hashes to 0.
u32 Hash(u32 name)
{
    const char* text = VranerString(name);
    return text != nullptr ? ELFHASH::BuildHash(text, 0, 0) : 0;
}

bool IsActive(u32 slot)
{
    return (VRANERS::GetMaterialActiveFlag(static_cast<u16>(slot)));
}

// The console address of a handle word when it lies in console memory (the
// renderer's owner id of the material made for it).
u32 HandleId(const u32* word)
{
    return OSIsHostInConsoleMemory(word, sizeof(u32)) ? OSHostToConsole(word) : 0;
}

// The handle-array tables of an instance's control i follow its controls.
// Summed in 64 bits: a block that does not fit 32 bits is none.
u64 InstanceBlockSize(const cVranerBindGroup& group)
{
    u64 size = sizeof(cVranerInstance) + u64{sizeof(cVranerControl)} * group.mBindingCount;
    for (u32 i = 0; i < group.mBindingCount; ++i)
        size += u64{sizeof(u32*)} * group.mpBindings[i].mStateCount;
    return size;
}

} // namespace

// Names are stored as 32-bit console addresses. Only the first byte is checked to lie in console
// memory, so the text itself must end within it.
const char* VranerString(u32 address)
{
    return address != 0 && OSIsConsoleRange(address, 1) ? static_cast<const char*>(OSConsoleToHost(address))
                                                        : nullptr;
}

// Blocks are 16-byte aligned. Without an allocator, or for size 0, the result is null, which
// callers treat as a failed allocation.
void* VRANERS::Alloc(u32 aSize, const char* apTag)
{
    return mpAllocator != nullptr && aSize != 0 ? mpAllocator->Alloc(aSize, apTag, 0, 16, 0) : nullptr;
}

void VRANERS::Free(void* apBlock, u32 aSize)
{
    if (apBlock != nullptr && mpAllocator != nullptr)
        mpAllocator->Free(apBlock, aSize);
}

// ---- records

void cVranerUV::Init()
{
    mpWaveForm = nullptr;
    mMatrix.BuildIdentity();
    mBaseU = mBaseV = 0.0f;
    mSpeedU = mSpeedV = 1.0f;
    mQuantiseU = mQuantiseV = 0.0f;
    mType = TYPE_NONE;
}

void cVranerUV::DeInit()
{
    WaveFormRemove();
}

cParticleWaveForm* cVranerUV::WaveFormAdd()
{
    // An earlier waveform is freed first, so a UV holds at most one, and none if the allocation
    // fails.
    WaveFormRemove();
    mpWaveForm = NewWaveForm();
    return mpWaveForm;
}

void cVranerUV::WaveFormRemove()
{
    DeleteWaveForm(mpWaveForm);
}

void cVranerPass::Init()
{
    mRGBAVec0 = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    mRGBAVar = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    for (u32 j = 0; j < kMaxTextures; ++j)
        mpTextureNames[j] = mTextureHandles[j] = 0;
    mFlags = mBaseTextureFlags = 0;
    mDuration = 1.0f;
    mFadeInTime = mFadeOutTime = mLoopTime = mPauseTime = mAnimSpeed = 0.0f;
    for (cParticleWaveForm*& w : mpWaveForms)
        w = nullptr;
    mpUVs = nullptr;
    // Both colours start with 128 in each channel, so a pass built without colour lines gets a
    // variation of 0.
    mRGBA0.m_RGBA = mRGBA1.m_RGBA = 0x80808080u;
    mCullType = mShaderType = mTextureCount = mUVCount = 0;
    mRGBVrane = mAlphaVrane = mMipMapBiasVrane = mAlphaTestVrane = VRANE_NONE;
    mMaterialSettings = cVranerMaterialSettings();
}

void cVranerPass::DeInit()
{
    DeleteArray(mpUVs, mUVCount);
    mUVCount = 0;
    for (u32 i = 0; i < WAVEFORM_COUNT; ++i)
        WaveFormRemove(i);
    VRANERS::GetpVranerPassTokenTable()->MemberFree(this);
}

// Derives the float colours from the two byte colours and limits the texture count. It reads only
// source fields, so repeating it gives the same result. It must run before textures or materials
// are loaded, as VranerMaterialsLoad relies on the limited count.
void cVranerPass::Build()
{
    // The texture arrays hold 8: a text that asks for more gets 8.
    if (mTextureCount > kMaxTextures)
        mTextureCount = kMaxTextures;
    const cColour8 a = mRGBA0;
    const cColour8 b = mRGBA1;
    mRGBAVec0 = cVector(a.GetR(), a.GetG(), a.GetB(), a.GetA());
    // The variation is end minus start, taken in floats so that it can be negative: from 128 to
    // 255 is 127, from 128 to 0 is -128.
    mRGBAVar = cVector(static_cast<f32>(b.GetR()) - a.GetR(), static_cast<f32>(b.GetG()) - a.GetG(),
                       static_cast<f32>(b.GetB()) - a.GetB(), static_cast<f32>(b.GetA()) - a.GetA());
}

cParticleWaveForm* cVranerPass::WaveFormAdd(u32 target)
{
    // Targets index a fixed array, so one out of range yields null.
    if (target >= WAVEFORM_COUNT)
        return nullptr;
    WaveFormRemove(target);
    mpWaveForms[target] = NewWaveForm();
    return mpWaveForms[target];
}

void cVranerPass::WaveFormRemove(u32 target)
{
    if (target < WAVEFORM_COUNT)
        DeleteWaveForm(mpWaveForms[target]);
}

bool cVranerPass::UVsAlloc(u32 n)
{
    return ArrayAlloc(mpUVs, mUVCount, n, "Vraner::VranerUV::");
}

cVranerUV* cVranerPass::UVAdd()
{
    return ArrayAdd(mpUVs, mUVCount);
}

void cVranerPass::UVRemove(const cVranerUV* uv)
{
    ArrayRemove(mpUVs, mUVCount, uv);
}

void cVraner::Init()
{
    mVersion = kVersion;
    mpName = 0;
    mNameHash = 0;
    mPassCount = 0;
    mpPasses = nullptr;
    mpNext = nullptr;
    mpImage = nullptr;
}

void cVraner::DeInit()
{
    DeleteArray(mpPasses, mPassCount);
    mPassCount = 0;
    VRANERS::GetpVranerTokenTable()->MemberFree(this);
}

// Hashes the name used by VranerFind and by the states that refer to this material. Without a name
// the hash becomes 0.
void cVraner::Build()
{
    mNameHash = Hash(mpName);
}

// Sums the textures of the passes. This is also the length of each handle array made for the
// material, so passes and texture counts must not change while such arrays exist.
u32 cVraner::GetTextureCount() const
{
    u32 n = 0;
    for (u32 i = 0; mpPasses != nullptr && i < mPassCount; ++i)
        n += mpPasses[i].mTextureCount;
    return n;
}

cVranerPass* cVraner::PassAdd()
{
    return ArrayAdd(mpPasses, mPassCount);
}

void cVraner::PassRemove(const cVranerPass* pass)
{
    ArrayRemove(mpPasses, mPassCount, pass);
}

void cVranerState::Init()
{
    mpVranerName = 0;
    mpVraner = nullptr;
    mVranerHash = 0;
}

void cVranerState::DeInit()
{
    VRANERS::GetpVranerStateTokenTable()->MemberFree(this);
    Init();
}

// Without a name the stored hash is kept as it is, unlike in cVraner::Build, which would set it to
// 0.
void cVranerState::Build()
{
    if (mpVranerName != 0)
        mVranerHash = Hash(mpVranerName);
}

void cVranerBinding::Init()
{
    mFlags = 0;
    mCrossFadeTime = 0.0f;
    mpPruvoVarName = 0;
    mPruvoVarHash = 0;
    mStateCount = 0;
    mpStates = nullptr;
    mpAttachedBone = mpAttachedBoneParent = nullptr;
}

void cVranerBinding::DeInit()
{
    DeleteArray(mpStates, mStateCount);
    mStateCount = 0;
    VRANERS::GetpVranerBindingTokenTable()->MemberFree(this);
}

void cVranerBinding::Build()
{
    if (mpPruvoVarName != 0)
        mPruvoVarHash = Hash(mpPruvoVarName);
}

bool cVranerBinding::StatesAlloc(u32 n)
{
    return ArrayAlloc(mpStates, mStateCount, n, "Vraner::VranerState::");
}

cVranerState* cVranerBinding::StateAdd()
{
    return ArrayAdd(mpStates, mStateCount);
}

void cVranerBinding::StateRemove(const cVranerState* state)
{
    ArrayRemove(mpStates, mStateCount, state);
}

void cVranerBindGroup::Init()
{
    mVersion = kVersion;
    mpBaseTextureName = mpPruvoNodeName = 0;
    mBaseTextureHash = mPruvoNodeHash = 0;
    mFlags = 0;
    mBindingCount = 0;
    mpBindings = nullptr;
    mpInstanceTemplate = nullptr;
    mpInstances = nullptr;
    mpNext = nullptr;
    mpImage = nullptr;
}

void cVranerBindGroup::DeInit()
{
    DeleteArray(mpBindings, mBindingCount);
    mBindingCount = 0;
    VRANERS::GetpVranerBindGroupTokenTable()->MemberFree(this);
}

void cVranerBindGroup::Build()
{
    // As in the other bindings records, a hash is replaced only when there is a name to make it
    // from.
    if (mpBaseTextureName != 0)
        mBaseTextureHash = Hash(mpBaseTextureName);
    if (mpPruvoNodeName != 0)
        mPruvoNodeHash = Hash(mpPruvoNodeName);
    // Without a renderer the template stays as it was. With one, each call registers the group
    // again, so this is not a step to repeat freely.
    if (VRANERS::GetpRenderer() != nullptr)
        mpInstanceTemplate = VRANERS::GetpRenderer()->InstanceTemplateRegister(this);
}

bool cVranerBindGroup::BindingsAlloc(u32 n)
{
    return ArrayAlloc(mpBindings, mBindingCount, n, "Vraner::VranerBinding::");
}

// Controls of live instances point to their bindings and are laid out for the current count, so
// bindings are to be added or removed only while the group has no instances.
cVranerBinding* cVranerBindGroup::BindAdd()
{
    return ArrayAdd(mpBindings, mBindingCount);
}

void cVranerBindGroup::BindRemove(const cVranerBinding* binding)
{
    ArrayRemove(mpBindings, mBindingCount, binding);
}

void cVranerControl::Init()
{
    // Clears the whole control, including its binding and table pointers, so the caller sets those
    // afterwards.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    mSeed.mSeed = s_NextControlSeed;
    // Gives each control its own starting seed: 0x54321 for the first, then 0x5434C, and so on in
    // steps of 43.
    s_NextControlSeed += 43u;
}

// ---- slots

void VRANERS::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    // Sets the tables and lists to empty without releasing what they held, so it belongs before
    // the first registration.
    mpAllocator = allocator;
    mpRenderer = nullptr;
    mpVraners = nullptr;
    mpBindGroups = nullptr;
    std::memset(static_cast<void*>(mMaterials), 0, sizeof(mMaterials));
    std::memset(mMaterialActiveFlags, 0, sizeof(mMaterialActiveFlags));
    mMaterialIndexLast = 0;
    mDisabledFlag = 0;
}

void VRANERS::AppDeInit()
{
    // Only the flags are cleared. Slots then count as free, so TextureUnRegister returns at once
    // for them, while the lists and the allocator stay set.
    std::memset(mMaterialActiveFlags, 0, sizeof(mMaterialActiveFlags));
}

// The lowest free slot from the word the last search stopped at; 0 when none.
u16 VRANERS::TextureGetFree()
{
    // The remembered value is a word index, not a slot number; one beyond the table restarts at
    // word 0.
    u32 w = mMaterialIndexLast & 0xFFFFu;
    if (w >= kActiveFlagWords)
        w = 0;
    for (u32 n = 0; n < kActiveFlagWords; ++n)
    {
        const u32 word = mMaterialActiveFlags[w];
        if (word != 0xFFFFFFFFu)
        {
            mMaterialIndexLast = w;
            for (u32 b = 0; b < 32; ++b)
            {
                // Bit 3 of word 1 is slot 35. Slot 0 is passed over because 0 means "none"; if it
                // is the only free one in word 0, the search moves on to the next word.
                const u32 slot = 32 * w + b;
                if ((word & (1u << b)) == 0 && slot != 0)
                    return static_cast<u16>(slot);
            }
        }
        w = w + 1 < kActiveFlagWords ? w + 1 : 0;
    }
    return 0;
}

// Takes a new slot for each call, even for a name already registered, and returns 0 when there is
// no renderer, name or free slot.
u16 VRANERS::TextureRegister(const char* apTextureName, const char* apGroupName, long aLayer, long aType,
                             unsigned long aFlags, void* apInstanceID, float aMipMapBias, bool useContext,
                             const char* apShaderAsset)
{
    if (mpRenderer == nullptr || apTextureName == nullptr)
        return 0;
    const u32 hash = ELFHASH::BuildHash(apTextureName, 0, 0);
    const u16 slot = TextureGetFree();
    if (slot == 0)
        return 0;
    cVranerMaterial& m = mMaterials[slot];
    m = cVranerMaterial{};
    // Must be set before BindGroupFind below, which compares it with the groups' base texture
    // hashes.
    m.mTextureNameHash = hash;
    m.mpGroupName = apGroupName;
    m.mpInstanceID = apInstanceID;
    m.mFlags = static_cast<u32>(aFlags);
    m.mLayer = static_cast<s32>(aLayer);
    m.mType = static_cast<s32>(aType);
    m.mMipMapBias = aMipMapBias;
    m.mRefCount = 1;
    m.mBaseTextureHandle = mpRenderer->TextureRegister(apTextureName, nullptr, useContext);
    m.mBaseMaterialHandle =
        mpRenderer->MaterialRegister(m.mBaseTextureHandle, nullptr, apGroupName, m.mLayer, m.mType, 0,
                                     aMipMapBias, kBaseMaterialId | slot, apShaderAsset);
    // Bit 0 of the flags asks for a second material from the same texture, one layer lower and
    // with material flag 1.
    if ((m.mFlags & 1u) != 0)
    {
        m.mPrePassMaterialHandle =
            mpRenderer->MaterialRegister(m.mBaseTextureHandle, nullptr, apGroupName, m.mLayer - 1, m.mType, 1,
                                         aMipMapBias, kPrePassMaterialId | slot, nullptr);
    }
    SetMaterialActiveFlag(slot);
    cVranerBindGroup* group = BindGroupFind(slot);
    // The final false leaves the state materials without their post-registration;
    // TexturePostRegister does that later. A global group passes a null instance id here.
    m.mpVranerInstance = InstanceCreate(
        slot, group,
        group != nullptr && (group->mFlags & cVranerBindGroup::FLAG_GLOBAL) != 0 ? nullptr : m.mpInstanceID,
        false);
    return slot;
}

// Second step after TextureRegister: ties the state materials of the slot's instance to its base
// material. A slot without an instance has nothing to do.
void VRANERS::TexturePostRegister(u16 aSlot)
{
    cVranerMaterial* m = GetpMaterial(aSlot);
    if (mpRenderer == nullptr || m == nullptr || m->mpVranerInstance == nullptr)
        return;
    cVranerInstance* ins = m->mpVranerInstance;
    cVranerBindGroup* group = ins->mpBindGroup;
    if (group == nullptr || ins->mpControls == nullptr || group->mBindingCount == 0)
        return;
    for (u32 i = 0; i < group->mBindingCount; ++i)
    {
        const cVranerBinding& b = group->mpBindings[i];
        for (u32 k = 0; k < b.mStateCount; ++k)
        {
            u32* handles = ins->mpControls[i].mppMaterialHandles[k];
            // Null entries are states whose material is not attached yet; VranerAttach
            // post-registers those itself when it fills them.
            if (handles != nullptr)
                VranerMaterialsPostRegister(b.mpStates[k].mpVraner, handles, m->mBaseMaterialHandle);
        }
    }
}

void VRANERS::TextureUnRegister(u16 aSlot)
{
    if (aSlot == 0 || aSlot >= kMaxMaterials || !IsActive(aSlot))
        return;
    cVranerMaterial& m = mMaterials[aSlot];
    // The slot is released only with its last reference.
    if (--m.mRefCount > 0)
        return;
    // Lets the next search start at the word that now has a free bit: slot 70 gives word 2.
    mMaterialIndexLast = aSlot / 32u;
    ClearMaterialActiveFlag(aSlot);
    // The instance goes before the base material and texture, because its state materials were
    // made from them.
    InstanceDestroy(m.mpVranerInstance);
    m.mpVranerInstance = nullptr;
    if (mpRenderer != nullptr)
    {
        mpRenderer->MaterialUnRegister(m.mBaseMaterialHandle);
        if (m.mPrePassMaterialHandle != 0)
            mpRenderer->MaterialUnRegister(m.mPrePassMaterialHandle);
        mpRenderer->TextureUnRegister(m.mBaseTextureHandle);
    }
    // The handle getters do not look at the active flag, so zeroed handles are what makes a
    // released slot read as 0.
    m.mBaseMaterialHandle = m.mPrePassMaterialHandle = m.mBaseTextureHandle = 0;
}

u32 VRANERS::GetBaseMaterial(u16 aSlot)
{
    return aSlot < kMaxMaterials ? mMaterials[aSlot].mBaseMaterialHandle : 0;
}

u32 VRANERS::GetPrePassMaterial(u16 aSlot)
{
    return aSlot < kMaxMaterials ? mMaterials[aSlot].mPrePassMaterialHandle : 0;
}

u32 VRANERS::GetBaseTexture(u16 aSlot)
{
    return aSlot < kMaxMaterials ? mMaterials[aSlot].mBaseTextureHandle : 0;
}

s32 VRANERS::GetRefCount(u16 aSlot)
{
    return aSlot < kMaxMaterials && IsActive(aSlot) ? mMaterials[aSlot].mRefCount : 0;
}

// Checks only the range: an unused slot, and slot 0 too, gives a record and not null.
cVranerMaterial* VRANERS::GetpMaterial(u16 aSlot)
{
    return aSlot < kMaxMaterials ? &mMaterials[aSlot] : nullptr;
}

bool VRANERS::GetMaterialActiveFlag(u16 aSlot)
{
    // The upper bits choose the word and the low five the bit: slot 70 is bit 6 of word 2.
    return aSlot < kMaxMaterials && (mMaterialActiveFlags[aSlot >> 5] & (1u << (aSlot & 31))) != 0;
}

void VRANERS::SetMaterialActiveFlag(u16 aSlot)
{
    if (aSlot < kMaxMaterials)
        mMaterialActiveFlags[aSlot >> 5] |= 1u << (aSlot & 31);
}

void VRANERS::ClearMaterialActiveFlag(u16 aSlot)
{
    if (aSlot < kMaxMaterials)
        mMaterialActiveFlags[aSlot >> 5] &= ~(1u << (aSlot & 31));
}

u32 VRANERS::GetActiveCount()
{
    u32 n = 0;
    for (u32 word : mMaterialActiveFlags)
        n += static_cast<u32>(__builtin_popcount(word));
    return n;
}

// ---- animated materials

cVraner* VRANERS::VranerCreate(u32 aPassCount)
{
    void* block = Alloc(sizeof(cVraner), "Vraner::Vraner::");
    if (block == nullptr)
        return nullptr;
    cVraner* v = new (block) cVraner;
    v->Init();
    if (aPassCount != 0)
    {
        v->mpPasses = NewArray<cVranerPass>(aPassCount, "Vraner::VranerPass::");
        if (v->mpPasses == nullptr)
        {
            // The passes were never made and the record owns nothing yet, so its block is freed
            // directly.
            Free(v, sizeof(cVraner));
            return nullptr;
        }
        v->mPassCount = aPassCount;
    }
    return v;
}

void VRANERS::VranerDestroy(cVraner* apVraner)
{
    if (apVraner == nullptr)
        return;
    // Detaching comes first, as it needs the passes to find out how many materials and textures to
    // release.
    VranerDetach(apVraner);
    apVraner->DeInit();
    Free(apVraner, sizeof(cVraner));
}

void VRANERS::VranerAttach(cVraner* apVraner)
{
    if (apVraner == nullptr)
        return;
    // New materials go to the front, so VranerFind returns the one attached last when several
    // share a name hash.
    apVraner->mpNext = mpVraners;
    mpVraners = apVraner;
    // Must come before the materials are made, since they take the texture handles stored in the
    // passes.
    VranerTexturesLoad(apVraner);
    for (cVranerBindGroup* g = mpBindGroups; g != nullptr; g = g->mpNext)
    {
        for (u32 i = 0; i < g->mBindingCount; ++i)
        {
            cVranerBinding& b = g->mpBindings[i];
            for (u32 k = 0; k < b.mStateCount; ++k)
            {
                cVranerState& s = b.mpStates[k];
                // Only states still without a material are filled, so one already linked keeps its
                // link.
                if (s.mpVraner != nullptr || s.mVranerHash != apVraner->mNameHash)
                    continue;
                s.mpVraner = apVraner;
                // Instances made earlier got a null entry for this state. Their handles are made
                // now, each with the layer, type and base texture of its own slot.
                for (cVranerInstance* ins = g->mpInstances; ins != nullptr; ins = ins->mpNext)
                {
                    cVranerMaterial& m = *ins->mpMaterial;
                    u32*& entry = ins->mpControls[i].mppMaterialHandles[k];
                    entry = VranerMaterialsLoad(apVraner, m.mpGroupName, m.mLayer, m.mType, m.mFlags,
                                                m.mBaseTextureHandle, m.mMipMapBias);
                    VranerMaterialsPostRegister(apVraner, entry, m.mBaseMaterialHandle);
                }
            }
        }
    }
}

void VRANERS::VranerDetach(cVraner* apVraner)
{
    if (apVraner == nullptr)
        return;
    for (cVranerBindGroup* g = mpBindGroups; g != nullptr; g = g->mpNext)
    {
        for (u32 i = 0; i < g->mBindingCount; ++i)
        {
            cVranerBinding& b = g->mpBindings[i];
            for (u32 k = 0; k < b.mStateCount; ++k)
            {
                cVranerState& s = b.mpStates[k];
                if (s.mpVraner != apVraner)
                    continue;
                // Handle arrays are released while the state still points to the material, because
                // their length is taken from it.
                for (cVranerInstance* ins = g->mpInstances; ins != nullptr; ins = ins->mpNext)
                {
                    u32*& entry = ins->mpControls[i].mppMaterialHandles[k];
                    VranerMaterialsUnLoad(apVraner, entry);
                    entry = nullptr;
                }
                s.mpVraner = nullptr;
            }
        }
    }
    // After the loop above no instance has materials from these textures, so the textures can go.
    VranerTexturesUnLoad(apVraner);
    // Walks the links themselves and not the nodes, so the head needs no case of its own. A
    // material that was never attached is simply not found.
    for (cVraner** at = &mpVraners; *at != nullptr; at = &(*at)->mpNext)
    {
        if (*at == apVraner)
        {
            *at = apVraner->mpNext;
            break;
        }
    }
    apVraner->mpNext = nullptr;
}

cVraner* VRANERS::VranerFind(u32 aNameHash)
{
    for (cVraner* v = mpVraners; v != nullptr; v = v->mpNext)
        if (v->mNameHash == aNameHash)
            return v;
    return nullptr;
}

void VRANERS::VranerTexturesLoad(cVraner* apVraner)
{
    for (u32 p = 0; apVraner->mpPasses != nullptr && p < apVraner->mPassCount; ++p)
    {
        cVranerPass& pass = apVraner->mpPasses[p];
        for (u32 j = 0; j < pass.mTextureCount && j < cVranerPass::kMaxTextures; ++j)
        {
            // Bit j set means that texture j is the base texture of whichever slot uses the
            // material, so the pass keeps no handle of its own and VranerMaterialsLoad puts in the
            // slot's.
            if ((pass.mBaseTextureFlags & (1u << j)) != 0)
                pass.mTextureHandles[j] = 0;
            else if (mpRenderer != nullptr)
                pass.mTextureHandles[j] = mpRenderer->TextureRegister(VranerString(pass.mpTextureNames[j]),
                                                                      &pass.mMaterialSettings, false);
        }
    }
}

void VRANERS::VranerTexturesUnLoad(cVraner* apVraner)
{
    for (u32 p = 0; apVraner->mpPasses != nullptr && p < apVraner->mPassCount; ++p)
    {
        cVranerPass& pass = apVraner->mpPasses[p];
        for (u32 j = 0; j < pass.mTextureCount && j < cVranerPass::kMaxTextures; ++j)
        {
            // Mirrors the load: base texture entries were not registered here and are not released
            // here.
            if ((pass.mBaseTextureFlags & (1u << j)) == 0 && mpRenderer != nullptr)
                mpRenderer->TextureUnRegister(pass.mTextureHandles[j]);
            pass.mTextureHandles[j] = 0;
        }
    }
}

// Makes one renderer material per texture and returns their handles in one block, pass after pass.
// With passes of 2 and 3 textures it holds 5 handles, and the second pass starts at index 2. The
// caller owns the block and gives it back to VranerMaterialsUnLoad. Null means no textures, no
// renderer or no memory.
u32* VRANERS::VranerMaterialsLoad(cVraner* apVraner, const char* apGroupName, s32 aLayer, s32 aType, u32,
                                  u32 aBaseTexture, f32 aMipMapBias)
{
    const u32 count = apVraner != nullptr ? apVraner->GetTextureCount() : 0;
    if (count == 0 || mpRenderer == nullptr)
        return nullptr;
    u32* handles = static_cast<u32*>(TarskSmallAlloc::AlignedAlloc(count * sizeof(u32), 4));
    if (handles == nullptr)
        return nullptr;
    u32 at = 0;
    for (u32 p = 0; p < apVraner->mPassCount; ++p)
    {
        cVranerPass& pass = apVraner->mpPasses[p];
        const u32 flags = (pass.mFlags & cVranerPass::FLAG_INTERFRAMEBLEND) != 0 ? 0x2u : 0u;
        for (u32 j = 0; j < pass.mTextureCount; ++j, ++at)
        {
            const u32 texture =
                (pass.mBaseTextureFlags & (1u << j)) != 0 ? aBaseTexture : pass.mTextureHandles[j];
            // The renderer receives this word's address as owner id, so the word holds 0 and not
            // leftover memory during the call.
            handles[at] = 0;
            handles[at] =
                mpRenderer->MaterialRegister(texture, &pass.mMaterialSettings, apGroupName, aLayer, aType,
                                             flags, aMipMapBias, HandleId(&handles[at]), nullptr);
        }
    }
    return handles;
}

void VRANERS::VranerMaterialsPostRegister(cVraner* apVraner, u32* apHandles, u32& aBaseMaterial)
{
    if (apVraner == nullptr || apHandles == nullptr || apVraner->mpPasses == nullptr || mpRenderer == nullptr)
        return;
    u32 at = 0;
    for (u32 p = 0; p < apVraner->mPassCount; ++p)
    {
        const cVranerPass& pass = apVraner->mpPasses[p];
        if (pass.mMaterialSettings.mBlendMode != cVranerMaterialSettings::BLENDMODE_COPYALPHA)
            for (u32 j = 0; j < pass.mTextureCount; ++j)
                mpRenderer->MaterialPostRegister(aBaseMaterial, apHandles[at + j], pass.mShaderType);
        // Advances for skipped copy-alpha passes too, since their handles also take up room in the
        // array.
        at += pass.mTextureCount;
    }
}

void VRANERS::VranerMaterialsUnLoad(cVraner* apVraner, u32* apHandles)
{
    if (apVraner == nullptr || apHandles == nullptr)
        return;
    // Must equal the count at load time, or handles would be missed or read past the block's end.
    const u32 count = apVraner->GetTextureCount();
    for (u32 i = 0; i < count; ++i)
    {
        if (mpRenderer != nullptr)
            mpRenderer->MaterialUnRegister(apHandles[i]);
        apHandles[i] = 0;
    }
    TarskSmallAlloc::AlignedDeAlloc(apHandles);
}

// ---- binding groups

cVranerBindGroup* VRANERS::BindGroupCreate()
{
    void* block = Alloc(sizeof(cVranerBindGroup), "Vraner::BindGroup::");
    if (block == nullptr)
        return nullptr;
    cVranerBindGroup* g = new (block) cVranerBindGroup;
    g->Init();
    return g;
}

void VRANERS::BindGroupDestroy(cVranerBindGroup* apGroup)
{
    if (apGroup == nullptr)
        return;
    // The order matters: detaching destroys the instances, which read the bindings, then the
    // template is given back, and only then are the bindings freed.
    BindGroupDetach(apGroup);
    if (mpRenderer != nullptr)
    {
        mpRenderer->InstanceTemplateUnRegister(apGroup->mpInstanceTemplate);
        apGroup->mpInstanceTemplate = nullptr;
    }
    apGroup->DeInit();
    Free(apGroup, sizeof(cVranerBindGroup));
}

void VRANERS::BindGroupAttach(cVranerBindGroup* apGroup)
{
    if (apGroup == nullptr)
        return;
    // Links the states to materials already attached, before instances are made, because
    // InstanceCreate reads these links. A state without a match stays null until VranerAttach
    // finds it.
    for (u32 i = 0; i < apGroup->mBindingCount; ++i)
    {
        cVranerBinding& b = apGroup->mpBindings[i];
        for (u32 k = 0; k < b.mStateCount; ++k)
            b.mpStates[k].mpVraner = VranerFind(b.mpStates[k].mVranerHash);
    }
    for (u32 slot = 0; slot < kMaxMaterials; ++slot)
    {
        cVranerMaterial& m = mMaterials[slot];
        // Slots that already have an instance keep it, even if its group has the same texture
        // hash.
        if (!IsActive(slot) || m.mpVranerInstance != nullptr ||
            m.mTextureNameHash != apGroup->mBaseTextureHash)
            continue;
        // These slots were registered earlier, so their base materials exist and the state
        // materials are post-registered at once.
        m.mpVranerInstance = InstanceCreate(
            static_cast<u16>(slot), apGroup,
            (apGroup->mFlags & cVranerBindGroup::FLAG_GLOBAL) != 0 ? nullptr : m.mpInstanceID, true);
    }
    apGroup->mpNext = mpBindGroups;
    mpBindGroups = apGroup;
}

void VRANERS::BindGroupDetach(cVranerBindGroup* apGroup)
{
    if (apGroup == nullptr)
        return;
    for (u32 slot = 0; slot < kMaxMaterials; ++slot)
    {
        cVranerMaterial& m = mMaterials[slot];
        // Slots own their instances, so the slot's pointer is cleared along with the instance.
        if (IsActive(slot) && m.mpVranerInstance != nullptr && m.mpVranerInstance->mpBindGroup == apGroup)
        {
            InstanceDestroy(m.mpVranerInstance);
            m.mpVranerInstance = nullptr;
        }
    }
    for (cVranerBindGroup** at = &mpBindGroups; *at != nullptr; at = &(*at)->mpNext)
    {
        if (*at == apGroup)
        {
            *at = apGroup->mpNext;
            break;
        }
    }
    apGroup->mpNext = nullptr;
}

cVranerBindGroup* VRANERS::BindGroupFind(u16 aSlot)
{
    const cVranerMaterial* m = GetpMaterial(aSlot);
    for (cVranerBindGroup* g = mpBindGroups; m != nullptr && g != nullptr; g = g->mpNext)
        if (g->mBaseTextureHash == m->mTextureNameHash)
            return g;
    return nullptr;
}

// ---- instances

namespace
{

// A reader of a variable named base + suffix; null when the name does not fit.
void* SuffixReader(iVraner* renderer, void* instance, const char* base, const char* suffix)
{
    char name[256];
    // snprintf returns the length without the end mark, so 255 characters still fit and 256 do
    // not. A null base leaves the suffix alone as the name.
    const int n = std::snprintf(name, sizeof(name), "%s%s", base != nullptr ? base : "", suffix);
    return n > 0 && static_cast<u32>(n) < sizeof(name) ? renderer->InstanceRegister(instance, name, "U32")
                                                       : nullptr;
}

} // namespace

// Builds the instance in a single block: the instance, one control per binding, then the handle
// tables of the controls. Two bindings with 3 and 1 states need two controls and 4 table entries;
// the first control gets entries 0 to 2, the second entry 3. Returns null for slot 0, no group or
// no memory.
cVranerInstance* VRANERS::InstanceCreate(u16 aSlot, cVranerBindGroup* apGroup, void* apInstanceID,
                                         bool aPostRegister)
{
    cVranerMaterial* m = aSlot != 0 ? GetpMaterial(aSlot) : nullptr;
    if (m == nullptr || apGroup == nullptr)
        return nullptr;
    const u64 wanted = InstanceBlockSize(*apGroup);
    if (wanted > 0xFFFFFFFFu)
        return nullptr;
    const u32 size = static_cast<u32>(wanted);
    u8* block = static_cast<u8*>(Alloc(size, "Vraner::VranerInstance::"));
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, size);
    cVranerInstance* ins = new (block) cVranerInstance;
    ins->mpMaterial = m;
    ins->mpBindGroup = apGroup;
    ins->mpControls = apGroup->mBindingCount != 0
                          ? reinterpret_cast<cVranerControl*>(block + sizeof(cVranerInstance))
                          : nullptr;
    ins->mpNext = nullptr;
    // Kept because InstanceDestroy must tell the allocator the size, which depends on the bindings
    // and states at this moment.
    ins->mBlockSize = size;
    u32** table = reinterpret_cast<u32**>(block + sizeof(cVranerInstance) +
                                          sizeof(cVranerControl) * apGroup->mBindingCount);
    const char* node = apGroup->GetpPruvoNodeName();
    for (u32 i = 0; i < apGroup->mBindingCount; ++i)
    {
        cVranerBinding& b = apGroup->mpBindings[i];
        cVranerControl& c = *new (&ins->mpControls[i]) cVranerControl;
        c.Init();
        c.mpBinding = &b;
        c.mppMaterialHandles = table;
        for (u32 k = 0; k < b.mStateCount; ++k)
        {
            cVraner* v = b.mpStates[k].mpVraner;
            // Null for a state without a material; the entry stays in the table for VranerAttach
            // to fill.
            table[k] = VranerMaterialsLoad(v, m->mpGroupName, m->mLayer, m->mType, m->mFlags,
                                           m->mBaseTextureHandle, m->mMipMapBias);
            if (aPostRegister)
                VranerMaterialsPostRegister(v, table[k], m->mBaseMaterialHandle);
        }
        // Moves to the next control's share even without a renderer, so it must stand before the
        // continue.
        table += b.mStateCount;
        if (mpRenderer == nullptr)
            continue;
        const char* var = b.GetpPruvoVarName();
        // A null id, as for a global group, falls back to the slot's own instance id for this
        // reader.
        c.mpInstanceHandle = mpRenderer->InstanceRegister(
            apInstanceID != nullptr ? apInstanceID : m->mpInstanceID, var, "U32");
        c.mpLocatorHandle = mpRenderer->LocatorRegister(m->mpInstanceID, apGroup, &b);
        c.mpUVMatrixHandle = mpRenderer->UVMatrixRegister(m->mpInstanceID, apGroup, &b);
        c.mpRGBHandle = SuffixReader(mpRenderer, m->mpInstanceID, var, "RGBATint");
        c.mpUseRGBHandle = SuffixReader(mpRenderer, m->mpInstanceID, var, "UseRGBATint");
        // Node names containing "bone" also get matrix readers. "bone_a;bone_b" gives bone
        // "bone_a" and parent "bone_b"; without a ";" or with nothing after it, the default parent
        // name is used.
        if (node != nullptr && std::strstr(node, "bone") != nullptr)
        {
            // Names longer than the work buffer are cut to it.
            char bone[256];
            std::snprintf(bone, sizeof(bone), "%s", node);
            char* split = std::strchr(bone, ';');
            const char* parent = "BONESTACK.bones.";
            if (split != nullptr)
            {
                *split = 0;
                if (split[1] != 0)
                    parent = split + 1;
            }
            c.mpAttachedBone = mpRenderer->InstanceRegister(apInstanceID, bone, "cMatrix");
            c.mpAttachedBoneParent = mpRenderer->InstanceRegister(apInstanceID, parent, "cMatrix");
        }
    }
    // Linked in only when complete, since VranerAttach and VranerDetach walk this list and use the
    // controls.
    ins->mpNext = apGroup->mpInstances;
    apGroup->mpInstances = ins;
    return ins;
}

// Releases the handle arrays and readers, unlinks the instance from its group and frees the block.
// The group's bindings and states must still be those it was created with, as they give the loop
// bounds. The slot's pointer is left to the caller.
void VRANERS::InstanceDestroy(cVranerInstance* apInstance)
{
    if (apInstance == nullptr)
        return;
    cVranerBindGroup* g = apInstance->mpBindGroup;
    for (u32 i = 0; g != nullptr && apInstance->mpControls != nullptr && i < g->mBindingCount; ++i)
    {
        cVranerControl& c = apInstance->mpControls[i];
        const cVranerBinding& b = g->mpBindings[i];
        for (u32 k = 0; c.mppMaterialHandles != nullptr && k < b.mStateCount; ++k)
        {
            // Each state must still point to the material its handles were made from; VranerDetach
            // keeps to this by clearing the entry before the link.
            VranerMaterialsUnLoad(b.mpStates[k].mpVraner, c.mppMaterialHandles[k]);
            c.mppMaterialHandles[k] = nullptr;
        }
        // The table itself lies inside the instance's block, so it is only forgotten here and goes
        // with the block.
        c.mppMaterialHandles = nullptr;
        if (mpRenderer != nullptr)
        {
            for (void** reader : {&c.mpInstanceHandle, &c.mpRGBHandle, &c.mpUseRGBHandle, &c.mpAttachedBone,
                                  &c.mpAttachedBoneParent})
                mpRenderer->InstanceUnRegister(*reader);
            mpRenderer->LocatorUnRegister(c.mpLocatorHandle);
            mpRenderer->UVMatrixUnRegister(c.mpUVMatrixHandle);
        }
        c.mpInstanceHandle = c.mpRGBHandle = c.mpUseRGBHandle = c.mpAttachedBone = c.mpAttachedBoneParent =
            nullptr;
        c.mpLocatorHandle = c.mpUVMatrixHandle = nullptr;
    }
    // With no group there is no list to leave, and only the block is freed.
    for (cVranerInstance** at = g != nullptr ? &g->mpInstances : nullptr; at != nullptr && *at != nullptr;
         at = &(*at)->mpNext)
    {
        if (*at == apInstance)
        {
            *at = apInstance->mpNext;
            break;
        }
    }
    apInstance->mpBindGroup = nullptr;
    Free(apInstance, apInstance->mBlockSize);
}
