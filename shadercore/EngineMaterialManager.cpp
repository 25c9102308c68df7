/*
 * Hands out materials by 16-bit handle from a fixed table and links each into a match bucket and,
 * depending on its sort type, a layer chain and a chain of its stage 0 texture. A material is
 * registered with defaults, changed through the setters, and may then be folded into an equal one
 * by Reduce_Material. Dropping the last reference takes it out of its match bucket; GarbageCollect
 * later unlinks the chains and gives the handle back. The tables exist only between Init and
 * Close, and the heads of the texture chains belong to the texture source.
 */
#include "shadercore/EngineMaterialManager.h"

#include <cstring>
#include <new>

#include "shadercore/EngineTextureManager.h"
#include "shadercore/PlatformTrace.h"

EngineMaterial* EngineMaterialManager::Materials = nullptr;
EngineMaterial** EngineMaterialManager::MaterialList = nullptr;
EngineMaterial** EngineMaterialManager::pMaterialList = nullptr;
// A stack of free handles: the entries from MaterialListIndex up are free. Registering takes the
// entry at the index and raises it; collecting lowers the index and writes the handle there.
s16* EngineMaterialManager::MaterialFreeList = nullptr;
s32 EngineMaterialManager::MaterialListIndex = 0;
s32 EngineMaterialManager::MaterialList_HWM = 0;
s32 EngineMaterialManager::NumMaterialsRegistered = 0;
// Starts as zeros, and 0 is a valid handle; _Clean must set the heads to -1 before the first
// registration, which Init does through Clean.
s16 EngineMaterialManager::LayerHead[kNumLayers] = {};
s16* EngineMaterialManager::MaterialList_NextInLayer = nullptr;
s16* EngineMaterialManager::MaterialList_PrevInLayer = nullptr;
s32 EngineMaterialManager::LayerMaterialCount[kNumLayers] = {};
s16* EngineMaterialManager::MaterialList_NextUseOfTex = nullptr;
s16* EngineMaterialManager::MaterialList_PrevUseOfTex = nullptr;
EngineMaterial* EngineMaterialManager::MatchHashTable[kMatchBuckets] = {};
s16 EngineMaterialManager::MaterialGarbageCollectHead = -1;
s16* EngineMaterialManager::MaterialGarbageCollectNext = nullptr;
short EngineMaterialManager::INVALID_MATERIAL_HANDLE = -1;
short EngineMaterialManager::COPYBLIT_MATERIAL_HANDLE = -1;
const u32* EngineMaterialManager::ColorTable = nullptr;
u32 EngineMaterialManager::ColorTableSize = 0;
f32 EngineMaterialManager::GlobalMipmapBias = 0.0f;
f32 EngineMaterialManager::GlobalQBias = 0.0f;
Jx::Allocator::ITaggedAllocator* EngineMaterialManager::Mem = nullptr;
bool EngineMaterialManager::init = false;
u32 EngineMaterialManager::gMaterialsReduced = 0;
u32 EngineMaterialManager::mismatch_rstate = 0;
u32 EngineMaterialManager::mismatch_texlist = 0;
u32 EngineMaterialManager::mismatch_zbias = 0;
u32 EngineMaterialManager::gBadHandleCalls = 0;

// Indexed by eBlendMode: SetAlphaMode and Construct copy the entry of the mode into the material,
// so entry 4 gives 0x00FFFFFF.
const u32 EngineMaterialManager::alphamode_framemask_default[BLENDMODE_NUM_MODES] = {
    0,          0, 0,          0xFF000000, 0x00FFFFFF, 0, 0xFF000000, 0, 0,          0xFF000000,
    0xFF000000, 0, 0xFF000000, 0xFF000000, 0xFF000000, 0, 0xFF000000, 0, 0xFF000000, 0,
    0xFF000000, 0, 0xFF000000, 0xFFFFFFFF, 0,          0, 0,          0, 0,
};

