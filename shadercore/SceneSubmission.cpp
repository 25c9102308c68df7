// The scene's submission calls: records copied into the frame's stream and
// linked into the per-region material lists or the per-layer unsorted lists.
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/HeapHeld.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneReflection.h"

// One byte for each material, in which bit r means that the material has a record in region r this
// frame. For sorted materials it also tells whether the list's start and curr entries can be used.
u8 Scene::RenderRegionList_MaterialMask[4700] = {};
// First and last record of each layer's list. The last is kept so that a record is appended
// without walking the list; it has a meaning only while the first is not null.
UnsortedPrimitiveParameters* Scene::m_UnsortedPrim_Start[144] = {};
UnsortedPrimitiveParameters* Scene::m_UnsortedPrim_Curr[144] = {};
// Nonzero puts fog into the fields of the image's own record; zero draws it as a second record
// with its own material.
u32 Scene::MultiTextureFog = 1;
// Resetting the frame does not clear these lists: the material mask decides which entries are
// current.
PrimitiveDmaList RenderRegionManager::PrimitiveList_list[RenderRegionManager::kMaxRegions];

namespace
{
// The mask is indexed by material number, so a larger material table must bring a larger mask.
static_assert(sizeof(Scene::RenderRegionList_MaterialMask) == EngineMaterialManager::kMaxMaterials);

// A record has only 32-bit words, which may be too small for host pointers, so the function and
// its data stay in this table and the record carries their index.
struct CallbackEntry
{
    Scene::PrimitiveCallbackFn func;
    void* userdata;
};
CallbackEntry s_Callbacks[Scene::kMaxCallbacksPerFrame];
u32 s_CallbackCount = 0;
// A running total that the frame reset leaves alone. AddCallbackPrimitive compares it before and
// after a submission to learn whether the record was taken.
u32 s_Skipped = 0;

// AddPrimitive has no result, so each of its refusals must pass through here: a refusal that is
// not counted would look like success to AddCallbackPrimitive.
void Skip(const char* why, short material)
{
    ++s_Skipped;
    PlatformTrace("Scene: submission for material %d skipped: %s\n", static_cast<int>(material), why);
}

// The console address of something the processor will read, 0 for null; false
// when it lies outside console memory.
bool ConsoleAddress(const void* p, u32 size, u32& address)
{
    // Cleared first, so a refused pointer leaves 0 behind and not an older address.
    address = 0;
    if (p == nullptr)
    {
        return true;
    }
    if (!OSIsHostInConsoleMemory(p, size))
    {
        return false;
    }
    address = OSHostToConsole(p);
    return true;
}

// Unlike ConsoleAddress this makes no range check, so it is for pointers into the frame's stream
// or others known to lie in console memory.
u32 StreamAddress(const u8* p)
{
    return p != nullptr ? OSHostToConsole(p) : 0;
}

// The record of a 2D primitive: identity position matrix, screen-space flag.
bool Make2D(Scene::PrimitiveParameters& params, short material, const void* prim, u32 flags)
{
    // Init comes first and resets the record, so callers set colours and matrices only after this
    // call.
    params.Init();
    if (!ConsoleAddress(prim, 32, params.prim))
    {
        Skip("the primitive is outside console memory", material);
        return false;
    }
    params.matref1 = StreamAddress(Scene::ident_ref);
    params.flags = flags | Scene::kFlag2D;
    return true;
}

// The texture matrix of a non-power-of-two stage-0 texture; false when the
// stream refused it.
bool AddNP2TMatrix(Scene::PrimitiveParameters& params, short material)
{
    // True also covers the case with nothing to do: with no material or no scale to apply, the
    // record stays unchanged and is still submitted.
    const EngineMaterial* m = EngineMaterialManager::GetMaterial(material);
    f32 u = 1.0f;
    f32 v = 1.0f;
    if (m == nullptr ||
        !EngineMaterialManager::GetTextureSource().GetNonPowerOfTwoScale(m->texture_list[0].tex_handle, u, v))
    {
        return true;
    }
    // The scales sit on the diagonal: u 0.625 and v 0.75 turn the coordinate (1, 1) into (0.625,
    // 0.75).
    const f32 scale[4][4] = {{u, 0, 0, 0}, {0, v, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const u8* mtx = Scene::Add_Matrix(scale);
    if (mtx == nullptr)
    {
        Skip("the stream refused its texture matrix", material);
        return false;
    }
    // The texture matrix takes matref2, so a record that uses this field for something else cannot
    // be combined with it.
    params.matref2 = StreamAddress(mtx);
    params.flags |= Scene::kFlagTextureMatrix;
    return true;
}

const u8* StreamBytes(u32 address, u32 size)
{
    return address != 0 ? KESTRA::HeldConsoleBytes(address, size) : nullptr;
}

// A record with flag 0x200: an instance list is converted in place; another
// primitive is replaced by its reflected copy (the flag cleared), or, when
// none can be made, drawn as it is with the material's pixel shader 1.
void ConvertEnvReflection(Scene::PrimitiveParameters& params, EngineMaterial& m)
{
    const bool lit = (params.flags & 0x4u) != 0;
    const u8* matrix = StreamBytes(params.matref1, 48);
    const u8* data = StreamBytes(params.matref2, 64);
    const u8* prim = StreamBytes(params.prim, 32);
    // 0x4D is the first byte that AddInstanceListPrimitive writes. The list's own entries are
    // rewritten, so the address in the record remains right.
    if (prim != nullptr && prim[0] == 0x4D)
    {
        if (data != nullptr)
        {
            (void)EnvReflectionInstancedPrimitive(static_cast<u8*>(OSConsoleToHost(params.prim)), lit, matrix,
                                                  data);
        }
        return;
    }
    const PRIMITIVE_HEADER* reflected =
        prim != nullptr && data != nullptr
            ? EnvReflectionPrimitive(reinterpret_cast<const PRIMITIVE_HEADER*>(prim), lit, matrix, data)
            : nullptr;
    // The record stores a console address, so a result that has none cannot be used and takes the
    // fallback below.
    if (reflected != nullptr && OSIsHostInConsoleMemory(reflected, 32))
    {
        params.prim = OSHostToConsole(reflected);
        params.flags &= ~Scene::kFlagEnvReflection;
        return;
    }
    // This writes to the registered material and not to the record, so it also affects other draws
    // of the material.
    m.pixel_shader_handle = 1;
}

// A marker goes through AddPrimitive like a draw, so it keeps its place in the order of the
// records submitted around it.
void AddMarker(short material, u32 flags, u32 matref1)
{
    Scene::PrimitiveParameters params;
    params.Init();
    params.flags = flags;
    params.matref1 = matref1;
    Scene::AddPrimitive(material, params);
}
} // namespace

void Scene::PrimitiveParameters::SetFog(u32 colour, const u8* matrix)
{
    // With multi-texture fog the matrix and colour go to matref6 and rgba2, which leaves matref2
    // and rgba to the image. Otherwise they take over matref2 and rgba, and what the record held
    // there is lost.
    if (MultiTextureFog != 0)
    {
        matref6 = StreamAddress(matrix);
        rgba2 = colour;
        flags |= 0x2000u;
    }
    else
    {
        rgba = colour;
        matref2 = StreamAddress(matrix);
        flags |= 0x48u;
    }
}

// Must run before a new frame's first submission: the old records lie in the previous frame's
// stream, and a leftover mask bit or layer head would make AddPrimitive link a new record to one
// of them.
void Scene::ResetPrimitiveLists()
{
    std::memset(RenderRegionList_MaterialMask, 0, sizeof(RenderRegionList_MaterialMask));
    for (u32 l = 0; l < 144; ++l)
    {
        m_UnsortedPrim_Start[l] = m_UnsortedPrim_Curr[l] = nullptr;
    }
    // The table's entries may stay, since GetCallback looks only below the count.
    s_CallbackCount = 0;
    EngineMaterialManager::pMaterialList = EngineMaterialManager::MaterialList;
}

u32 Scene::GetSkippedSubmissions()
{
    return s_Skipped;
}

// Checks the frame, material and region, copies the record into the stream and appends it to a
// list. The checks come before the allocation and the linking comes last, so a refused record is
// in no list.
void Scene::AddPrimitive(short material, const PrimitiveParameters& in)
{
    if (!in_scene.load() || PrimDmaDataBase == nullptr)
    {
        Skip("no frame is open", material);
        return;
    }
    EngineMaterial* m = EngineMaterialManager::GetMaterial(material);
    if (m == nullptr)
    {
        Skip("the material is not registered", material);
        return;
    }
    // The record belongs to the region active now, so callers must select the region before they
    // submit.
    const long region = RenderRegionManager::active_RenderRegion;
    if (region < 0 || region >= RenderRegionManager::kMaxRegions ||
        RenderRegionManager::GetRegion(region) == nullptr)
    {
        Skip("no render region is active", material);
        return;
    }
    // The work is done on a copy, so the caller's record can be used again. A next of 0 marks the
    // end of a list, and a value left over from the caller would lead the walk astray.
    PrimitiveParameters params = in;
    params.next = 0;
    params.pad = 0;
    if ((params.flags & kFlagEnvReflection) != 0)
    {
        // This has to come before the size is chosen, because the conversion may change the
        // primitive address and the flags.
        ConvertEnvReflection(params, *m);
    }
    const bool unsorted = m->sort_type == 1;
    // Sorted records are stored short unless a flag needs the fields of the long form. A flag that
    // uses a field beyond the short record must therefore be in kLongFormFlags, or the field is
    // cut off. Unsorted records have one fixed size.
    const u32 size = unsorted ? kUnsortedRecordSize
                              : ((params.flags & kLongFormFlags) == 0 ? kShortRecordSize : kRecordSize);
    u8* out = StreamAlloc(size, 16);
    if (out == nullptr)
    {
        Skip("the stream refused the record", material);
        return;
    }
    // The copy stops at kRecordSize because an unsorted record can be larger than the parameters
    // it is filled from; its region is written separately below.
    std::memcpy(out, &params, size < kRecordSize ? size : kRecordSize);
    auto* record = reinterpret_cast<PrimitiveParameters*>(out);

    // The mip-maps-used table of this frame's slot.
    const u32 slot = PrimNumDmaBuffers != 0 ? scenes_submitted.load() % PrimNumDmaBuffers : 0;
    const u16 textureId = m->texture_list[0].texture_id;
    // The table may be missing or shorter than the texture number, and then nothing is marked.
    if (TextureInUse[slot] != nullptr && textureId < TextureInUseSize[slot])
    {
        TextureInUse[slot][textureId] = 0x3F;
    }

    const u8 regionBit = static_cast<u8>(1u << region);
    u8& mask = RenderRegionList_MaterialMask[material];
    const u32 address = StreamAddress(out);
    if (unsorted)
    {
        auto* u = reinterpret_cast<UnsortedPrimitiveParameters*>(out);
        // The low half holds the material and the high half bits 15-30 of the flags. Material 0x12
        // with flags 0x10008030 gives 0x20010012. The layer's list mixes materials, so each record
        // must name its own; a sorted list is already found by material.
        u->params.pad = static_cast<u16>(material) | (((params.flags >> 15) & 0xFFFFu) << 16);
        u->region = static_cast<u32>(region);
        mask = static_cast<u8>(mask | regionBit);
        const u32 layer = m->layer;
        // Records keep their order of submission within a layer. The links are console addresses,
        // while the start and current pointers are host pointers.
        if (m_UnsortedPrim_Start[layer] == nullptr)
        {
            m_UnsortedPrim_Start[layer] = u;
        }
        else
        {
            m_UnsortedPrim_Curr[layer]->params.next = address;
        }
        m_UnsortedPrim_Curr[layer] = u;
        return;
    }
    PrimitiveDmaList& list = RenderRegionManager::PrimitiveList_list[region];
    // A clear bit means that start and curr still belong to an earlier frame, so the record begins
    // a new list. Only with the bit set may curr be followed.
    if ((mask & regionBit) == 0)
    {
        mask = static_cast<u8>(mask | regionBit);
        list.start[material] = record;
    }
    else
    {
        list.curr[material]->next = address;
    }
    list.curr[material] = record;
}

// A primitive outside console memory is counted and traced by Make2D, and no record is added.
void Scene::Add2DPrimitive(short material, const void* prim, u32 flags)
{
    PrimitiveParameters params;
    if (Make2D(params, material, prim, flags))
    {
        AddPrimitive(material, params);
    }
}

void Scene::AddFlat2DPrimitive(short material, const void* prim, u32 flags, u32 rgba)
{
    PrimitiveParameters params;
    if (Make2D(params, material, prim, flags | kFlagFlatColour))
    {
        // Set after Make2D, whose Init would otherwise wipe the colour.
        params.rgba = rgba;
        AddPrimitive(material, params);
    }
}

void Scene::Add2DPrimitiveNP2T(short material, const void* prim, u32 flags)
{
    PrimitiveParameters params;
    // The order saves stream space: the texture matrix is added only once the primitive has been
    // accepted.
    if (Make2D(params, material, prim, flags) && AddNP2TMatrix(params, material))
    {
        AddPrimitive(material, params);
    }
}

void Scene::Add2DPrimitiveNP2T(short material, const void* prim, const u8* matrix, u32 flags)
{
    PrimitiveParameters params;
    if (Make2D(params, material, prim, flags))
    {
        // Replaces the identity that Make2D set, while the screen-space flag stays. A null matrix
        // gives address 0.
        params.matref1 = StreamAddress(matrix);
        if (AddNP2TMatrix(params, material))
        {
            AddPrimitive(material, params);
        }
    }
}

void Scene::AddFlat2DPrimitiveNP2T(short material, const void* prim, u32 flags, u32 rgba)
{
    PrimitiveParameters params;
    if (Make2D(params, material, prim, flags | kFlagFlatColour) && AddNP2TMatrix(params, material))
    {
        params.rgba = rgba;
        AddPrimitive(material, params);
    }
}

void Scene::AddFlat2DPrimitiveNP2T(short material, const void* prim, const u8* matrix, u32 flags, u32 rgba)
{
    PrimitiveParameters params;
    if (Make2D(params, material, prim, flags | kFlagFlatColour))
    {
        params.matref1 = StreamAddress(matrix);
        params.rgba = rgba;
        // A refused texture matrix drops the whole draw, since without it the texture would be
        // drawn at the wrong scale.
        if (AddNP2TMatrix(params, material))
        {
            AddPrimitive(material, params);
        }
    }
}

void Scene::AddCallbackPrimitive(short material, PrimitiveCallbackFn func, void* userdata)
{
    if (func == nullptr)
    {
        Skip("a callback record needs a function", material);
        return;
    }
    if (s_CallbackCount >= kMaxCallbacksPerFrame)
    {
        Skip("the frame's callback table is full", material);
        return;
    }
    PrimitiveParameters params;
    params.Init();
    params.flags = kFlagCallback;
    params.matref1 = s_CallbackCount;
    // Going through u16 stops the sign from spreading: a material of -1 is stored as 0x0000FFFF.
    params.matref2 = static_cast<u32>(static_cast<u16>(material));
    const u32 before = s_Skipped;
    s_Callbacks[s_CallbackCount] = {func, userdata};
    AddPrimitive(material, params);
    // The entry is written before the submission, but the count grows only if nothing was skipped
    // meanwhile. After a refusal the next callback reuses the same entry, so the table holds no
    // callback without a record.
    if (s_Skipped == before)
    {
        ++s_CallbackCount;
    }
}

bool Scene::GetCallback(const PrimitiveParameters& record, PrimitiveCallbackFn& func, void*& userdata)
{
    // An index at or above the count names no callback of this frame. On false, both outputs keep
    // their old values.
    if ((record.flags & kFlagCallback) == 0 || record.matref1 >= s_CallbackCount)
    {
        return false;
    }
    func = s_Callbacks[record.matref1].func;
    userdata = s_Callbacks[record.matref1].userdata;
    return true;
}

void Scene::AddTextureBindingResetPrimitive(short material)
{
    AddMarker(material, kFlagTextureBindingReset, 0);
}

void Scene::AddTextureResolvePrimitive(short material)
{
    AddMarker(material, kFlagTextureResolve, 0);
}

void Scene::AddResolvePrimitive(short material)
{
    // The record names the two textures the resolve reads, the multi-sampled
    // colour in matref2 and depth in matref6: the resolve points them at the
    // region's multi-sample surface for the tiles drawn before the last.
    Scene::PrimitiveParameters params;
    params.Init();
    params.flags = 0x44008030u;
    params.matref1 = StreamAddress(ident_ref);
    if (const EngineMaterial* m = EngineMaterialManager::GetMaterial(material))
    {
        // Unused stages are passed over by the material's mask, so their handles are not looked
        // up.
        for (u32 stage = 0; stage < 8; ++stage)
        {
            const u32 handle = m->texture_list[stage].tex_handle;
            const EngineTexture* t = (m->texturesUsedMask & (1u << stage)) != 0
                                         ? EngineTextureManager::FromHandle(static_cast<long>(handle))
                                         : nullptr;
            if (t == nullptr || (t->bind_flags & 0x20) == 0)
            {
                continue;
            }
            // Bind flag 1 sends a texture to matref6 and its absence to matref2. The first match
            // for each field wins, and the stored value is a texture handle and not an address.
            u32& slot = (t->bind_flags & 1) != 0 ? params.matref6 : params.matref2;
            if (slot == 0)
            {
                slot = handle;
            }
        }
    }
    Scene::AddPrimitive(material, params);
}

u8* Scene::AddInstanceListPrimitive(u32 instance_count, const void* const* instances,
                                    const u32* instance_flags)
{
    // The count is stored in 16 bits, so 65535 is the largest list, and an empty one is refused
    // too.
    if (instance_count == 0 || instance_count > 0xFFFF || instances == nullptr || instance_flags == nullptr)
    {
        ++s_Skipped;
        PlatformTrace("Scene::AddInstanceListPrimitive - %u instances refused\n", instance_count);
        return nullptr;
    }
    // The first instance is required because its header is read below; a later one may be
    // unreachable and then gets address 0.
    if (!OSIsHostInConsoleMemory(instances[0], 32))
    {
        ++s_Skipped;
        PlatformTrace("Scene::AddInstanceListPrimitive - the first instance is outside console memory\n");
        return nullptr;
    }
    // A 16-byte header and 8 bytes for each instance: three instances take 40 bytes.
    const u32 bytes = 16 + 8 * instance_count;
    u8* out = StreamAlloc(bytes, 64);
    if (out == nullptr)
    {
        ++s_Skipped;
        return nullptr;
    }
    const u8* first = static_cast<const u8*>(instances[0]);
    out[0] = 0x4D;
    out[1] = 0x48;
    Bytes::StoreBE16(out + 2, static_cast<u16>(instance_count));
    // The list takes eight header bytes from the first instance alone, so that instance speaks for
    // the whole list.
    std::memcpy(out + 4, first + 8, 8);
    for (u32 i = 0; i < instance_count; ++i)
    {
        u32 address = 0;
        if (!ConsoleAddress(instances[i], 32, address))
        {
            // An instance the processor cannot reach draws nothing.
            address = 0;
        }
        Bytes::StoreBE32(out + 16 + 8 * i, address);
        Bytes::StoreBE32(out + 20 + 8 * i, instance_flags[i]);
    }
    // Asks for the same alignment after the list as before it, so that what follows starts apart
    // from its last block.
    AlignPrimitive64();
    return out;
}

u8* Scene::_Add_Matrix4x4(const f32 matrix[4][4])
{
    return StreamCopy(matrix, 64, 4);
}

bool Scene::Allocate_MatrixPalette(u32 matrix_count, BonePalettes& palettes, bool hasProjectedShadow)
{
    // The product is formed in 64 bits so that a huge count is refused: 0x4000000 matrices need
    // 0x100000000 bytes, which would wrap to 0 in 32 bits. A projected shadow doubles the space,
    // so 50 matrices take 3200 bytes or 6400.
    const u64 bytes = u64{matrix_count} * 64u * (hasProjectedShadow ? 2u : 1u);
    u8* p = bytes <= 0xFFFFFFFFu ? StreamAlloc(static_cast<u32>(bytes), 32) : nullptr;
    if (p == nullptr)
    {
        palettes.mBonePaletteRef = 0;
        palettes.mPaletteSize = 0;
        return false;
    }
    palettes.mBonePaletteRef = StreamAddress(p);
    // The size is the count asked for, without the doubling for the shadow. On failure both fields
    // are 0, so no old palette stays in use.
    palettes.mPaletteSize = matrix_count;
    return true;
}

u8* Scene::CopyPrimitive(const void* prim)
{
    // The 32-byte header is checked by itself first, because the data size is read from it.
    if (prim == nullptr || !OSIsHostInConsoleMemory(prim, 32))
    {
        ++s_Skipped;
        PlatformTrace("Scene::CopyPrimitive - no primitive in console memory\n");
        return nullptr;
    }
    const u8* src = static_cast<const u8*>(prim);
    const u32 dataSize = Bytes::LoadBE32(src + 12);
    // The first test keeps the additions here and in the rounding below from wrapping; the second
    // checks the whole primitive.
    if (dataSize > 0xFFFFFFFFu - 64u || !OSIsHostInConsoleMemory(src, 32u + dataSize))
    {
        ++s_Skipped;
        PlatformTrace("Scene::CopyPrimitive - a data size of %u passes the primitive's memory\n", dataSize);
        return nullptr;
    }
    // Rounds up to whole 32-byte blocks: a data size of 100 becomes 128, and the copy takes 160
    // bytes with its header.
    const u32 padded = (dataSize + 31u) & ~31u;
    u8* out = StreamAlloc(32 + padded, 32);
    if (out == nullptr)
    {
        ++s_Skipped;
        return nullptr;
    }
    // The copy reads data_size bytes; the rest of its last block stays zero.
    std::memcpy(out, src, 32u + dataSize);
    // The four header words at 16-28 are addresses inside the primitive and must move with it.
    // With the source at 0x80200000 and the copy at 0x80300000, 0x80200020 becomes 0x80300020.
    // Unsigned wrapping makes this work for a copy at a lower address too.
    const u32 distance = OSHostToConsole(out) - OSHostToConsole(src);
    for (u32 off = 16; off < 32; off += 4)
    {
        Bytes::StoreBE32(out + off, Bytes::LoadBE32(out + off) + distance);
    }
    return out;
}

// The align calls request zero bytes, so only the alignment matters and the pointer is dropped.
void Scene::AlignPrimitive()
{
    (void)StreamAlloc(0, 64);
}

void Scene::AlignPrimitive64()
{
    (void)StreamAlloc(0, 64);
}

void Scene::AlignPrimitive32()
{
    (void)StreamAlloc(0, 32);
}

void Scene::AlignPrimitiveCache()
{
    (void)StreamAlloc(0, 32);
}

void Scene::AddFogPrimitive(short alphatest_image, short fog_image_alphatest, const void* fogPrim,
                            const PrimitiveParameters& in, const u8* positionMatrix,
                            const BonePalettes* bones, const u8* boneList, const u8* fogMatrix, u32 fogColour,
                            u32, u32 extraFlags)
{
    PrimitiveParameters params = in;
    // In this mode one record carries both, and the fog primitive, its material, the bones and the
    // extra flags are not used.
    if (MultiTextureFog != 0)
    {
        params.SetFog(fogColour, fogMatrix);
        AddPrimitive(alphatest_image, params);
        return;
    }
    // The image goes first so that the fog pass follows it; if the fog primitive is refused, the
    // image still draws.
    AddPrimitive(alphatest_image, params);
    PrimitiveParameters fog;
    fog.Init();
    if (!ConsoleAddress(fogPrim, 32, fog.prim))
    {
        Skip("the fog pass's primitive is outside console memory", fog_image_alphatest);
        return;
    }
    fog.matref1 = StreamAddress(positionMatrix);
    fog.rgba = fogColour;
    fog.matref2 = StreamAddress(fogMatrix);
    fog.flags = extraFlags | 0x8048u;
    // A skinned image needs its fog pass skinned by the same palette and bone list, or the two
    // would not cover the same pixels.
    if (bones != nullptr)
    {
        fog.flags |= 0x1u;
        fog.matref3 = bones->mBonePaletteRef;
        fog.matref4 = StreamAddress(boneList);
    }
    AddPrimitive(fog_image_alphatest, fog);
}

void Scene::AddChangeRegionPSMPrimitive(short id, long rh, u32 flags, u32 psm)
{
    IEngineMaterialTextureSource& textures = EngineMaterialManager::GetTextureSource();
    const u32 psmTexture = textures.GetBuiltInHandle(IEngineMaterialTextureSource::kPsmChangeTexture);
    const EngineMaterial* m = EngineMaterialManager::GetMaterial(id);
    // The material must show the built-in texture in stage 0, because that texture is bound to the
    // region's copy below.
    if (m == nullptr || psmTexture == EngineMaterialManager::kNoTexture ||
        m->texture_list[0].tex_handle != psmTexture)
    {
        Skip("the pixel-format change needs a material of the pixel-format-change texture", id);
        return;
    }
    const RenderRegionManager::Region* region = RenderRegionManager::GetRegion(rh);
    if (region == nullptr)
    {
        Skip("the pixel-format change names a region not in use", id);
        return;
    }
    if (!textures.BindRegionCopy(psmTexture, rh, ZTextureCopyBuffer))
    {
        Skip("the pixel-format-change texture cannot take the region's copy", id);
        return;
    }
    // These settings change the registered material, so they come after the checks that can refuse
    // the call.
    EngineMaterialManager::SetZWriteEnable(id, false);
    EngineMaterialManager::SetAlphaMode(id, BLENDMODE_COPYRGB);
    // AddPrimitive files records under the active region, so the target is made active for the
    // records below and the old one is kept for the end.
    const long active = RenderRegionManager::active_RenderRegion;
    RenderRegionManager::SetActiveRenderRegion(rh);
    if ((flags & 1u) != 0)
    {
        AddTextureBindingResetPrimitive(id);
    }
    const f32 w = static_cast<f32>(region->VirtualWidth);
    const f32 h = static_cast<f32>(region->VirtualHeight);
    // The quad covers the whole region in its virtual size: for 640 x 480 the corners are (0, 0),
    // (640, 0), (640, 480) and (0, 480).
    PRIM_VERTEX v[4] = {};
    const f32 xs[4] = {0, w, w, 0};
    const f32 ys[4] = {0, 0, h, h};
    const s16 us[4] = {0, 4096, 4096, 0};
    const s16 vs[4] = {0, 0, 4096, 4096};
    for (int i = 0; i < 4; ++i)
    {
        v[i].Set_XYZ_32(xs[i], ys[i], -1.0f);
        v[i].colour.rgba32 = PS2_To_GXColor(0x80808080u);
        v[i].Set_UV_16(us[i], vs[i], 0);
    }
    PRIMITIVE_BUILDER builder;
    builder.Begin(0x1A, 0, PBT_DYNAMIC);
    builder.AddQuad(v);
    const unsigned long* quad = builder.End();
    // There is no early return here, since the previous region still has to be made active again.
    if (quad == nullptr)
    {
        Skip("the stream refused the pixel-format change's quad", id);
    }
    else
    {
        PrimitiveParameters params;
        if (Make2D(params, id, quad, 0x10008030u))
        {
            params.rgba = 0; // immediate command 0: change the pixel format
            params.litref1 = psm;
            params.matref2 = 1; // blit_on_switch
            AddPrimitive(id, params);
        }
    }
    // If no valid region was active before, the target region stays active.
    if (active >= 0 && RenderRegionManager::GetRegion(active) != nullptr)
    {
        RenderRegionManager::SetActiveRenderRegion(active);
    }
}

void Scene::Get2D_Coord(const f32 matrix[4][4], f32 pos[3])
{
    f32 p[4];
    for (u32 c = 0; c < 4; ++c)
    {
        // The position is a row vector with w 1, so row 3 of the matrix is the translation.
        p[c] = pos[0] * matrix[0][c] + pos[1] * matrix[1][c] + pos[2] * matrix[2][c] + matrix[3][c];
    }
    // A w of zero is replaced by 1 to avoid the division by zero. Without an active region the
    // size is 0, and x and y come out as 0.
    const f32 w = p[3] != 0.0f ? p[3] : 1.0f;
    const RenderRegionManager::Region* r =
        RenderRegionManager::GetRegion(RenderRegionManager::active_RenderRegion);
    const f32 vw = r != nullptr ? static_cast<f32>(r->VirtualWidth) : 0.0f;
    const f32 vh = r != nullptr ? static_cast<f32>(r->VirtualHeight) : 0.0f;
    // Maps -1..1 to the region's virtual size, with y turned to run downwards. In 640 x 480, x 0.5
    // gives 1.5 * 640 * 0.5 = 480 and y 0.5 gives -0.5 * 480 * -0.5 = 120. The depth is divided by
    // w but not scaled.
    pos[0] = (p[0] / w + 1.0f) * vw * 0.5f;
    pos[1] = (p[1] / w - 1.0f) * vh * -0.5f;
    pos[2] = p[2] / w;
}
