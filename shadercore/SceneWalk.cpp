// The list walk of Scene::End: per tile, per layer in the remapped order, per
// material chain, the material's fixed-function state and then its records;
// the default state each main list starts from; the face library's restores.
#include <cstring>

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneShadow.h"
#include "shadercore/Screen.h"
#include "shadercore/detail/SceneWalk.h"

// Replays the recorded primitive stream as GX state and draws, tile by tile. ProcessTile copies
// the region masks into s_TileMask, steps through LayerRemap, and for each layer draws the sorted
// materials (DrawTextureChain, then DrawMaterialLists) before the unsorted records (DrawUnsorted).
// Both paths check records with SceneWalk::Record and hand them to ProcessPrimitiveListEntry. The
// static sCurrentLayerIndex is also the stop signal: once it reaches LayerRemapSize, the functions
// return up to ProcessTile. SetDefaultGraphicsState puts registers and shadows in step, which the
// later shadowed writes rely on.
u8 Scene::LayerRemap[Scene::kNumLayers] = {};
// Number of LayerRemap entries that ProcessTile steps through; entries from this index on are
// ignored.
u32 Scene::LayerRemapSize = Scene::kNumLayers;
// An index into LayerRemap, not a layer number. TileCulled sets it when tiling begins, and
// ProcessTile starts every tile but tile 0 from it.
s32 Scene::sTileStartLayerIndex = 0;
s32 Scene::sCurrentLayerIndex = 0;
// Set by the first TileCulled call that meets a tiled region, so that later calls leave
// sTileStartLayerIndex as it is.
bool Scene::sBegunTiling = false;
bool Scene::sEndedTiling = false;
Scene::WalkStats Scene::sWalkStats{};
Scene::TextureStateFn Scene::msProcessTextureBindingsState = nullptr;
Scene::TextureStateFn Scene::msProcessTextureState = nullptr;
Scene::TextureResetFn Scene::msTextureBindingReset = nullptr;
Scene::ResolveTexturesFn Scene::msResolveTextures = nullptr;