namespace
{
using EMM = EngineMaterialManager;

// The texture records' view a test installed; null: the texture manager's.
IEngineMaterialTextureSource* s_pTextures = nullptr;

// Resolved anew at each call, so a source installed later takes effect at once, also for materials
// registered before.
IEngineMaterialTextureSource& Source()
{
    return s_pTextures != nullptr ? *s_pTextures : *EngineTextureManager::GetMaterialView();
}

constexpr u32 kAllStages = EngineMaterial::kStages;

// Tells only that the handle may index the tables; the entry in MaterialList can still be null.
// The init test comes first because the tables are null outside Init and Close.
bool InTable(short h)
{
    return EMM::init && h >= 0 && h < EMM::kMaxMaterials;
}

// The registered material of a setter's handle, or null (traced and counted).
// quirk: handle 0, the invalid material that a failed registration answers, is
// registered and so stays writable; a caller that sets up a failed material
// changes the shared placeholder.
EngineMaterial* Target(short h, const char* what)
{
    EngineMaterial* m = InTable(h) ? EMM::MaterialList[h] : nullptr;
    if (m == nullptr)
    {
        ++EMM::gBadHandleCalls;
        PlatformTrace("EngineMaterialManager::%s - material %d is not registered; ignored\n", what,
                      static_cast<int>(h));
    }
    return m;
}

EngineMaterialTextureDescriptor* Stage(short h, u32 stage, const char* what)
{
    EngineMaterial* m = Target(h, what);
    // A bad handle has been counted and traced by Target; a stage out of range answers null
    // silently.
    if (m == nullptr || stage >= kAllStages)
    {
        return nullptr;
    }
    return &m->texture_list[stage];
}

// The texture's id and mip setting are copied into the descriptor, so the material keeps what the
// source answered at this moment.
void SetStageTexture(EngineMaterialTextureDescriptor& d, u32 tex)
{
    d.tex_handle = tex;
    d.texture_id = Source().GetTextureId(tex);
    d.SetNoMipMapLevels(Source().GetNoMipMapLevels(tex));
}

// The EngineMaterial constructor: the defaults of a new material.
void Construct(EngineMaterial& m, short handle, u32 tex, u32 layer)
{
    // These three values outlive the wipe below, so a reused record passes them on to its next
    // material; in a record never used before they are 0 from Init.
    const u32 prim = m.rstate.prim();
    const u32 reserved2 = m.rstate.reserved2();
    const u8 rendered = m.rendered;
    // Wiping the whole record also gives the padding a fixed value, which matters because
    // MaterialMatch compares raw bytes.
    std::memset(&m, 0, sizeof(m));
    m.EngineMaterialSentinel = EngineMaterial::kSentinel;
    m.material_id = handle;
    m.layer = static_cast<u8>(layer);
    m.rendered = rendered;
    m.texturesUsedMask = 1;
    m.sort_type = 2;
    m.pixel_shader_handle = 1;
    // Stages not in use all get the same none texture, so they compare equal between two materials
    // that never set them.
    const u32 none = Source().GetBuiltInHandle(IEngineMaterialTextureSource::kNoneTexture);
    for (u32 s = 0; s < kAllStages; ++s)
    {
        EngineMaterialTextureDescriptor& d = m.texture_list[s];
        SetStageTexture(d, s == 0 ? tex : none);
        d.SetTextureMode(5);
        d.SetPalIndex(0);
        d.SetNotWrapping(true, true);
        d.mipmapbias = 0.0f;
    }
    RENDERSTATE_BUNDLE& r = m.rstate;
    r.set_prim(prim);
    r.set_gouraud_enable(1);
    r.set_texturing_enabled(1);
    r.set_alphablend_enable(1);
    r.set_alpha_mode(BLENDMODE_SRCALPHA);
    r.set_alphatest_method(5);
    r.set_alphatest_value(96);
    r.set_destalphatest_mode(1);
    r.set_zdepthtest_enable(1);
    r.set_zdepthtest_method(ZDEPTHTEST_GEQUAL);
    r.set_zwrite_enable(1);
    r.set_ColourClamp(1);
    r.set_reserved2(reserved2);
    r.set_tcc(1);
    r.set_frame_mask(EMM::alphamode_framemask_default[BLENDMODE_SRCALPHA]);
}

// The low byte of the stage 0 texture id: id 0x1234 goes to bucket 0x34. Equal materials have
// equal ids and so share a bucket, which is why Reduce_Material searches only one. The id must not
// change while the material is linked, or MatchRemove would look at the wrong head.
u32 Bucket(const EngineMaterial& m)
{
    return m.texture_list[0].texture_id & 0xFFu;
}

void MatchRemove(EngineMaterial* m)
{
    EngineMaterial*& head = EMM::MatchHashTable[Bucket(*m)];
    // A material without a predecessor is either the head or not linked; the head is moved only in
    // the first case, so removing an unlinked one does no harm.
    if (m->mMatchingHashPrev != nullptr)
    {
        m->mMatchingHashPrev->mMatchingHashNext = m->mMatchingHashNext;
    }
    else if (head == m)
    {
        head = m->mMatchingHashNext;
    }
    if (m->mMatchingHashNext != nullptr)
    {
        m->mMatchingHashNext->mMatchingHashPrev = m->mMatchingHashPrev;
    }
    m->mMatchingHashPrev = m->mMatchingHashNext = nullptr;
}

// The chains are doubly linked through arrays indexed by handle, with -1 as the end. Pushing 5 on
// a chain headed by 3 gives next[5] = 3, prev[3] = 5 and head 5.
void ChainPush(s16& head, s16* next, s16* prev, s16 h)
{
    next[h] = head;
    prev[h] = -1;
    if (head >= 0)
    {
        prev[head] = h;
    }
    head = h;
}

// Taking 5 out of the chain 7, 5, 3 gives next[7] = 3 and prev[3] = 7. The entries of h are reset
// last, as the steps before still read them.
void ChainUnlink(s16& head, s16* next, s16* prev, s16 h)
{
    if (head == h)
    {
        head = next[h];
    }
    if (prev[h] >= 0)
    {
        next[prev[h]] = next[h];
    }
    if (next[h] >= 0)
    {
        prev[next[h]] = prev[h];
    }
    next[h] = prev[h] = -1;
}

// Points at the head stored with the stage 0 texture, so a push or unlink writes into the source's
// data. Null means there is no chain to keep, and callers must test for it.
s16* TextureHead(const EngineMaterial& m)
{
    return Source().FirstMatUsesTexture(m.texture_list[0].tex_handle);
}

template <typename T> void FreeArray(T*& p)
{
    delete[] p;
    p = nullptr;
}
} // namespace

// Install a source before materials are registered: the heads of the texture chains live in it,
// and after a swap unlinking would work on other heads. Null goes back to the texture manager's
// view.
void EngineMaterialManager::SetTextureSource(IEngineMaterialTextureSource* source)
{
    s_pTextures = source;
}

IEngineMaterialTextureSource& EngineMaterialManager::GetTextureSource()
{
    return Source();
}

void EngineMaterialManager::Init(Jx::Allocator::ITaggedAllocator* _mem)
{
    if (init)
    {
        PlatformTrace("EngineMaterialManager::Init() called when already initialised!\n");
        return;
    }
    Materials = new EngineMaterial[kTableSize];
    MaterialList = new EngineMaterial*[kTableSize];
    MaterialList_PrevInLayer = new s16[kTableSize];
    MaterialList_NextInLayer = new s16[kTableSize];
    MaterialList_NextUseOfTex = new s16[kTableSize];
    MaterialList_PrevUseOfTex = new s16[kTableSize];
    MaterialFreeList = new s16[kTableSize];
    MaterialGarbageCollectNext = new s16[kTableSize];
    // Zeroes the records because Construct reads a few old fields before it wipes the rest.
    std::memset(static_cast<void*>(Materials), 0, sizeof(EngineMaterial) * kTableSize);
    for (s32 i = 0; i < kTableSize; ++i)
    {
        MaterialList[i] = nullptr;
        // Entries from kMaxMaterials up are -1 and are never handed out, as registering stops at
        // that limit.
        MaterialFreeList[i] = static_cast<s16>(i < kMaxMaterials ? i : -1);
        MaterialList_PrevInLayer[i] = MaterialList_NextInLayer[i] = -1;
        MaterialList_NextUseOfTex[i] = MaterialList_PrevUseOfTex[i] = -1;
        MaterialGarbageCollectNext[i] = -1;
    }
    for (EngineMaterial*& b : MatchHashTable)
    {
        b = nullptr;
    }
    MaterialGarbageCollectHead = -1;
    pMaterialList = MaterialList;
    // The allocator is only noted here; the tables above come from new[] and Close releases them
    // with delete[].
    Mem = _mem;
    // Must be set before Clean, since _Clean and _Register_Material do nothing while it is false.
    init = true;
    Clean();
}