namespace
{
// Settings that are constants in this system.
constexpr bool kTiledCullingEnable = true;
constexpr bool kDoNotAlphaTest = false;

// Walks at most this many links of one chain (the table's size): a damaged
// link can only end a chain early.
constexpr u32 kMaxChain = EngineMaterialManager::kTableSize;

// Regions each material has still to draw in the current tile, bit r for region r. A mask is
// cleared just before its material is drawn, so a material reached through both a texture chain
// and the layer chain is drawn once per tile.
u8 s_TileMask[EngineMaterialManager::kMaxMaterials];

// The processor's comparison for a material's depth test: the material's
// values come from a convention where larger is nearer.
u32 DepthCompare(u32 method)
{
    static const u32 kCompare[7] = {GX_NEVER, GX_ALWAYS, GX_LEQUAL, GX_LESS, GX_GEQUAL, GX_GREATER, GX_EQUAL};
    // The table has entries for methods 0 to 6; the check keeps a larger value from reading past
    // its end.
    if (method < 7)
    {
        return kCompare[method];
    }
    PlatformTrace("WARNING - unknown zdepthtest method! (setting to GX_GEQUAL)\n");
    ++Scene::sWalkStats.mUnknownDepthTests;
    return GX_GEQUAL;
}

// Returns blend type, source factor, destination factor and logic op for a material's alpha mode.
// A blended pixel is source * first factor + destination * second factor: mode 2 with a source
// alpha of 0.25 gives a quarter of the source plus three quarters of the destination.
BlendModeInfo BlendFor(u32 mode)
{
    switch (mode)
    {
    case 1:
    case 14:
    case 23:
        return {GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_COPY};
    case 2:
    case 3:
        return {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR};
    case 4:
        return {GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR};
    case 5:
    case 6:
        return {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_CLEAR};
    case 7:
    case 9: // quirk: subtracting source alpha draws as adding it
    case 12:
        return {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR};
    case 8:
    case 13:
        return {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_CLEAR};
    case 11:
        return {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_SRCALPHA, GX_LO_CLEAR};
    case 15:
    case 16:
        return {GX_BM_BLEND, GX_BL_INVSRCALPHA, GX_BL_SRCALPHA, GX_LO_CLEAR};
    case 17:
    case 18:
        return {GX_BM_BLEND, GX_BL_INVDSTALPHA, GX_BL_DSTALPHA, GX_LO_CLEAR};
    case 19:
    case 20:
        // Source * destination is added twice, giving 2 * source * destination: a source of 0.5
        // leaves the destination as it was, and brighter values lighten it.
        return {GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCCLR, GX_LO_COPY};
    case 21:
    case 22:
        return {GX_BM_BLEND, GX_BL_ONE, GX_BL_SRCALPHA, GX_LO_CLEAR};
    case 24:
    case 25:
        // GX subtract mode takes the source from the destination and ignores both factors, so the
        // zeros here have no effect.
        return {GX_BM_SUBTRACT, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR};
    case 26:
        return {GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR};
    // Modes 0, 10 and anything above 26 land here; they are counted and drawn opaque.
    default:
        PlatformTrace("Scene::End - unsupported blend mode\n");
        ++Scene::sWalkStats.mUnsupportedBlends;
        return {GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_COPY};
    }
}

u32 AlphaCompare(u32 method)
{
    // The order differs from the depth table: method 2 is GX_LESS here but GX_LEQUAL there, so the
    // two tables cannot be shared.
    static const u32 kCompare[8] = {GX_NEVER, GX_ALWAYS, GX_LESS,    GX_LEQUAL,
                                    GX_EQUAL, GX_GEQUAL, GX_GREATER, GX_NEQUAL};
    // The mask keeps the index inside the eight entries; a method of 8 acts as method 0.
    return kCompare[method & 7u];
}

// True when the material's first record programs the chain for specular
// light before anything is drawn with it: the chain without specular light
// would go unused. Only the first region's first record is looked at; tile
// culling that might skip it answers false. An overlay drawn before the
// record sends the plain chain again (ResumeMaterialState).
bool FirstRecordProgramsSpecularChain(s16 handle, u8 regions)
{
    s32 r = 0;
    // Finds the lowest set bit, which is the region DrawMaterialLists visits first: a mask of 0x0C
    // stops at region 2.
    while (r < RenderRegionManager::kMaxRegions && (regions & (1u << r)) == 0)
    {
        ++r;
    }
    if (r == RenderRegionManager::kMaxRegions)
    {
        return false;
    }
    const void* start = RenderRegionManager::PrimitiveList_list[r].start[handle];
    const Scene::PrimitiveParameters* rec =
        start != nullptr ? SceneWalk::Record(OSHostToConsole(start), Scene::kShortRecordSize) : nullptr;
    // OutsideTile reads only the flags and the tile number. TileCulled could begin tiling and set
    // sTileStartLayerIndex, which this look ahead must not do. A false answer only means that the
    // plain chain is sent first.
    return rec != nullptr && !SceneWalk::OutsideTile(rec->flags) && SceneWalk::ProgramsSpecularChain(rec);
}

// An overlay is drawn with the copy blit's state: after one, the material's
// own is sent again before its next records (the shadowed state only where
// it changed, the textures' state all again). The stage chain is the plain
// one unless the record that follows programs the specular chain itself.
void ResumeMaterialState(const EngineMaterial& m, const u32* textures, bool specularNext)
{
    // Leaves out the texture bindings callback, so a caller that needs the bindings updated must
    // run it beforehand, as DrawUnsorted does when the material changes.
    Scene::ProcessMaterialState(m);
    if (!specularNext)
    {
        Scene::SetupTevs(m.pixel_shader_handle, m.texturesUsedMask, textures, false);
    }
    if (Scene::msProcessTextureState != nullptr)
    {
        Scene::msProcessTextureState(m.texturesUsedMask, m.texture_list, m.rstate.texturing_enabled());
    }
}

// Needs a handle inside the table and a non-null materials[handle], which the callers have
// checked. Regions are drawn in rising order: a mask of 0x05 draws region 0, then region 2.
void DrawMaterialLists(EngineMaterial** materials, s16 handle, u8 regions)
{
    const EngineMaterial& m = *materials[handle];
    Scene::ProcessMaterialState(m);
    // The overlay draws up to the material's state: any after it (the
    // texture bindings' region switches, the regions' own) send it again.
    u32 overlayDraws = SceneShadows::GetSingleton()->OverlayDraws;
    u32 textures[8];
    SceneWalk::TextureHandles(m, textures);
    if (!FirstRecordProgramsSpecularChain(handle, regions))
    {
        Scene::SetupTevs(m.pixel_shader_handle, m.texturesUsedMask, textures, false);
    }
    if (Scene::msProcessTextureBindingsState != nullptr)
    {
        Scene::msProcessTextureBindingsState(m.texturesUsedMask, m.texture_list,
                                             m.rstate.texturing_enabled());
    }
    if (Scene::msProcessTextureState != nullptr)
    {
        Scene::msProcessTextureState(m.texturesUsedMask, m.texture_list, m.rstate.texturing_enabled());
    }
    for (s32 r = 0; r < RenderRegionManager::kMaxRegions; ++r)
    {
        if ((regions & (1u << r)) == 0)
        {
            continue;
        }
        Scene::SetRegion(r);
        SceneShadow::SetFrameMask(m.rstate.frame_mask());
        const PrimitiveDmaList& list = RenderRegionManager::PrimitiveList_list[r];
        if (list.start[handle] == nullptr)
        {
            continue;
        }
        // Compared after SetRegion and SetFrameMask, so an overlay drawn during the region switch
        // is noticed before this region's first record. The count is then read again, so that the
        // next region compares with the state just sent.
        if (SceneShadows::GetSingleton()->OverlayDraws != overlayDraws)
        {
            ResumeMaterialState(m, textures, false);
            overlayDraws = SceneShadows::GetSingleton()->OverlayDraws;
        }
        // Links in the stream are console addresses, so the walk keeps its position as one and
        // lets Record turn it into a host pointer.
        u32 address = OSHostToConsole(list.start[handle]);
        for (u32 n = 0; n < Scene::kMaxListRecords; ++n)
        {
            const Scene::PrimitiveParameters* rec = SceneWalk::Record(address, Scene::kShortRecordSize);
            if (rec == nullptr)
            {
                ++Scene::sWalkStats.mBadLinks;
                break;
            }
            // A culled record is not drawn, but its link is still followed: the records behind it
            // may belong to this tile.
            if (!SceneWalk::TileCulled(r, rec->flags))
            {
                Scene::ProcessPrimitiveListEntry(rec, rec->prim, rec->flags, r, m);
                // The walk is over once the layer index has reached the end of the table.
                // DrawTextureChain and ProcessTile repeat this test after their calls, so the
                // return carries all the way up.
                if (Scene::sCurrentLayerIndex >= static_cast<s32>(Scene::LayerRemapSize))
                {
                    return;
                }
            }
            if (rec->next == 0)
            {
                break;
            }
            // Records are appended in stream order: a link that does not move
            // forward is damaged (and would loop).
            if (rec->next <= address)
            {
                ++Scene::sWalkStats.mBadLinks;
                break;
            }
            address = rec->next;
        }
    }
}

// A material of the layer and the materials that share its stage-0 texture.
void DrawTextureChain(EngineMaterial** materials, s16 handle, u32 layer, u32& count)
{
    const EngineMaterial& first = *materials[handle];
    const u32 tex = first.texture_list[0].tex_handle;
    const u32 slot = first.texture_list[0].texture_id;
    const u32 frame = Scene::GetID();
    // The in-use tables are kept per stream buffer and picked by frame number: with two buffers,
    // frame 7 marks table 1. The zero test avoids a division by zero before any buffers exist.
    u8* inUse = Scene::TextureInUse[Scene::PrimNumDmaBuffers != 0 ? frame % Scene::PrimNumDmaBuffers : 0];
    const u32 inUseSize =
        Scene::TextureInUseSize[Scene::PrimNumDmaBuffers != 0 ? frame % Scene::PrimNumDmaBuffers : 0];
    // The slot comes from material data, so it is checked against the table's size before the
    // write.
    if (inUse != nullptr && slot < inUseSize)
    {
        inUse[slot] = 0xFF;
    }
    // The sorted materials of the layer that share the texture, in the
    // texture's chain. A material of sort type 3 is in no texture chain: the
    // chain is drawn as for sort type 2, and its own lists after it.
    const s16* head = EngineMaterialManager::GetTextureSource().FirstMatUsesTexture(tex);
    bool drawnSelf = false;
    s16 h = head != nullptr ? *head : s16{-1};
    // A negative handle ends the chain. The count ends it too, so links that form a loop cannot
    // hang the walk.
    for (u32 n = 0; n < kMaxChain && h >= 0 && h < EngineMaterialManager::kMaxMaterials; ++n)
    {
        const EngineMaterial* m = materials[h];
        // A texture's chain can run through materials of other layers, so the layer is compared
        // here; those materials wait for their own layer. A zero mask means nothing is left to
        // draw in this tile.
        if (m != nullptr && m->layer == layer && s_TileMask[h] != 0 && m->sort_type == 2)
        {
            const u8 regions = s_TileMask[h];
            // Cleared before drawing, so that ProcessTile skips this material when it reaches it
            // later in the layer chain.
            s_TileMask[h] = 0;
            drawnSelf = drawnSelf || h == handle;
            DrawMaterialLists(materials, h, regions);
            if (Scene::sCurrentLayerIndex >= static_cast<s32>(Scene::LayerRemapSize))
            {
                return;
            }
        }
        h = EngineMaterialManager::MaterialList_NextUseOfTex[h];
    }
    // A material whose texture has no chain is drawn alone.
    if (!drawnSelf && s_TileMask[handle] != 0)
    {
        const u8 regions = s_TileMask[handle];
        s_TileMask[handle] = 0;
        DrawMaterialLists(materials, handle, regions);
    }
    // Counts texture groups, not materials: one call that draws five materials sharing a texture
    // adds one.
    ++count;
}

// Draws the layer's unsorted records strictly in stream order. Neighbouring records with the same
// material share one state setup; a change of material sends the state again, even for a material
// used earlier in the list.
void DrawUnsorted(EngineMaterial** materials, u32 layer)
{
    // No valid handle equals -1, so the first drawn record sends its full material state whatever
    // the sorted lists left behind.
    SceneShadows::GetSingleton()->LastPrim_Material = -1;
    // The overlay draws when the material's state was last sent.
    u32 overlayDraws = 0;
    const UnsortedPrimitiveParameters* start = Scene::m_UnsortedPrim_Start[layer];
    if (start == nullptr)
    {
        return;
    }
    u32 address = OSHostToConsole(start);
    for (u32 n = 0; n < Scene::kMaxListRecords; ++n)
    {
        const UnsortedPrimitiveParameters* rec = reinterpret_cast<const UnsortedPrimitiveParameters*>(
            SceneWalk::Record(address, Scene::kUnsortedRecordSize));
        if (rec == nullptr)
        {
            ++Scene::sWalkStats.mBadLinks;
            return;
        }
        const s32 region = static_cast<s32>(rec->region);
        const short handle = rec->material();
        // A handle outside the table becomes null. Such a record is skipped, but its link is still
        // followed.
        const EngineMaterial* m =
            handle >= 0 && handle < EngineMaterialManager::kMaxMaterials ? materials[handle] : nullptr;
        // The region is range-checked before TileCulled is asked, so a record with a bad region
        // can neither look up a region nor begin tiling.
        if (m != nullptr && region >= 0 && region < RenderRegionManager::kMaxRegions &&
            !SceneWalk::TileCulled(region, rec->params.flags))
        {
            SceneShadows& sh = *SceneShadows::GetSingleton();
            if (region != sh.LastPrim_region)
            {
                Scene::DisableFog();
            }
            if (handle != sh.LastPrim_Material)
            {
                u32 textures[8];
                SceneWalk::TextureHandles(*m, textures);
                if (Scene::msProcessTextureBindingsState != nullptr)
                {
                    Scene::msProcessTextureBindingsState(m->texturesUsedMask, m->texture_list,
                                                         m->rstate.texturing_enabled());
                }
                // The region is set before the material's state because the switch may draw an
                // overlay, which would overwrite state sent earlier. The overlay count is taken
                // after both, as the point where the state was last known to be right.
                Scene::SetRegion(region);
                // A record with specular light programs the chain for it.
                ResumeMaterialState(*m, textures, SceneWalk::ProgramsSpecularChain(&rec->params));
                overlayDraws = sh.OverlayDraws;
                sh.LastPrim_Material = handle;
            }
            // Also needed when the material is unchanged, since consecutive records may differ
            // only in region. If that switch draws an overlay, the count differs and the block
            // below sends the state again.
            Scene::SetRegion(region);
            if (sh.OverlayDraws != overlayDraws)
            {
                u32 textures[8];
                SceneWalk::TextureHandles(*m, textures);
                ResumeMaterialState(*m, textures, SceneWalk::ProgramsSpecularChain(&rec->params));
                overlayDraws = sh.OverlayDraws;
            }
            SceneShadow::SetFrameMask(m->rstate.frame_mask());
            Scene::ProcessPrimitiveListEntry(&rec->params, rec->params.prim, rec->params.flags, region, *m);
            if (Scene::sCurrentLayerIndex >= static_cast<s32>(Scene::LayerRemapSize))
            {
                return;
            }
        }
        if (rec->params.next == 0)
        {
            return;
        }
        if (rec->params.next <= address)
        {
            ++Scene::sWalkStats.mBadLinks;
            return;
        }
        address = rec->params.next;
    }
}
} // namespace