void EngineMaterialManager::_Clean()
{
    if (!init)
    {
        return;
    }
    for (s32 h = 0; h < kMaxMaterials; ++h)
    {
        EngineMaterial* m = MaterialList[h];
        if (m == nullptr)
        {
            continue;
        }
        // The texture's head can be reached only through the material, so it is reset before the
        // table entry is cleared. Setting the head to -1 drops the whole chain at once, and
        // materials that share a texture just repeat it.
        if (m->sort_type != 1)
        {
            if (s16* head = TextureHead(*m))
            {
                *head = -1;
            }
        }
        MaterialList_PrevInLayer[h] = MaterialList_NextInLayer[h] = -1;
        MaterialList_NextUseOfTex[h] = MaterialList_PrevUseOfTex[h] = -1;
        MaterialList[h] = nullptr;
    }
    for (s32 i = 0; i < kMaxMaterials; ++i)
    {
        // Refills the stack in rising order, so the next registrations get 0, 1, 2 and so on.
        MaterialFreeList[i] = static_cast<s16>(i);
    }
    for (s32 l = 0; l < kNumLayers; ++l)
    {
        LayerHead[l] = -1;
        LayerMaterialCount[l] = 0;
    }
    NumMaterialsRegistered = 0;
    MaterialListIndex = 0;
    MaterialList_HWM = 0;
    // Every slot is free again: the match table and the waiting list may not
    // keep pointing at them.
    for (EngineMaterial*& b : MatchHashTable)
    {
        b = nullptr;
    }
    for (s32 i = 0; i < kTableSize; ++i)
    {
        MaterialGarbageCollectNext[i] = -1;
    }
    MaterialGarbageCollectHead = -1;
}

// Drops every material without regard to reference counts, then registers the two built-in ones
// first, which gives them handles 0 and 1. Handles held from before no longer name the same
// materials.
void EngineMaterialManager::Clean()
{
    _Clean();
    // A failing registration answers the current invalid handle; resetting it first makes that -1
    // and not the handle from before the wipe.
    INVALID_MATERIAL_HANDLE = -1;
    INVALID_MATERIAL_HANDLE = _Register_Material(
        Source().GetBuiltInHandle(IEngineMaterialTextureSource::kInvalidTexture), 143, 0, 0, "INVALID");
    COPYBLIT_MATERIAL_HANDLE = _Register_Material(
        Source().GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture), 143, 0, 0, "COPYBLIT");
    SetAlphaMode(COPYBLIT_MATERIAL_HANDLE, BLENDMODE_COPYRGB);
    SetZWriteEnable(COPYBLIT_MATERIAL_HANDLE, false);
    SetZTestMode(COPYBLIT_MATERIAL_HANDLE, ZDEPTHTEST_ALWAYS);
    SetZCompareEnable(COPYBLIT_MATERIAL_HANDLE, false);
    SetTextureColourComponent(COPYBLIT_MATERIAL_HANDLE, static_cast<TextureColorComponent>(0));
}

void EngineMaterialManager::Close()
{
    if (!init)
    {
        PlatformTrace("EngineMaterialManager::Close() called before Init() !\n");
        return;
    }
    // Released through a copy, because _UnRegister_Material overwrites the handle it is given.
    short copyblit = COPYBLIT_MATERIAL_HANDLE;
    (void)_UnRegister_Material(copyblit);
    GarbageCollect();
    // Has to come before the arrays are freed: it walks MaterialList and resets the heads kept in
    // the texture source.
    _Clean();
    FreeArray(MaterialList_PrevInLayer);
    FreeArray(MaterialList_NextInLayer);
    FreeArray(MaterialList_NextUseOfTex);
    FreeArray(MaterialList_PrevUseOfTex);
    FreeArray(MaterialFreeList);
    FreeArray(MaterialGarbageCollectNext);
    FreeArray(MaterialList);
    FreeArray(Materials);
    pMaterialList = nullptr;
    INVALID_MATERIAL_HANDLE = COPYBLIT_MATERIAL_HANDLE = -1;
    init = false;
}

short EngineMaterialManager::_Register_Material(u32 tex_handle, s32 layer, u32, u32 flags, const char*)
{
    // Released materials count as registered until GarbageCollect, so the table can be full
    // although few materials are in use.
    if (!init || NumMaterialsRegistered >= kMaxMaterials || MaterialListIndex >= kMaxMaterials)
    {
        return INVALID_MATERIAL_HANDLE;
    }
    if (layer < 0 || layer >= kNumLayers)
    {
        PlatformTrace("EngineMaterialManager::_Register_Material - layer %d is outside 0..143\n",
                      static_cast<int>(layer));
        return INVALID_MATERIAL_HANDLE;
    }
    const s16 h = MaterialFreeList[MaterialListIndex++];
    // The high-water mark is one above the highest handle in use, so a walk up to it meets every
    // registered material.
    if (h + 1 > MaterialList_HWM)
    {
        MaterialList_HWM = h + 1;
    }
    EngineMaterial& m = Materials[h];
    // Fills stage 0 first, as the texture chain and the match bucket below are chosen from it. It
    // also writes default sort and layer fields, so the flags are applied after it.
    Construct(m, h, tex_handle, static_cast<u32>(layer));
    MaterialList[h] = &m;
    m.irreducible = (flags & 0x4u) != 0 ? 1 : 0;
    // The low two bits of flags choose the sort type, with 0 standing for 2, and bit 0x4 sets
    // irreducible: flags 5 gives an irreducible material of type 1. Type 1 joins no chain, type 3
    // only the layer chain, type 2 both the layer and the texture chain.
    m.sort_type = static_cast<u8>((flags & 3u) == 0 ? 2u : (flags & 3u));
    MaterialList_NextInLayer[h] = MaterialList_PrevInLayer[h] = -1;
    MaterialList_NextUseOfTex[h] = MaterialList_PrevUseOfTex[h] = -1;
    if (m.sort_type != 1)
    {
        ChainPush(LayerHead[layer], MaterialList_NextInLayer, MaterialList_PrevInLayer, h);
    }
    if (m.sort_type == 2)
    {
        if (s16* head = TextureHead(m))
        {
            ChainPush(*head, MaterialList_NextUseOfTex, MaterialList_PrevUseOfTex, h);
        }
    }
    ++NumMaterialsRegistered;
    ++LayerMaterialCount[layer];
    m.refcount = 1;
    // Every material enters the match table, still with its default state. The setters change it
    // in place and need not relink it, because the bucket depends on the stage 0 texture alone.
    EngineMaterial*& bucket = MatchHashTable[Bucket(m)];
    m.mMatchingHashNext = bucket;
    m.mMatchingHashPrev = nullptr;
    if (bucket != nullptr)
    {
        bucket->mMatchingHashPrev = &m;
    }
    bucket = &m;
    return h;
}

// The cheap fields are compared first, and a mismatch counter rises only for the first difference
// found. Render state and textures are compared as bytes, over all stages whether used or not;
// mipmap biases of 0.0 and -0.0 therefore count as different.
bool EngineMaterialManager::MaterialMatch(const EngineMaterial* mat1, const EngineMaterial* mat2)
{
    if (mat1->layer != mat2->layer || mat1->texturesUsedMask != mat2->texturesUsedMask ||
        mat1->sort_type != mat2->sort_type)
    {
        return false;
    }
    if (std::memcmp(&mat1->rstate, &mat2->rstate, sizeof(RENDERSTATE_BUNDLE)) != 0)
    {
        ++mismatch_rstate;
        return false;
    }
    if (std::memcmp(mat1->texture_list, mat2->texture_list, sizeof(mat1->texture_list)) != 0)
    {
        ++mismatch_texlist;
        return false;
    }
    if (mat1->pixel_shader_handle != mat2->pixel_shader_handle)
    {
        return false;
    }
    if (mat1->zbias != mat2->zbias)
    {
        ++mismatch_zbias;
        return false;
    }
    return true;
}

// Moves the caller's reference to an equal material and returns that handle, or returns id when
// there is none. Call it after the setters, since it compares the state of the moment; a setter
// used on the result changes the material for everyone who shares it.
short EngineMaterialManager::Reduce_Material(short id)
{
    EngineMaterial* m = InTable(id) ? MaterialList[id] : nullptr;
    if (m == nullptr || m->irreducible != 0 || m->refcount == 0)
    {
        return id;
    }
    for (EngineMaterial* q = MatchHashTable[Bucket(*m)]; q != nullptr; q = q->mMatchingHashNext)
    {
        if (q != m && MaterialMatch(q, m))
        {
            ++gMaterialsReduced;
            // The release may overwrite the handle it gets, so it works on a copy.
            short copy = id;
            (void)_UnRegister_Material(copy);
            ++q->refcount;
            return q->material_id;
        }
    }
    return id;
}

// Returns true only when the last reference goes, and only then is the caller's handle replaced by
// the invalid one. The invalid material itself is refused, so it stays registered as the
// placeholder.
bool EngineMaterialManager::_UnRegister_Material(short& handle)
{
    if (!InTable(handle) || handle == INVALID_MATERIAL_HANDLE || MaterialList[handle] == nullptr)
    {
        return false;
    }
    EngineMaterial* m = MaterialList[handle];
    if (m->refcount == 0)
    {
        // Released already, waiting for collection.
        return false;
    }
    if (--m->refcount != 0)
    {
        return false;
    }
    // Leaves the match table at once, so that Reduce_Material cannot pick a material without
    // references. The table entry and the chains stay until GarbageCollect, and GetMaterial still
    // answers the record until then.
    MatchRemove(m);
    MaterialGarbageCollectNext[handle] = MaterialGarbageCollectHead;
    MaterialGarbageCollectHead = handle;
    // The layer's count drops here while its chain still holds the material, so until collection
    // the chain can be longer than the count.
    --LayerMaterialCount[m->layer];
    handle = INVALID_MATERIAL_HANDLE;
    return true;
}