namespace SceneWalk
{
// Turns a console address into a host pointer, or null unless the address is four-byte aligned and
// `bytes` bytes from it lie inside the written part of the stream. With 256 bytes written and a
// 64-byte record, offset 192 is accepted and offset 196 refused.
const Scene::PrimitiveParameters* Record(u32 address, u32 bytes)
{
    if (Scene::PrimDmaDataBase == nullptr || address == 0)
    {
        return nullptr;
    }
    const u32 base = OSHostToConsole(Scene::PrimDmaDataBase);
    // Measured up to the write pointer, not the buffer's capacity, so a link into bytes not yet
    // written this time is refused.
    const u32 written = static_cast<u32>(Scene::PrimDmaDataPtr - Scene::PrimDmaDataBase);
    // The order of the tests matters: the address is known to be at or above the base before the
    // base is subtracted, and the offset within the written size before it is subtracted in turn.
    // Neither unsigned subtraction can wrap.
    if (address < base || address - base > written || written - (address - base) < bytes ||
        (address & 3u) != 0)
    {
        return nullptr;
    }
    return static_cast<const Scene::PrimitiveParameters*>(OSConsoleToHost(address));
}

void TextureHandles(const EngineMaterial& m, u32 out[8])
{
    // Copies all eight stages, used or not; SetupTevs gets the used mask alongside.
    for (u32 s = 0; s < 8; ++s)
    {
        out[s] = m.texture_list[s].tex_handle;
    }
}

// More than a query: the first call for a region with either 0xC00 flag bit begins tiling and
// stores the current layer index as the start for later tiles. Regions without those bits are
// never culled, so their records draw in each tile that walks their layer.
bool TileCulled(s32 region, u32 flags)
{
    SceneRegion::View r{};
    if (!SceneRegion::Get(region, &r) || (r.flags & 0xC00u) == 0)
    {
        return false;
    }
    if (!Scene::sBegunTiling)
    {
        Scene::sBegunTiling = true;
        Scene::sTileStartLayerIndex = Scene::sCurrentLayerIndex;
    }
    return OutsideTile(flags);
}

bool OutsideTile(u32 flags)
{
    // Each tile has its own skip bit, two apart from bit 17: 0x20000 for tile 0, 0x80000 for tile
    // 1, 0x200000 for tile 2.
    return kTiledCullingEnable && (flags & (0x20000u << (2 * Scene::g_tile))) != 0;
}
} // namespace SceneWalk

// Takes one byte per entry, each a layer number. A null table changes nothing. The values are not
// checked here; ProcessTile skips those that are not below kNumLayers.
void Scene::SetLayerRemapTable(const void* table, u32 size)
{
    if (table == nullptr)
    {
        return;
    }
    if (size > kNumLayers)
    {
        PlatformTrace("Scene::SetLayerRemapTable - %u entries, %u kept\n", size, kNumLayers);
        size = kNumLayers;
    }
    std::memcpy(LayerRemap, table, size);
    LayerRemapSize = size;
}

// Restores the identity order, index i naming layer i. The table starts zero-filled, which would
// name layer 0 at every index, so this or SetLayerRemapTable has to run before the first walk.
void Scene::ResetLayerRemap()
{
    for (u32 i = 0; i < kNumLayers; ++i)
    {
        LayerRemap[i] = static_cast<u8>(i);
    }
}

// Returned as a console address, so that subtracting two positions gives the number of bytes
// written between them.
u32 SceneWalk::FifoWritePosition()
{
    GXFifoObj fifo;
    GXGetCPUFifo(&fifo);
    void* read = nullptr;
    void* write = nullptr;
    GXGetFifoPtrs(&fifo, &read, &write);
    return OSHostToConsole(write);
}

namespace
{
// Display lists called when the last layer token was written.
u32 s_DrawCallsAtLayerToken = 0;

// After a layer: its display-list bytes since the last layer token, and a
// token of its own when it drew.
void EndProfiledLayer(u32 layer, u32& mark)
{
    const u32 position = SceneWalk::FifoWritePosition();
    // `mark` moves only when a layer drew, so the bytes of a layer without draws are counted again
    // in the next one. With mark at 1000, an idle layer ending at 1040 records 40, and the next,
    // ending at 1240, records 240.
    Scene::LayerProfile_DrawTimeCurrent.LayerDisplayListUsed[layer] = position - mark;
    if (Scene::sWalkStats.mDrawCalls != s_DrawCallsAtLayerToken)
    {
        s_DrawCallsAtLayerToken = Scene::sWalkStats.mDrawCalls;
        GXSetDrawSync(static_cast<u16>(Scene::kTokenLayerBase + layer));
        // Read after the token is written, so the token's own bytes are not charged to the next
        // layer.
        mark = SceneWalk::FifoWritePosition();
    }
}
} // namespace