void EngineMaterialManager::GarbageCollect()
{
    if (!init)
    {
        return;
    }
    s32 collected = 0;
    for (s16 h = MaterialGarbageCollectHead; h >= 0;)
    {
        // Read before the link is reset, or the walk would end after one material.
        const s16 next = MaterialGarbageCollectNext[h];
        MaterialGarbageCollectNext[h] = -1;
        if (EngineMaterial* m = MaterialList[h])
        {
            // The same sort type tests as at registration, so a material is unlinked from just the
            // chains it was pushed on.
            if (m->sort_type != 1)
            {
                ChainUnlink(LayerHead[m->layer], MaterialList_NextInLayer, MaterialList_PrevInLayer, h);
            }
            if (m->sort_type == 2)
            {
                if (s16* head = TextureHead(*m))
                {
                    ChainUnlink(*head, MaterialList_NextUseOfTex, MaterialList_PrevUseOfTex, h);
                }
            }
            MaterialList[h] = nullptr;
            // Lowers the mark by one only when the topmost handle goes, so it is an upper bound.
            // With a mark of 8, collecting 7 and then 6 brings it to 6, but 6 and then 7 leaves it
            // at 7.
            if (h + 1 == MaterialList_HWM)
            {
                --MaterialList_HWM;
            }
            // The handle collected last is the first to be reused. With the index at 10,
            // collecting 4 writes it to entry 9, and the next registration takes 4 from there.
            MaterialFreeList[--MaterialListIndex] = h;
            ++collected;
        }
        h = next;
    }
    MaterialGarbageCollectHead = -1;
    NumMaterialsRegistered -= collected;
}

short EngineMaterialManager::_Clone_Material(short id, u32 owner, const char*, s32)
{
    const EngineMaterial* src = InTable(id) ? MaterialList[id] : nullptr;
    if (src == nullptr)
    {
        PlatformTrace("EngineMaterialManager::_Clone_Material - material %d is not registered\n",
                      static_cast<int>(id));
        return INVALID_MATERIAL_HANDLE;
    }
    // The sort type passes as flags, where values 1 to 3 come out unchanged. Bit 0x4 is clear, so
    // the clone is reducible even when its source is not.
    const short h =
        _Register_Material(src->texture_list[0].tex_handle, src->layer, owner, src->sort_type, "clone");
    if (h == INVALID_MATERIAL_HANDLE)
    {
        return h;
    }
    EngineMaterial& m = Materials[h];
    m.layer = src->layer;
    m.texturesUsedMask = src->texturesUsedMask;
    m.sort_type = src->sort_type;
    m.rstate = src->rstate;
    std::memcpy(m.texture_list, src->texture_list, sizeof(m.texture_list));
    m.pixel_shader_handle = src->pixel_shader_handle;
    m.zbias = src->zbias;
    return h;
}

EngineMaterial* EngineMaterialManager::GetMaterial(short material)
{
    return InTable(material) ? MaterialList[material] : nullptr;
}

void EngineMaterialManager::SetAlphaMode(short material, eBlendMode mode)
{
    if (EngineMaterial* m = Target(material, "SetAlphaMode"))
    {
        m->rstate.set_alpha_mode(static_cast<u32>(mode));
        const u32 i = static_cast<u32>(mode);
        // Overwrites the frame mask with the mode's default, so a mask of one's own must be set by
        // SetFramemask afterwards. A mode outside the table gets mask 0.
        m->rstate.set_frame_mask(i < BLENDMODE_NUM_MODES ? alphamode_framemask_default[i] : 0);
    }
}

void EngineMaterialManager::SetFramemask(short material, u32 mask)
{
    if (EngineMaterial* m = Target(material, "SetFramemask"))
        m->rstate.set_frame_mask(mask);
}

void EngineMaterialManager::SetZWriteEnable(short material, bool enable)
{
    if (EngineMaterial* m = Target(material, "SetZWriteEnable"))
        m->rstate.set_zwrite_enable(enable ? 1 : 0);
}

void EngineMaterialManager::SetZCompareEnable(short material, bool enable)
{
    if (EngineMaterial* m = Target(material, "SetZCompareEnable"))
        m->rstate.set_zdepthtest_enable(enable ? 1 : 0);
}