void Scene::ProcessTile(EngineMaterial** materials, u32& count, u32& mark)
{
    if (materials == nullptr)
    {
        return;
    }
    // Read once, so that switching profiling on or off from another thread cannot take effect
    // halfway through a tile.
    const bool profiling = LayerProfileEnable.load(std::memory_order_relaxed);
    if (profiling)
    {
        // Starts from the current draw count, so draws made before this tile do not earn its first
        // layer a token.
        s_DrawCallsAtLayerToken = sWalkStats.mDrawCalls;
    }
    // Drawing clears these masks, so each tile needs a fresh copy; without it, the second tile
    // would find every material drawn by the first already done.
    std::memcpy(s_TileMask, RenderRegionList_MaterialMask, sizeof s_TileMask);
    // Layers before the start index met no tiled region and were drawn whole with tile 0. If
    // tiling began at index 3, tile 1 starts at index 3 and indices 0 to 2 are not drawn twice.
    for (s32 i = g_tile == 0 ? 0 : sTileStartLayerIndex; i < static_cast<s32>(LayerRemapSize); ++i)
    {
        sCurrentLayerIndex = i;
        const u32 layer = LayerRemap[i];
        if (layer >= kNumLayers)
        {
            continue;
        }
        s16 h = EngineMaterialManager::LayerHead[layer];
        for (u32 n = 0; n < kMaxChain && h >= 0 && h < EngineMaterialManager::kMaxMaterials; ++n)
        {
            const s16 next = EngineMaterialManager::MaterialList_NextInLayer[h];
            const EngineMaterial* m = materials[h];
            // A zero mask here often means that an earlier material's texture chain has already
            // drawn this one. Sort types other than 2 and 3 are not drawn from the layer chain.
            if (m != nullptr && s_TileMask[h] != 0 && (m->sort_type == 2 || m->sort_type == 3))
            {
                DrawTextureChain(materials, h, layer, count);
                if (sCurrentLayerIndex >= static_cast<s32>(LayerRemapSize))
                {
                    return;
                }
            }
            h = next;
        }
        DrawUnsorted(materials, layer);
        if (sCurrentLayerIndex >= static_cast<s32>(LayerRemapSize))
        {
            return;
        }
        if (profiling)
        {
            EndProfiledLayer(layer, mark);
        }
        // Keeps the fog of this layer's last record from reaching the next layer.
        DisableFog();
    }
}

void Scene::ProcessMaterialState(const EngineMaterial& material)
{
    const RENDERSTATE_BUNDLE& rs = material.rstate;
    SceneShadow::SetZMode(ZModeInfo{static_cast<u8>(rs.zdepthtest_enable()),
                                    DepthCompare(rs.zdepthtest_method()),
                                    static_cast<u8>(rs.zwrite_enable())});
    SceneShadow::SetBlendMode(BlendFor(rs.alpha_mode()));
    // The top bit of the 16-bit handle is masked off before the comparison, so the shader type
    // matches with or without it.
    const bool downsample = (material.pixel_shader_handle & 0x7FFFu) == SHADERTYPE_MSAA_DS;
    SceneShadow::SetZTexture(downsample ? u32{GX_ZT_REPLACE} : u32{GX_ZT_DISABLE});
    if (rs.alphatest_enable() == 0 || kDoNotAlphaTest)
    {
        // The downsampling shader replaces depth from a texture, so its depth test has to wait
        // until after texturing; other materials without an alpha test can compare early.
        SceneShadow::SetZCompLoc(downsample ? 0u : 1u);
        SceneShadow::SetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
        return;
    }
    // With an early depth test, a pixel that the alpha test rejects would already have written its
    // depth, so the comparison moves after texturing.
    SceneShadow::SetZCompLoc(0);
    // The material stores the threshold at half scale: 64 becomes 128, while 128 becomes 256 and
    // is held at 255 to fit the eight-bit register.
    const u32 value = rs.alphatest_value() * 2u;
    // The first comparison, alpha >= 0, passes for any alpha, so with AND the second one alone
    // decides.
    SceneShadow::SetAlphaCompare(GX_GEQUAL, 0, GX_AOP_AND,
                                 static_cast<GXCompare>(AlphaCompare(rs.alphatest_method())),
                                 static_cast<u8>(value > 255u ? 255u : value));
    GXSetDstAlpha(rs.dstalpha() != 0, 0);
}

void Scene::InvalidateShadowedStates()
{
    SceneShadow::Invalidate();
}