void EngineMaterialManager::SetZTestMode(short material, ZDepthTestMethod method)
{
    if (EngineMaterial* m = Target(material, "SetZTestMode"))
        m->rstate.set_zdepthtest_method(static_cast<u32>(method));
}

void EngineMaterialManager::SetTexturingEnable(short material, bool enable)
{
    if (EngineMaterial* m = Target(material, "SetTexturingEnable"))
        m->rstate.set_texturing_enabled(enable ? 1 : 0);
}

void EngineMaterialManager::SetTextureColourComponent(short material, TextureColorComponent tcc)
{
    if (EngineMaterial* m = Target(material, "SetTextureColourComponent"))
        m->rstate.set_tcc(static_cast<u32>(tcc));
}

void EngineMaterialManager::SetAlphaTest(short material, bool enable)
{
    if (EngineMaterial* m = Target(material, "SetAlphaTest"))
        m->rstate.set_alphatest_enable(enable ? 1 : 0);
}

bool EngineMaterialManager::GetAlphaTest(short material)
{
    const EngineMaterial* m = Target(material, "GetAlphaTest");
    // A handle without a material is counted by Target and reads as false.
    return m != nullptr && m->rstate.alphatest_enable() != 0;
}

void EngineMaterialManager::SetAlphaTest_Method(short material, eAlphaTestMethod method)
{
    if (EngineMaterial* m = Target(material, "SetAlphaTest_Method"))
        m->rstate.set_alphatest_method(static_cast<u32>(method));
}

void EngineMaterialManager::SetAlphaTest_Value(short material, unsigned char value)
{
    if (EngineMaterial* m = Target(material, "SetAlphaTest_Value"))
        m->rstate.set_alphatest_value(value);
}

void EngineMaterialManager::SetAlphaTestFailMethod(short material, AlphaTestFailMethod method)
{
    if (EngineMaterial* m = Target(material, "SetAlphaTestFailMethod"))
        m->rstate.set_alphatest_fail(static_cast<u32>(method));
}

void EngineMaterialManager::SetDestAlphaTestEnable(short material, bool enable)
{
    if (EngineMaterial* m = Target(material, "SetDestAlphaTestEnable"))
        m->rstate.set_destalphatest_enable(enable ? 1 : 0);
}

void EngineMaterialManager::SetDstAlpha(short material, bool enable)
{
    if (EngineMaterial* m = Target(material, "SetDstAlpha"))
        m->rstate.set_dstalpha(enable ? 1 : 0);
}

void EngineMaterialManager::SetTest(short material, u32 alphatest_enable, u32 alphatest_method,
                                    u32 alphatest_value, u32 alphatest_fail, u32 destalphatest_enable,
                                    u32 destalphatest_mode, u32 ztest, u32 zdepthtest_method)
{
    EngineMaterial* m = Target(material, "SetTest");
    if (m == nullptr)
        return;
    RENDERSTATE_BUNDLE& r = m->rstate;
    r.set_alphatest_enable(alphatest_enable);
    r.set_alphatest_method(alphatest_method);
    r.set_alphatest_value(alphatest_value);
    r.set_alphatest_fail(alphatest_fail);
    r.set_destalphatest_enable(destalphatest_enable);
    r.set_destalphatest_mode(destalphatest_mode);
    r.set_zdepthtest_enable(1);
    // A ztest of 0 does not switch the depth test off: the test stays enabled with
    // ZDEPTHTEST_ALWAYS, and the method passed in is ignored.
    r.set_zdepthtest_method(ztest != 0 ? zdepthtest_method : static_cast<u32>(ZDEPTHTEST_ALWAYS));
}

void EngineMaterialManager::SetZBias(short material, short bias)
{
    if (EngineMaterial* m = Target(material, "SetZBias"))
        m->zbias = bias;
}

void EngineMaterialManager::SetPixelShaderHandle(short material, u32 handle)
{
    // Kept in 16 bits, so 0x10001 would be stored as 1.
    if (EngineMaterial* m = Target(material, "SetPixelShaderHandle"))
        m->pixel_shader_handle = static_cast<u16>(handle);
}

u32 EngineMaterialManager::GetPixelShaderHandle(short material)
{
    const EngineMaterial* m = Target(material, "GetPixelShaderHandle");
    return m != nullptr ? m->pixel_shader_handle : 0;
}

void EngineMaterialManager::SetTextureMode(short material, TextureMode mode)
{
    EngineMaterial* m = Target(material, "SetTextureMode");
    if (m == nullptr)
        return;
    // Runs up to the highest stage in use, gaps included: a mask of 5 sets stages 0, 1 and 2.
    for (u32 s = 0; s < kAllStages && (m->texturesUsedMask >> s) != 0; ++s)
    {
        m->texture_list[s].SetTextureMode(static_cast<u32>(mode));
    }
}