// Writes raw GX state first, then resets the shadows and sends each from its default with the
// force argument set. Without forcing, a value equal to the shadow's default would be taken as
// already sent, and the register would keep what the frame before left.
void Scene::SetDefaultGraphicsState(bool token)
{
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    GXClearVtxDesc();
    // Every attribute format of vertex format 0 from one known value (the
    // formats share registers), so that the list's bytes do not depend on
    // the frame before.
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 7);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
    for (u32 i = 0; i < 8; ++i)
    {
        GXSetVtxAttrFmt(GX_VTXFMT0, static_cast<GXAttr>(GX_VA_TEX0 + i), GX_TEX_ST, GX_F32, 0);
    }
    if (token)
    {
        GXSetDrawSync(kTokenMainStart);
    }
    GXSetAlphaCompare(GX_GEQUAL, 0, GX_AOP_AND, GX_LEQUAL, 255); // forgotten below with every shadow
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    // With the first three inputs zero, the stage passes on its fourth: the rasterized colour, and
    // in the same way its alpha below.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    // Stages past the count pass the previous stage: their registers also
    // hold the swap selections sent below, so every main list sends the same
    // bytes whatever the frame before left there.
    for (u32 i = 1; i < 16; ++i)
    {
        const GXTevStageID st = static_cast<GXTevStageID>(i);
        GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
        GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
        GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    }
    // Stage i reads coordinate i and map i. GX has eight of each, so the stages from 8 up get
    // none.
    for (u32 i = 1; i < 8; ++i)
    {
        GXSetTevOrder(static_cast<GXTevStageID>(i), static_cast<GXTexCoordID>(i), i, GX_COLOR0A0);
    }
    for (u32 i = 8; i < 16; ++i)
    {
        GXSetTevOrder(static_cast<GXTevStageID>(i), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    }
    for (u32 i = 0; i < 8; ++i)
    {
        GXSetTexCoordScaleManually(static_cast<GXTexCoordID>(i), false, 0, 0);
    }
    // Constant selections 1/4 and 1 and direct texturing; on stages 4..15 too,
    // which share their registers.
    for (u32 i = 0; i < 16; ++i)
    {
        const GXTevStageID st = static_cast<GXTevStageID>(i);
        GXSetTevKColorSel(st, GX_TEV_KCSEL_1_4);
        GXSetTevKAlphaSel(st, GX_TEV_KASEL_1);
        GXSetTevDirect(st);
    }
    GXSetNumIndStages(0);
    for (u32 i = 0; i < 4; ++i)
    {
        GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(i), GX_ITS_1, GX_ITS_1);
    }
    // Table 0 passes the channels through; tables 1 to 3 spread one of them over red, green and
    // blue and keep alpha. Through table 2, a texel of (10, 20, 30, 40) reads as (20, 20, 20, 40).
    GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    // GX measures line width and point size in sixths of a pixel, so 6 is one pixel.
    GXSetLineWidth(6, 0);
    GXSetPointSize(6, 0);
    GXSetDstAlpha(false, 0);
    GXSetScissorBoxOffset(0, 0);
    GXSetCoPlanar(false);

    // Every shadow from its default, then sent from it.
    InvalidateShadowedStates();
    SceneShadows& sh = *SceneShadows::GetSingleton();
    SceneShadow::SetBlendMode(sh.LastMaterial_BlendMode, true);
    for (u32 s = 0; s < 16; ++s)
    {
        SceneShadow::SetSwapMode(s, sh.LastMaterial_SwapModes[s].swapRasc,
                                 sh.LastMaterial_SwapModes[s].swapTex, true);
    }
    SceneShadow::SetZCompLoc(sh.LastMaterial_ZCompLoc, true);
    SceneShadow::SetZMode(sh.LastMaterial_ZMode, true);
    SceneShadow::SetZTexture(sh.LastMaterial_ZTextureOp, true);
    for (u32 c = 0; c < 4; ++c)
    {
        SceneShadow::SetChanCtrl(c, ChanCtrl::kDefault, true);
    }
    GXSetFog(GX_FOG_NONE, 0.0f, 1.0f, 0.0f, 1.0f, GXColor{255, 255, 255, 255});
    SceneShadow::SetAmbientColor(sh.LastPrim_AmbientColor, true);
    SceneShadow::SetMaterialColor(sh.LastPrim_MaterialColor, true);
    SceneShadow::SetDither(sh.LastPrim_Dither, true);

    // Matrices and lights are fetched from the stream by index.
    GXSetArray(GX_POS_MTX_ARRAY, PrimDmaDataBase, 32);
    // The index counts strides from the start of the stream: with a stride of 32, index 3 names
    // the matrix at byte 96. Matrices must therefore start on 32-byte steps, and lights on 64-byte
    // steps.
    GXSetArray(GX_TEX_MTX_ARRAY, PrimDmaDataBase, 32);
    GXSetArray(GX_LIGHT_ARRAY, PrimDmaDataBase, 64);
    const f32 ident[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(ident, GX_PNMTX0);
    GXLoadNrmMtxImm(ident, GX_PNMTX0);
    for (u32 i = 0; i < 8; ++i)
    {
        SceneShadow::SetTexGen(i, sh.LastPrim_TexGenState[i], true);
    }
    if (ident_ref != nullptr)
    {
        const s32 index = SceneShadow::StreamIndex32(OSHostToConsole(ident_ref), 48);
        // A negative index means the identity matrix cannot be reached in this stream; the load is
        // then skipped and the shadows stay as they were reset.
        if (index >= 0)
        {
            GXLoadTexMtxIndx(static_cast<u16>(index), GX_TEXMTX7, GX_MTX2x4);
            // The load bypasses the shadow setters, so both records of the matrix index are
            // updated by hand to match the register.
            sh.LastPrim_TexGenMtxIndex = index;
            sh.LastPrim_TexMtxIndx[7] = index;
        }
    }
    // The frame constants, when this frame's stream holds them (an End
    // without Begin has none).
    if (sphenv_ptmtx_ref != nullptr && SceneShadow::StreamIndex32(OSHostToConsole(sphenv_ptmtx_ref), 48) >= 0)
    {
        f32 pt[3][4];
        for (u32 r = 0; r < 3; ++r)
        {
            for (u32 c = 0; c < 4; ++c)
            {
                u32 bits = 0;
                // The stream holds big-endian floats in row order, so row 1, column 2 is at byte
                // 24. The bits are swapped as an integer and copied with memcpy, which avoids
                // alignment and aliasing trouble.
                std::memcpy(&bits, sphenv_ptmtx_ref + (r * 4 + c) * 4, 4);
                bits = __builtin_bswap32(bits);
                std::memcpy(&pt[r][c], &bits, 4);
            }
        }
        GXLoadTexMtxImm(pt, GX_PTTEXMTX18, GX_MTX3x4);
    }
    SceneShadow::SetCullMode(sh.LastPrim_CullMode, true);
    SceneShadow::SetClipMode(sh.LastPrim_ClipMode, true);
    SceneShadow::SetCurrentMtx(sh.LastPrim_CurentMtx, true);

    // The display copy.
    if (const GXRenderModeObj* mode = Screen::rmode)
    {
        GXSetDispCopyDst(mode->fbWidth, mode->xfbHeight);
        // Vertical stretch from the embedded frame buffer to the external one: 480 lines from 240
        // gives 2.0.
        GXSetDispCopyYScale(static_cast<f32>(mode->xfbHeight) / static_cast<f32>(mode->efbHeight));
        GXSetCopyFilter(false, mode->sample_pattern, true, mode->vfilter);
    }
    GXSetDispCopyGamma(GX_GM_1_0);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
}

// Sends the scene's state again from the shadows after outside drawing has changed registers
// behind them. Each write is forced, because the shadow already holds the value and would
// otherwise suppress it.
void Scene::ResetRenderStatesUsedByPFL()
{
    // The run of state writes holds the graphics processor once.
    const GXHostHold hold;
    SceneShadows& sh = *SceneShadows::GetSingleton();
    // A negative count means none has been recorded yet, so there is nothing to restore; the stage
    // count below follows the same rule.
    if (sh.LastMaterial_NumTexGens >= 0)
    {
        SceneShadow::SetNumTexGens(sh.LastMaterial_NumTexGens, true);
    }
    if (sh.LastMaterial_NumTevs >= 0)
    {
        SceneShadow::SetNumTevStages(sh.LastMaterial_NumTevs, true);
    }
    SceneShadow::SetZMode(sh.LastMaterial_ZMode, true);
    SceneShadow::SetZCompLoc(sh.LastMaterial_ZCompLoc, true);
    SceneShadow::SetBlendMode(sh.LastMaterial_BlendMode, true);
    SceneShadow::SetAmbientColor(sh.LastPrim_AmbientColor, true);
    SceneShadow::SetChanCtrl(0, sh.LastPrim_Color0_ChanCtrl, true);
    SceneShadow::SetChanCtrl(1, sh.LastPrim_Alpha0_ChanCtrl, true);
    SceneShadow::SetChanCtrl(2, sh.LastPrim_Color1_ChanCtrl, true);
    SceneShadow::SetChanCtrl(3, sh.LastPrim_Alpha1_ChanCtrl, true);
    SceneShadow::SetMaterialColor(sh.LastPrim_MaterialColor, true);
    SceneShadow::SetCullMode(sh.LastPrim_CullMode, true);
    SceneShadow::SetClipMode(sh.LastPrim_ClipMode, true);
    SceneShadow::SetDither(sh.LastPrim_Dither, true);
    // Position matrix memory may have been overwritten, so every slot is forgotten instead of
    // restored, and the next use of a slot has to load its matrix.
    for (s32& slot : sh.LastPrim_PosMtxIndx)
    {
        slot = -1;
    }
    // The callback may have loaded normal matrix 0 and programmed the stages.
    sh.LastPrim_NrmMtxSource = 0xFFFFFFFFu;
    sh.LastMaterial_ShaderType = 0;
    SceneShadow::ForgetTevStages();
}

// Sets up a plain textured state for the full screen. The raw GX calls leave the shadows holding
// the scene's values, which ResetRenderStatesUsedByPFL later reads to send the states it covers
// again.
void Scene::ResetRenderStatesUsedByPFLInitCharModel()
{
    GXSetMisc(GX_MT_XF_FLUSH, 0);
    if (const GXRenderModeObj* mode = Screen::rmode)
    {
        GXSetScissor(0, 0, mode->fbWidth, mode->efbHeight);
        GXSetViewport(0.0f, 0.0f, static_cast<f32>(mode->fbWidth), static_cast<f32>(mode->efbHeight), 0.0f,
                      1.0f);
    }
    GXInvalidateTexAll();
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    for (u32 i = 0; i < 8; ++i)
    {
        const GXTexCoordID c = static_cast<GXTexCoordID>(i);
        GXSetTexCoordCylWrap(c, false, false);
        GXSetTexCoordScaleManually(c, false, 0, 0);
        // Each coordinate is its own texture coordinate passed through the identity matrix, so it
        // comes out unchanged.
        GXSetTexCoordGen2(c, GX_TG_MTX2x4, static_cast<GXTexGenSrc>(GX_TG_TEX0 + i), GX_IDENTITY, false,
                          GX_PTIDENTITY);
    }
    // All eight generators are set up, but only coordinate 0 is produced until this count is
    // raised.
    GXSetNumTexGens(1);
    GXClearVtxDesc();
    GXSetLineWidth(6, 0);
    GXSetPointSize(6, 0);
    const f32 ident[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(ident, GX_PNMTX0);
    GXLoadNrmMtxImm(ident, GX_PNMTX0);
    // The generators above name this matrix slot, so it has to hold the identity before anything
    // is drawn.
    GXLoadTexMtxImm(ident, GX_IDENTITY, GX_MTX3x4);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetCullMode(GX_CULL_BACK);
    GXSetClipMode(GX_CLIP_ENABLE);
    GXSetNumChans(0);
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    for (u32 i = 0; i < 8; ++i)
    {
        GXSetTevOrder(static_cast<GXTevStageID>(i), static_cast<GXTexCoordID>(i), i, GX_COLOR0A0);
    }
    for (u32 i = 8; i < 16; ++i)
    {
        GXSetTevOrder(static_cast<GXTevStageID>(i), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    }
    GXSetNumTevStages(1);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    // The stages were programmed directly, so the shadowed record of them no longer matches the
    // registers and must not suppress the next setup.
    SceneShadow::ForgetTevStages();
    // Goes through the shadow because ResetRenderStatesUsedByPFL does not send the alpha test
    // again; the next material is then compared with what the register really holds.
    SceneShadow::SetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0, true);
    GXSetZTexture(GX_ZT_DISABLE, GX_TF_Z8, 0);
    for (u32 i = 0; i < 4; ++i)
    {
        GXSetTevKColorSel(static_cast<GXTevStageID>(i), GX_TEV_KCSEL_1_4);
        GXSetTevKAlphaSel(static_cast<GXTevStageID>(i), GX_TEV_KASEL_1);
    }
}