void EngineMaterialManager::SetTextureMode(short material, TextureMode mode, u32 stage)
{
    if (EngineMaterialTextureDescriptor* d = Stage(material, stage, "SetTextureMode"))
        d->SetTextureMode(static_cast<u32>(mode));
}

// Bit 0 of wrap stands for u and bit 1 for v, while the descriptor stores the opposite sense. A
// wrap of 1 clears not-wrapping for u and sets it for v, and GetIsWrapping turns this back into 1.
void EngineMaterialManager::SetIsWrapping(short material, u16 wrap, u32 stage)
{
    if (EngineMaterialTextureDescriptor* d = Stage(material, stage, "SetIsWrapping"))
        d->SetNotWrapping((wrap & 1u) == 0, (wrap & 2u) == 0);
}

u16 EngineMaterialManager::GetIsWrapping(short material, u32 stage)
{
    const EngineMaterialTextureDescriptor* d = Stage(material, stage, "GetIsWrapping");
    if (d == nullptr)
        return 0;
    return static_cast<u16>((d->not_wrapping_u() ? 0u : 1u) | (d->not_wrapping_v() ? 0u : 2u));
}

void EngineMaterialManager::SetClutIndex(short material, u32 pal, u32 stage)
{
    if (EngineMaterialTextureDescriptor* d = Stage(material, stage, "SetClutIndex"))
        d->SetPalIndex(pal);
}

void EngineMaterialManager::SetMipMapBias(short material, f32 bias, u32 stage)
{
    if (EngineMaterialTextureDescriptor* d = Stage(material, stage, "SetMipMapBias"))
        d->mipmapbias = bias;
}

u32 EngineMaterialManager::GetTextureHandle(short material, u32 stage)
{
    // Looks the handle up without Target, so a bad handle answers 0 and is neither traced nor
    // counted.
    const EngineMaterial* m = InTable(material) ? MaterialList[material] : nullptr;
    return m != nullptr && stage < kAllStages ? m->texture_list[stage].tex_handle : 0;
}

void EngineMaterialManager::RegisterPassTexture(short material, u32 texture, u32 stage)
{
    EngineMaterial* m = Target(material, "RegisterPassTexture");
    if (m == nullptr || stage >= kAllStages)
        return;
    if (stage == 0)
    {
        // Stage 0 decides the material's match bucket and texture chain.
        PlatformTrace("EngineMaterialManager::RegisterPassTexture - stage 0 of material %d is refused\n",
                      static_cast<int>(material));
        return;
    }
    // Bias and palette index return to their defaults with the new texture; texture mode and
    // wrapping stay as they were set.
    EngineMaterialTextureDescriptor& d = m->texture_list[stage];
    d.mipmapbias = 0.0f;
    d.SetPalIndex(0);
    SetStageTexture(d, texture);
    // Marks the stage as used: a mask of 1 becomes 5 after stage 2 is set. No call here clears a
    // bit again.
    m->texturesUsedMask = static_cast<u8>(m->texturesUsedMask | (1u << stage));
}

// A which of 0 stores the index as color1, any other value as color2. Only the index is kept, so
// the colour is looked up when GetMaterialColor runs.
void EngineMaterialManager::SetTableColorsForMaterial(short material, u32 which, u32 index)
{
    EngineMaterial* m = Target(material, "SetTableColorsForMaterial");
    if (m == nullptr)
        return;
    // quirk: an index equal to the table size passes; GetMaterialColor reads
    // only indices below it.
    if (index > ColorTableSize)
    {
        PlatformTrace("Invalid Material table color index Material(%d)\n", static_cast<int>(material));
        return;
    }
    (which == 0 ? m->color1 : m->color2) = static_cast<u16>(index);
}

void EngineMaterialManager::GetMaterialColor(short material, u32& colour1, u32& colour2)
{
    // Both results are set before any test, so a bad handle, a missing table or an index out of
    // range leaves 0xFFFFFFFF.
    colour1 = colour2 = 0xFFFFFFFFu;
    const EngineMaterial* m = Target(material, "GetMaterialColor");
    if (m == nullptr || ColorTable == nullptr)
        return;
    // The index is tested again here because ColorTable and its size may have been changed since
    // it was stored.
    if (m->color1 < ColorTableSize)
        colour1 = ColorTable[m->color1];
    if (m->color2 < ColorTableSize)
        colour2 = ColorTable[m->color2];
}
