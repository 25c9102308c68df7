// One record of a list: its own state (colour channels and lights, culling
// and clipping, texture-coordinate generation, projection, fog, matrices and
// skinning, depth bias) and its draw call; the special records; render-region
// switching with overlay regions; region fog.
#include <cmath>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/HeapHeld.h"
#include "platform/gx/GX.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneLights.h"
#include "shadercore/SceneShadow.h"
#include "shadercore/detail/SceneWalk.h"

namespace
{
// Position matrix memory has ten 3 × 4 slots of three rows, GX_PNMTX0 to GX_PNMTX9, and the
// texture matrices begin at row 30. Matrices clamps longer bone lists to this, so a bone's load
// stays out of the texture matrices.
constexpr u32 kMaxBones = 10;

// The alpha modes for which Fog clears the fog colour's red, green and blue and keeps the top
// byte. Drawing that adds to the frame buffer must fade towards black, or the fog's own colour
// would be added on top of what is already there.
bool IsAdditive(u32 mode)
{
    return mode == 7 || mode == 8 || mode == 12 || mode == 13 || mode == 21 || mode == 22;
}

// Engine colour 0xAABBGGRR (0..128 a channel) as 0xRRGGBBAA with the chosen
// channels doubled and clamped.
u32 EngineToRGBA(u32 c, bool doubleColour, bool doubleAlpha)
{
    // With both switches on, 0x80402010 becomes 0x204080FF: red 0x10, green 0x20 and blue 0x40
    // double, while alpha 0x80 would reach 256 and is held at 255. A channel that is not doubled
    // passes through as it is.
    auto ch = [](u32 v, bool twice) { return twice ? (v * 2 > 255 ? 255u : v * 2) : v; };
    const u32 r = ch(c & 0xFF, doubleColour);
    const u32 g = ch(c >> 8 & 0xFF, doubleColour);
    const u32 b = ch(c >> 16 & 0xFF, doubleColour);
    const u32 a = ch(c >> 24 & 0xFF, doubleAlpha);
    return r << 24 | g << 16 | b << 8 | a;
}

GXColor ToGX(u32 rgba)
{
    return GXColor{static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8),
                   static_cast<u8>(rgba)};
}

// Reads a big-endian float from the stream. The bits go through memcpy because reading the integer
// through a float pointer would be undefined behaviour.
f32 LoadF(const u8* p)
{
    const u32 bits = Bytes::LoadBE32(p);
    f32 f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The 32-byte matrix index of a 3 × 4 matrix in the stream, or -1.
s32 MatrixIndex(u32 address)
{
    return SceneShadow::StreamIndex32(address, 48);
}

// Loads a texture matrix by its index in the stream unless the slot already holds it. An address
// without a valid index is counted and the slot keeps its earlier matrix.
void LoadTexMtxChecked(u32 slot, u32 address, GXTexMtxType type)
{
    const s32 index = MatrixIndex(address);
    if (index < 0)
    {
        ++Scene::sWalkStats.mBadMatrices;
        return;
    }
    SceneShadows& sh = *SceneShadows::GetSingleton();
    // The cache holds index and load type: one matrix may be loaded 2 × 4 and 3 × 4.
    const s32 key = index | static_cast<s32>(type) << 20;
    // The load takes a 16-bit index, so the type at bit 20 stays clear of it. Index 5 loaded 2 × 4
    // (type 1) has the key 0x100005, and loaded 3 × 4 (type 0) it has the key 5.
    if (sh.LastPrim_TexMtxIndx[slot] != key)
    {
        sh.LastPrim_TexMtxIndx[slot] = key;
        GXLoadTexMtxIndx(static_cast<u16>(index), GX_TEXMTX0 + 3 * slot, type);
    }
    // Slot 7 is the one texture generator 0 reads in TexGens. Its key is noted here even when the
    // load above was skipped.
    if (slot == 7)
    {
        sh.LastPrim_TexGenMtxIndex = key;
    }
}

// Points a vertex array at an address unless the shadow shows it is there already, so primitives
// that share a vertex buffer set the array once.
void SetArrayIfChanged(u32& shadow, GXAttr attr, u32 address, u8 stride)
{
    if (shadow == address)
    {
        return;
    }
    shadow = address;
    const u8* p = SceneWalk::Console(address, 1);
    if (p != nullptr)
    {
        GXSetArray(attr, p, stride);
    }
}

// The display list of a primitive header: "P" carries it after the header,
// "I" names it at offset 32; both are data_size bytes.
bool DisplayList(const u8* header, const u8** list, u32* size)
{
    const u32 bytes = Bytes::LoadBE32(header + 12);
    u32 address = 0;
    if (header[0] == 'P')
    {
        address = OSHostToConsole(header + 32);
    }
    else if (header[0] == 'I')
    {
        // The list's address is the word at 32 to 35, just past the 32 bytes the callers have
        // checked, so the header is checked again at 36 bytes before that word is read.
        const u8* more = SceneWalk::Console(OSHostToConsole(header), 36);
        if (more == nullptr)
        {
            return false;
        }
        address = Bytes::LoadBE32(header + 32);
    }
    else
    {
        return false;
    }
    // An empty list counts as a failure, as does one whose bytes are not all held. In both cases
    // the outputs stay untouched and CallPrimitive counts a bad primitive.
    const u8* p = bytes != 0 ? SceneWalk::Console(address, bytes) : nullptr;
    if (p == nullptr)
    {
        return false;
    }
    *list = p;
    *size = bytes;
    return true;
}

// Draws one primitive. The list is found first, so a bad header leaves the vertex format alone;
// the format is then set before the call, because the list's vertices are read according to it.
void CallPrimitive(const u8* header, u32 flags)
{
    const u8* list = nullptr;
    u32 size = 0;
    if (!DisplayList(header, &list, &size))
    {
        ++Scene::sWalkStats.mBadPrimitives;
        return;
    }
    Scene::ProcessPrimitiveVertexFormat(header, Bytes::LoadBE32(header + 8), flags);
    GXCallDisplayList(list, size);
    ++Scene::sWalkStats.mDrawCalls;
}

// Draws the primitives of an instance list with the state the record has already set. The head is
// 16 bytes with the count at 2, followed by pairs of primitive address and flags. Three instances
// take 16 + 24 = 40 bytes, and the last pair lies at 32 and 36.
void DrawInstanceList(const Scene::PrimitiveParameters* rec, const u8* head, u32 flags)
{
    const u32 count = Bytes::LoadBE16(head + 2);
    const u8* pairs = SceneWalk::Console(OSHostToConsole(head), 16 + 8 * count);
    if (pairs == nullptr)
    {
        ++Scene::sWalkStats.mBadPrimitives;
        return;
    }
    for (u32 i = 0; i < count; ++i)
    {
        const u32 prim = Bytes::LoadBE32(head + 16 + 8 * i);
        const u32 iflags = Bytes::LoadBE32(head + 20 + 8 * i);
        // A hide bit for the tile being drawn: bit 17 for tile 0, bit 19 for tile 1, and so on in
        // steps of two. The instance can still be drawn in the other tiles.
        if ((iflags & (0x20000u << (2 * Scene::g_tile))) != 0)
        {
            continue;
        }
        // An instance without a primitive (one the reflection conversion
        // could not convert, a skinned one) draws nothing.
        const u8* header = prim != 0 ? SceneWalk::Console(prim, 32) : nullptr;
        // Bit 0 marks a skinned record, whose position matrices come from a bone palette in
        // Matrices. The reload below replaces position slot 0 alone, which would not move such a
        // primitive, so its instances are skipped and counted.
        if (header == nullptr || (flags & 0x1u) != 0)
        {
            ++Scene::sWalkStats.mSkippedInstances;
            continue;
        }
        // quirk: an instance after the first reloads only its position and
        // texture matrices. Under specular light every instance keeps the
        // normal matrix worked out for the first (the inverse transpose of
        // its matrix), so one turned or scaled unlike the first has its
        // highlights turned by the first's.
        if (i > 0)
        {
            // Matrices has loaded the first instance's matrix already. The others follow 64 bytes
            // apart, which is two index units of 32 bytes: instance 3 has the first one's index
            // plus 6.
            const s32 index = MatrixIndex(rec->matref1 + 64 * i);
            if (index >= 0)
            {
                SceneShadow::LoadPosMtx(0, index);
            }
            // These are the slots TexGens and Fog use for the first instance: 8 for coordinates
            // made from normals, 7 for generator 0 and 9 for the record's own fog matrix.
            if ((flags & 0x80u) != 0)
            {
                LoadTexMtxChecked(8, rec->matref2 + 64 * i, GX_MTX2x4);
            }
            else if ((flags & 0x340u) != 0)
            {
                LoadTexMtxChecked(7, rec->matref2 + 64 * i, GX_MTX2x4);
            }
            if ((flags & 0x2000u) != 0)
            {
                LoadTexMtxChecked(9, rec->matref6 + 64 * i, GX_MTX2x4);
            }
        }
        // Clipping is set for each instance drawn, since the one before may have switched it. The
        // record's own flag turns it off for the whole list.
        SceneShadow::SetClipMode((iflags & 0x10u) != 0 || (flags & 0x10u) != 0 ? GX_CLIP_DISABLE
                                                                               : GX_CLIP_ENABLE);
        CallPrimitive(header, flags);
    }
}

// The format word of a primitive header: an instance list's head holds its
// first instance's at 4 (after 'M', 'H' and the count); a primitive's header
// at 8.
u32 HeaderFormat(const u8* header)
{
    return Bytes::LoadBE32(header + (header[0] == 'M' ? 4 : 8));
}

enum class Lighting
{
    kUnlit,
    kNoNormals, // lit, but a lit primitive needs normals: drawn unlit
    kBadSet,    // lit, but the light set is outside the frame's stream: drawn unlit
    kLit,
};

bool LitFlag(u32 flags)
{
    return (flags & 0x4u) != 0;
}

// How the record is lit, and its light set (ambient colour, the diffuse and
// specular light masks, then the light objects) when it is.
Lighting LightingOf(const Scene::PrimitiveParameters* rec, u32 flags, u32 format, const u8** set)
{
    *set = nullptr;
    if (!LitFlag(flags))
    {
        return Lighting::kUnlit;
    }
    // These are the format bits for which ProcessPrimitiveVertexFormat can describe a plain
    // normal.
    if ((format & 0x6000u) == 0)
    {
        return Lighting::kNoNormals;
    }
    // Two conditions must hold: the head has to be readable here, and it has to lie in the frame's
    // stream, because the light objects after it are loaded by their index there.
    const u8* p = SceneWalk::Console(rec->litref1, 64);
    if (p == nullptr || SceneShadow::StreamIndex64(rec->litref1, 64) < 0)
    {
        return Lighting::kBadSet;
    }
    *set = p;
    return Lighting::kLit;
}

// The high half of the head's mask word. Nonzero means the set has a specular light, and its bit
// says which light object that is.
u32 SpecularMask(const u8* set)
{
    return Bytes::LoadBE32(set + 4) >> 16;
}

// Colour channels and lights (step 2); answers whether a rigid record's
// normals are turned into view space (it has a specular light); a skinned
// record's go by its bones' normal matrices either way.
bool ColourChannels(const Scene::PrimitiveParameters* rec, u32 flags, u32 format, const EngineMaterial& m)
{
    SceneShadows& sh = *SceneShadows::GetSingleton();
    const u8* set = nullptr;
    const Lighting lighting = LightingOf(rec, flags, format, &set);
    if (lighting == Lighting::kNoNormals)
    {
        ++Scene::sWalkStats.mUnlitNoNormals;
    }
    else if (lighting == Lighting::kBadSet)
    {
        ++Scene::sWalkStats.mBadMatrices;
    }
    // A record that asked for light but cannot have it takes the unlit path below, so it is still
    // drawn. Its failure has been counted above.
    const bool lit = lighting == Lighting::kLit;
    bool viewNormals = false;
    if (!lit)
    {
        const bool vertexColour = (format & 0xCu) != 0;
        SceneShadow::SetNumChans(1);
        u32 word = ChanCtrl::Pack(false, GX_SRC_REG, vertexColour ? GX_SRC_VTX : GX_SRC_REG, 0, GX_DF_NONE,
                                  GX_AF_NONE);
        u32 ambient = 0;
        // With vertex colours the channel takes its material from the vertices and does not read
        // the register, so the last value is handed back. Without them the material is 0x80 a
        // channel, the engine's full scale.
        u32 material = vertexColour ? sh.LastPrim_MaterialColor : 0x808080FFu;
        // The channel is switched on with an empty light mask, which makes its result ambient
        // times material. The record's colour goes in as ambient and so tints the vertex colour:
        // engine colour 0x80808080 doubles to 0xFFFFFFFF and changes nothing.
        if ((flags & 0x800u) != 0)
        {
            word = ChanCtrl::Pack(true, GX_SRC_REG, vertexColour ? GX_SRC_VTX : GX_SRC_REG, 0, GX_DF_NONE,
                                  GX_AF_NONE);
            ambient = EngineToRGBA(rec->rgba, true, true);
            // Forgetting the light set makes the next lit record load its light objects again,
            // even if it names the same set.
            sh.LastPrim_Lights = 0;
        }
        else if ((flags & 0x8u) != 0)
        {
            // A flat colour: the channel is off and takes its material from the register, so
            // vertex colours are ignored. Flag 0x800 is tested first and wins when both are set.
            word = ChanCtrl::Pack(false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
            material = EngineToRGBA(rec->rgba, false, true);
        }
        SceneShadow::SetChanCtrl(0, word);
        SceneShadow::SetChanCtrl(1, word);
        SceneShadow::SetAmbientColor(ambient);
        SceneShadow::SetMaterialColor(material);
    }
    else
    {
        const u32 ambient = Bytes::LoadBE32(set);
        const u32 masks = Bytes::LoadBE32(set + 4);
        const u32 diffuse = masks & 0xFFFFu;
        const u32 spec = SpecularMask(set);
        viewNormals = SceneLightSet::NormalsInViewSpace(masks);
        // Light objects stay loaded between records, so they are loaded again when the record
        // names another set. Bit i of either mask is the object 1 + i units after the head: with
        // the head at index 10, bit 2 loads index 13 into the third light.
        if (sh.LastPrim_Lights != rec->litref1)
        {
            sh.LastPrim_Lights = rec->litref1;
            const s32 head = SceneShadow::StreamIndex64(rec->litref1, 64);
            // quirk: four light objects at most; a fifth is never loaded.
            for (u32 i = 0; i < 4; ++i)
            {
                if (((diffuse | spec) & (1u << i)) == 0)
                {
                    continue;
                }
                if (SceneShadow::StreamIndex64(rec->litref1 + 64 * (1 + i), 64) < 0)
                {
                    ++Scene::sWalkStats.mBadMatrices;
                    continue;
                }
                GXLoadLightObjIndx(static_cast<u16>(head + 1 + static_cast<s32>(i)),
                                   static_cast<GXLightID>(1u << i));
            }
        }
        SceneShadow::SetAmbientColor(ambient);
        // The tint sits in the material here, because the ambient register holds the set's ambient
        // colour. White leaves the light's colour unchanged.
        SceneShadow::SetMaterialColor((flags & 0x800u) != 0 ? EngineToRGBA(rec->rgba, true, false)
                                                            : 0xFFFFFFFFu);
        // GX_DF_CLAMP holds the diffuse term at zero for surfaces turned away from a light;
        // without it they would have light subtracted.
        const u32 colour0 =
            ChanCtrl::Pack(true, GX_SRC_REG, GX_SRC_REG, diffuse & 0xFFu, GX_DF_CLAMP, GX_AF_NONE);
        SceneShadow::SetChanCtrl(0, colour0);
        // The highlight gets a colour channel of its own, so that the TEV chain can add it apart
        // from the diffuse light. GX_AF_SPEC makes the channel use the attenuation terms
        // Add_Lights stored in the light object.
        if (spec != 0)
        {
            SceneShadow::SetNumChans(2);
            SceneShadow::SetChanCtrl(
                1, ChanCtrl::Pack(false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE));
            SceneShadow::SetChanCtrl(
                2, ChanCtrl::Pack(true, GX_SRC_REG, GX_SRC_REG, spec & 0xFFu, GX_DF_NONE, GX_AF_SPEC));
            SceneShadow::SetChanCtrl(
                3, ChanCtrl::Pack(false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE));
            // Whether a record has a specular light is known once its set has been read, so the
            // chain is programmed here with the last argument true.
            // SceneWalk::ProgramsSpecularChain answers for the same condition, and the two must
            // change together.
            u32 textures[8];
            SceneWalk::TextureHandles(m, textures);
            Scene::SetupTevs(m.pixel_shader_handle, m.texturesUsedMask, textures, true);
        }
        else
        {
            SceneShadow::SetNumChans(1);
            SceneShadow::SetChanCtrl(1, colour0);
        }
    }
    // Bit 15 of the handle is a separate switch, tested in Fog, and is masked off to get the
    // shader's number.
    const u32 shader = m.pixel_shader_handle & 0x7FFFu;
    if (shader == 26 || shader == 27)
    {
        u32 c1 = 0;
        u32 c2 = 0;
        // Shaders 26 and 27 take two colours of their material from TEV registers. A colour whose
        // top byte is zero is not loaded, and its register keeps what it held.
        EngineMaterialManager::GetMaterialColor(m.material_id, c1, c2);
        if ((c1 >> 24) != 0)
        {
            GXSetTevColor(GX_TEVREG0, ToGX(EngineToRGBA(c1, true, true)));
        }
        if ((c2 >> 24) != 0)
        {
            GXSetTevColor(GX_TEVREG1, ToGX(EngineToRGBA(c2, true, true)));
        }
    }
    return viewNormals;
}

// Chooses where texture coordinates come from and which matrix turns them. Generator 0 starts as
// texture coordinate 0 through slot 7 with the identity matrix; the flags then swap its source,
// its matrix or both, or set up generator 1 as well.
void TexGens(const Scene::PrimitiveParameters* rec, u32 flags)
{
    SceneShadow::SetTexGen(0, TexGenState{GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX7, 0, GX_PTIDENTITY});
    u32 tex7 = Scene::ident_ref != nullptr ? OSHostToConsole(Scene::ident_ref) : 0;
    GXTexMtxType type7 = GX_MTX2x4;
    if ((flags & 0x80u) != 0)
    {
        // Coordinates made from the normals go to generator 1 through slot 8, and generator 0
        // keeps plain texture coordinates. A skinned primitive can name a matrix for each vertex
        // instead; Matrices loads those into rows 30 and up.
        SceneShadow::SetTexGen(1, TexGenState{GX_TG_MTX2x4, GX_TG_NRM, GX_TEXMTX8, 0, GX_PTTEXMTX18});
        LoadTexMtxChecked(8, rec->matref2, GX_MTX2x4);
    }
    else if ((flags & 0x20000140u) != 0)
    {
        // From here slot 7 gets the record's own matrix. With 0x100 alone the source remains
        // texture coordinate 0, so the matrix moves the texture; the two flags below make the
        // position the source.
        tex7 = rec->matref2;
        if ((flags & 0x40u) != 0)
        {
            SceneShadow::SetTexGen(0, TexGenState{GX_TG_MTX2x4, GX_TG_POS, GX_TEXMTX7, 0, GX_PTIDENTITY});
        }
        else if ((flags & 0x20000000u) != 0)
        {
            // A projected texture: the third row gives the divisor for the other two, so slot 7
            // has to be loaded 3 × 4 as well. The primitive's ordinary coordinates move to
            // generator 1.
            SceneShadow::SetTexGen(0, TexGenState{GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX7, 0, GX_PTIDENTITY});
            type7 = GX_MTX3x4;
            SceneShadow::SetTexGen(1, TexGenState{GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX8, 0, GX_PTIDENTITY});
            if (Scene::nrmtexmtx_ref != nullptr)
            {
                LoadTexMtxChecked(8, OSHostToConsole(Scene::nrmtexmtx_ref), GX_MTX2x4);
            }
        }
    }
    if (tex7 != 0)
    {
        LoadTexMtxChecked(7, tex7, type7);
    }
}

// The projection of the record (step 5) and the depth bias on it (step 8).
void Projection(s32 r, u32 flags, const EngineMaterial& m, f32 out[4][4], u32* type)
{
    SceneRegion::Projection(r, (flags & 0x40000000u) != 0, Scene::g_tile, out, type);
    // A positive zbias gives a small negative offset: 4 gives -4 / 131072, about -0.00003. Added
    // to the constant term of the depth row, it is divided by w with the rest and so weakens with
    // distance.
    const f32 bias = -static_cast<f32>(m.zbias) / 131072.0f;
    if (*type == GX_PERSPECTIVE)
    {
        out[2][3] += bias;
    }
    SceneShadows& sh = *SceneShadows::GetSingleton();
    // The load is skipped when type, matrix and bias all match the last ones. Masking r with 7
    // keeps the subscript between 0 and 7.
    if (sh.LastPrim_ProjectionType != static_cast<s32>(*type) ||
        std::memcmp(sh.LastPrim_ProjectionMtx, out, sizeof(sh.LastPrim_ProjectionMtx)) != 0 ||
        sh.currentZbias[r & 7] != bias)
    {
        sh.LastPrim_ProjectionType = static_cast<s32>(*type);
        std::memcpy(sh.LastPrim_ProjectionMtx, out, sizeof(sh.LastPrim_ProjectionMtx));
        sh.currentZbias[r & 7] = bias;
        GXSetProjection(out, static_cast<GXProjectionType>(*type));
    }
}

// Sets the hardware fog and then the colour and matrix for fog done by the shader. Hardware fog
// needs a perspective projection, the record's fog flag and a known region; otherwise it is
// switched off, since the record before may have left it on.
void Fog(const Scene::PrimitiveParameters* rec, s32 r, u32 flags, const EngineMaterial& m,
         const f32 proj[4][4], u32 type)
{
    SceneRegion::View region{};
    const bool additive = IsAdditive(m.rstate.alpha_mode());
    if (type == GX_PERSPECTIVE && (flags & 0x1000000u) != 0 && SceneRegion::Get(r, &region))
    {
        Scene::SetRegionFog(r, proj, additive ? region.fog_colour & 0xFF000000u : region.fog_colour);
    }
    else
    {
        Scene::DisableFog();
    }
    // Materials without bit 15 in the shader handle are finished here. The rest get their fog
    // colour in GX_KCOLOR2 and, where the record brings one, a matrix in slot 9.
    if ((m.pixel_shader_handle & 0x8000u) == 0)
    {
        return;
    }
    if ((flags & 0x2000u) != 0)
    {
        const u32 c = additive ? rec->rgba2 & 0xFF000000u : rec->rgba2;
        SceneShadow::SetKColour(GX_KCOLOR2, ToGX(EngineToRGBA(c, false, true)));
        LoadTexMtxChecked(9, rec->matref6, GX_MTX2x4);
    }
    else if (Scene::fog_texture != -1)
    {
        // This record brings no fog colour of its own, so the register is cleared and the colour
        // of an earlier record does not carry over.
        SceneShadow::SetKColour(GX_KCOLOR2, GXColor{0, 0, 0, 0});
    }
}

// The inverse transpose of a 3 × 3 part, for the normal matrix of specular
// light.
void InverseTranspose(const u8* m, f32 out[3][4])
{
    f32 a[3][3];
    for (u32 r = 0; r < 3; ++r)
    {
        for (u32 c = 0; c < 3; ++c)
        {
            // A row is four big-endian floats; the fourth, the translation, is left out because it
            // does not apply to directions.
            a[r][c] = LoadF(m + (r * 4 + c) * 4);
        }
    }
    const f32 det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                    a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                    a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // A matrix that cannot be inverted gives all zeros instead of infinities. For a scale of (2,
    // 1, 1) the determinant is 2 and the result is (0.5, 1, 1), which keeps normals at right
    // angles to the stretched surface.
    const f32 inv = det != 0.0f && std::isfinite(det) ? 1.0f / det : 0.0f;
    // (A^-1)^T = cofactor matrix / det.
    out[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv;
    out[0][1] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv;
    out[0][2] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv;
    out[1][0] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    out[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    out[1][2] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    out[2][0] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    out[2][1] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    out[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    out[0][3] = out[1][3] = out[2][3] = 0.0f;
}

// Loads position and normal matrices. A rigid record uses slot 0 of each, while a skinned one
// fills a slot for each entry of its bone list. The shadows record what the slots hold, and each
// path must leave them true for the other.
void Matrices(const Scene::PrimitiveParameters* rec, u32 flags, bool viewNormals)
{
    SceneShadows& sh = *SceneShadows::GetSingleton();
    if ((flags & 0x1u) == 0)
    {
        const s32 index = MatrixIndex(rec->matref1);
        if (index < 0)
        {
            ++Scene::sWalkStats.mBadMatrices;
        }
        else
        {
            SceneShadow::LoadPosMtx(0, index);
        }
        // Normals in view space are turned by the inverse transpose of the
        // record's matrix; in object space they are taken as they are.
        const u8* pos = viewNormals && index >= 0 ? SceneWalk::Console(rec->matref1, 48) : nullptr;
        // The normal matrix is remembered by the address it was worked out from, and 0 stands for
        // the identity. Records that share a matrix, or need none, do not load it again.
        const u32 source = pos != nullptr ? rec->matref1 : 0;
        if (sh.LastPrim_CurentMtx != 0 || sh.LastPrim_NrmMtxSource != source)
        {
            SceneShadow::SetCurrentMtx(0);
            f32 nrm[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
            if (pos != nullptr)
            {
                InverseTranspose(pos, nrm);
            }
            GXLoadNrmMtxImm(nrm, GX_PNMTX0);
            sh.LastPrim_NrmMtxSource = source;
        }
        return;
    }
    // Skinned: a bone palette of 64 bytes a bone and the primitive's bone
    // list (a count, then one bone a matrix slot).
    const u8* bones = SceneWalk::Console(rec->matref4, 1);
    // On failure the current matrix is marked unknown, so the next rigid record selects slot 0 and
    // loads its normal matrix again.
    if (rec->matref3 == 0 || bones == nullptr)
    {
        ++Scene::sWalkStats.mBadMatrices;
        sh.LastPrim_CurentMtx = -1;
        return;
    }
    // The count has to be read before the list's length is known, so the list is checked twice:
    // one byte here, then the count and its entries. A count of 12 is clamped to 10 first, so 11
    // bytes are checked.
    u32 count = bones[0];
    if (count > kMaxBones)
    {
        ++Scene::sWalkStats.mClampedBoneLists;
        count = kMaxBones;
    }
    bones = SceneWalk::Console(rec->matref4, 1 + count);
    if (bones == nullptr)
    {
        ++Scene::sWalkStats.mBadMatrices;
        sh.LastPrim_CurentMtx = -1;
        return;
    }
    // Normal slot 0 holds what a rigid record loaded (the identity or an
    // inverse transpose), not its position slot's bone, unless the record
    // before was skinned too (or the slot is not known, and then neither is
    // its position slot).
    const bool rigidNormal0 = sh.LastPrim_NrmMtxSource != 0xFFFFFFFFu;
    sh.LastPrim_NrmMtxSource = 0xFFFFFFFFu; // the bones' normal matrices follow
    // The base is rounded down to 512 KB so that palettes near each other share one array setting.
    // The index still fits 16 bits: the largest offset is 0x7FFFF + 64 × 255 = 540607, which in
    // units of 16 is 33787.
    const u32 nrmBase = rec->matref3 & ~0x7FFFFu;
    if (sh.LastPrim_NrmArrayBase != nrmBase)
    {
        const u8* base = SceneWalk::Console(nrmBase, 16);
        if (base != nullptr)
        {
            sh.LastPrim_NrmArrayBase = nrmBase;
            GXSetArray(GX_NRM_MTX_ARRAY, base, 16);
        }
    }
    for (u32 k = 0; k < count; ++k)
    {
        // Entry k of the list names a palette bone, and that bone goes to matrix slot k. Vertices
        // refer to the slot, not to the palette.
        const u32 address = rec->matref3 + 64u * bones[1 + k];
        const s32 index = MatrixIndex(address);
        if (index < 0)
        {
            // A bone outside the frame's stream: the slot keeps what it held.
            ++Scene::sWalkStats.mSkippedBones;
            if (k == 0 && rigidNormal0)
            {
                // Normal slot 0 holds a rigid record's matrix, not position
                // slot 0's bone: position slot 0 is no longer known either,
                // so a later bone there loads both.
                sh.LastPrim_PosMtxIndx[0] = -1;
            }
            continue;
        }
        // Both matrices of a slot are loaded together, so an unchanged position index vouches for
        // the normal matrix too. Slot 0 after a rigid record is the exception.
        if (sh.LastPrim_PosMtxIndx[k] != index || (k == 0 && rigidNormal0))
        {
            SceneShadow::LoadPosMtx(k, index);
            // With the palette at 0x80123440, bone 2 lies at 0x801234C0. The base is 0x80100000
            // and the offset 0x234C0, so the index is 0x234C.
            GXLoadNrmMtxIndx3x3(static_cast<u16>((address - nrmBase) / 16u), GX_PNMTX0 + 3 * k);
        }
        // Coordinates made from normals need a matrix for each bone: its first two rows scaled to
        // length 1, without translation, so the bone's scale does not stretch the texture. A row
        // (0, 3, 4) has the squared length 25 and becomes (0, 0.6, 0.8); a row of zeros stays
        // zero.
        if ((flags & 0x80u) != 0)
        {
            const u8* bone = SceneWalk::Console(address, 48);
            f32 t[3][4] = {};
            for (u32 row = 0; row < 2 && bone != nullptr; ++row)
            {
                f32 len = 0.0f;
                for (u32 c = 0; c < 3; ++c)
                {
                    t[row][c] = LoadF(bone + (row * 4 + c) * 4);
                    len += t[row][c] * t[row][c];
                }
                const f32 s = len > 0.0f && std::isfinite(len) ? 1.0f / std::sqrt(len) : 0.0f;
                for (u32 c = 0; c < 3; ++c)
                {
                    t[row][c] *= s;
                }
            }
            // A 2 × 4 matrix takes two rows, so slot 9 ends at row 49, below GX_TEXMTX7 at row 51,
            // which generator 0 uses.
            GXLoadTexMtxImm(t, 30 + 2 * k, GX_MTX2x4);
        }
    }
    // The vertices choose their matrices themselves, so no single one is current. The next rigid
    // record sees this and sets slot 0 up again.
    sh.LastPrim_CurentMtx = -1;
}

// Copies the region's rectangle of the frame buffer into `image` (RGBA8),
// with colour and alpha writes on.
void CopyRegionTo(const SceneRegion::View& region, void* image)
{
    // The sync lets pixels still in the pipe finish under the old write mask before the mask
    // changes.
    GXPixModeSync();
    SceneShadow::SetFrameMask(0, true);
    GXSetTexCopySrc(static_cast<u16>(region.x), static_cast<u16>(region.y), static_cast<u16>(region.Width),
                    static_cast<u16>(region.Height));
    GXSetTexCopyDst(static_cast<u16>(region.Width), static_cast<u16>(region.Height), GX_TF_RGBA8, false);
    // The false leaves the frame buffer uncleared; DrawRegion then draws over it.
    GXCopyTex(image, false);
}

// The special records (step 1); false when the record is done.
bool SpecialRecord(const Scene::PrimitiveParameters* rec, u32& prim, u32 flags, s32 r,
                   const EngineMaterial& m)
{
    SceneShadows& sh = *SceneShadows::GetSingleton();
    if ((flags & 0x80000000u) != 0)
    {
        // Resets the binding of the textures this material uses, then forgets the last material so
        // that the next record sets its own up again. Nothing is drawn.
        for (u32 s = 0; s < 8; ++s)
        {
            if ((m.texturesUsedMask & (1u << s)) != 0 && Scene::msTextureBindingReset != nullptr)
            {
                Scene::msTextureBindingReset(m.texture_list[s].tex_handle);
            }
        }
        sh.LastPrim_Material = -1;
        return false;
    }
    // The record carries a function instead of a primitive, and its matref2 field holds the
    // callback's short argument.
    if ((flags & 0x02000000u) != 0)
    {
        Scene::PrimitiveCallbackFn fn = nullptr;
        void* userdata = nullptr;
        if (Scene::GetCallback(*rec, fn, userdata) && fn != nullptr)
        {
            fn(static_cast<short>(rec->matref2), userdata);
            // The callback may load textures of its own.
            SceneShadow::ForgetDirectState();
        }
        return false;
    }
    if ((flags & 0x04000000u) != 0)
    {
        // With two tiles, tile 0 stops here and tile 1 goes on to the resolve.
        if (Scene::g_tile + 1 != Scene::gNumTiles)
        {
            // Everything after the resolve is drawn in the last tile only.
            Scene::sCurrentLayerIndex = static_cast<s32>(Scene::LayerRemapSize);
            return false;
        }
        Scene::ProcessMSAAPrimitives(rec, r, m);
        Scene::sEndedTiling = true;
        SceneRegion::View region{};
        // The caller goes on to draw the region's resolve primitive in place of the record's own.
        // If the region is unknown this is 0, and the record ends here.
        prim = SceneRegion::Get(r, &region) ? region.resolve[0] : 0;
    }
    // An immediate command. Its number is in rgba, where 0 changes the pixel format, and the new
    // format is in litref1. Other numbers are traced, counted and skipped.
    if ((flags & 0x10000000u) != 0)
    {
        if (rec->rgba != 0)
        {
            PlatformTrace("Unsupported immediate command:%d\n", static_cast<int>(rec->rgba));
            ++Scene::sWalkStats.mUnknownCommands;
            return false;
        }
        const u32 psm = rec->litref1;
        // blit_on_switch: the first byte of the parameters' second word.
        const u32 blit = rec->matref2 & 0xFFu;
        // The format is stored in the region even when the hardware has it already, so that
        // SetRegion compares against the current value later.
        SceneRegion::SetPSM(r, psm);
        if (static_cast<s32>(psm) == sh.LastRegion_PSM)
        {
            return false;
        }
        sh.LastRegion_PSM = static_cast<s32>(psm);
        GXSetPixelFmt(psm == 7 ? GX_PF_RGB8_Z24 : GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        // Without the blit the command ends with the format change. Otherwise the record's
        // primitive is drawn in the new format.
        if (blit == 0)
        {
            return false;
        }
    }
    if ((flags & 0x2u) != 0)
    {
        const u8* im = SceneWalk::Console(rec->matref3, 32);
        if (im == nullptr)
        {
            ++Scene::sWalkStats.mBadMatrices;
        }
        else
        {
            // The block holds two rows of three floats at 0 and 16. The gap between them carries
            // the matrix number at 12, and the last byte is the signed scale exponent. GX has
            // three indirect matrices, so higher numbers are ignored.
            const f32 mtx[2][3] = {{LoadF(im), LoadF(im + 4), LoadF(im + 8)},
                                   {LoadF(im + 16), LoadF(im + 20), LoadF(im + 24)}};
            const u32 number = Bytes::LoadBE32(im + 12);
            if (number < 3)
            {
                GXSetIndTexMtx(static_cast<GXIndTexMtxID>(GX_ITM_0 + number), mtx, static_cast<s8>(im[31]));
            }
        }
    }
    return prim != 0;
}
// The two draws a switch to region r makes: restoring what the overlay left
// covered, and saving what an overlay region entered covers.
struct RegionSwitch
{
    bool restores;
    bool saves;
};
// Flag 0x1000 marks an overlay region. Going from a current overlay to a plain region restores
// without saving, going from a plain region to an overlay saves without restoring, and staying in
// the same region does neither.
RegionSwitch SwitchTo(const SceneShadows& sh, s32 r, const SceneRegion::View& view)
{
    const bool switching = sh.LastPrim_region != r;
    return {switching && sh.CurrentOverlay != -1, switching && (view.flags & 0x1000u) != 0};
}
} // namespace

namespace SceneWalk
{
// Turns a console address into a pointer, or null when the bytes are not held. An address below
// the memory base is taken as an offset from it, and address 0 or a length of 0 gives null. The
// answer covers just the length asked for, so code that reads further must ask again.
const u8* Console(u32 address, u32 bytes)
{
    if (address != 0 && address < kOSConsoleMemBase)
    {
        address += kOSConsoleMemBase;
    }
    return address == 0 || bytes == 0 ? nullptr : KESTRA::HeldConsoleBytes(address, bytes);
}

// Answers whether ColourChannels will program the specular TEV chain for this record, without
// touching any state. It shares LightingOf and SpecularMask with that function. Special records
// answer false, because their primitive can be replaced or dropped.
bool ProgramsSpecularChain(const Scene::PrimitiveParameters* rec)
{
    if (rec == nullptr || (rec->flags & kSpecialFlags) != 0 || !LitFlag(rec->flags))
    {
        return false;
    }
    const u8* header = Console(rec->prim, 32);
    const u8* set = nullptr;
    return header != nullptr && LightingOf(rec, rec->flags, HeaderFormat(header), &set) == Lighting::kLit &&
           SpecularMask(set) != 0;
}
} // namespace SceneWalk

// Draws one record: special handling first, then state in a fixed order, then the primitive or
// instance list. The colour channels decide whether Matrices needs a view-space normal matrix, and
// the projection must be ready before Fog, which takes its depth range from it.
void Scene::ProcessPrimitiveListEntry(const PrimitiveParameters* record, u32 prim, u32 flags, s32 region,
                                      const EngineMaterial& material)
{
    if (record == nullptr)
    {
        return;
    }
    ++sWalkStats.mRecords;
    // This may replace prim, so the header is looked up afterwards.
    if ((flags & SceneWalk::kSpecialFlags) != 0 && !SpecialRecord(record, prim, flags, region, material))
    {
        return;
    }
    const u8* header = SceneWalk::Console(prim, 32);
    if (header == nullptr)
    {
        // A record without a primitive is valid and just draws nothing; an address that cannot be
        // read is counted.
        if (prim != 0)
        {
            ++sWalkStats.mBadPrimitives;
        }
        return;
    }
    const u32 format = HeaderFormat(header);
    const bool viewNormals = ColourChannels(record, flags, format, material);
    // The two-sided flag 0x20 wins over 0x400, which culls front faces instead of back faces.
    SceneShadow::SetCullMode((flags & 0x20u) != 0 ? GX_CULL_NONE
                                                  : ((flags & 0x400u) != 0 ? GX_CULL_FRONT : GX_CULL_BACK));
    SceneShadow::SetClipMode((flags & 0x10u) != 0 ? GX_CLIP_DISABLE : GX_CLIP_ENABLE);
    TexGens(record, flags);
    f32 proj[4][4];
    u32 type = GX_PERSPECTIVE;
    Projection(region, flags, material, proj, &type);
    Fog(record, region, flags, material, proj, type);
    Matrices(record, flags, viewNormals);
    SceneShadow::SetDither(1);
    if (header[0] == 0x4D)
    {
        DrawInstanceList(record, header, flags);
    }
    else
    {
        CallPrimitive(header, flags);
    }
}

// Describes the primitive's vertices in two steps. The layout depends on the format word alone and
// is set when that changes; the array addresses belong to the primitive and are compared on each
// call, even for an unchanged format.
void Scene::ProcessPrimitiveVertexFormat(const u8* header, u32 format, u32 flags)
{
    (void)flags;
    SceneShadows& sh = *SceneShadows::GetSingleton();
    if (format != sh.LastPrim_Format)
    {
        sh.LastPrim_Format = format;
        GXClearVtxDesc();
        // The 16-bit flag wins over the 8-bit one, and with neither the data sits in the display
        // list itself. For positions 0x40000 gives GX_INDEX8, and 0xC0000 gives GX_INDEX16.
        auto index = [](u32 f, u32 bit8, u32 bit16)
        { return (f & bit16) != 0 ? GX_INDEX16 : ((f & bit8) != 0 ? GX_INDEX8 : GX_DIRECT); };
        if ((format & 0x20000u) != 0)
        {
            GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
        }
        // Lets a vertex pick its own matrix for generator 1, such as the bone matrices Matrices
        // loads from row 30.
        if ((format & 0x10000000u) != 0)
        {
            GXSetVtxDesc(GX_VA_TEX1MTXIDX, GX_DIRECT);
        }
        GXSetVtxDesc(GX_VA_POS, index(format, 0x40000, 0x80000));
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, (format & 0x2u) != 0 ? GX_F32 : GX_U16, 0);
        if ((format & 0x18000u) != 0)
        {
            GXSetVtxDesc(GX_VA_NBT, index(format, 0x1000000, 0x2000000));
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NBT, GX_NRM_NBT, GX_S8, 6);
        }
        else if ((format & 0x6000u) != 0)
        {
            GXSetVtxDesc(GX_VA_NRM, index(format, 0x1000000, 0x2000000));
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 7);
        }
        if ((format & 0xCu) != 0)
        {
            GXSetVtxDesc(GX_VA_CLR0, index(format, 0x100000, 0x200000));
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, (format & 0x8u) != 0 ? GX_RGBA8 : GX_RGB565,
                            0);
        }
        // Set n is present when bit 0x10 << n (16-bit) or 0x100 << n (float) is set; for n = 1 the
        // test is 0x220. The 16-bit form has 12 fraction bits, so 2048 means 0.5.
        for (u32 n = 0; n < 4; ++n)
        {
            const GXAttr attr = static_cast<GXAttr>(GX_VA_TEX0 + n);
            // The second set can have a 16-bit indexed array of its own, whatever index size the
            // other sets use. Its address is set at the end of this function.
            if (n == 1 && (format & 0x8000000u) != 0)
            {
                GXSetVtxDesc(attr, GX_INDEX16);
                GXSetVtxAttrFmt(GX_VTXFMT0, attr, GX_TEX_ST, GX_S16, 12);
                continue;
            }
            if ((format & (0x110u << n)) == 0)
            {
                continue;
            }
            GXSetVtxDesc(attr, index(format, 0x400000, 0x800000));
            GXSetVtxAttrFmt(GX_VTXFMT0, attr, GX_TEX_ST, (format & (0x100u << n)) != 0 ? GX_F32 : GX_S16,
                            (format & (0x100u << n)) != 0 ? 0 : 12);
        }
    }
    // The mask joins the index flags of all attributes tested below. A format with none of them
    // carries its vertices in the list and needs no arrays.
    if ((format & 0x0BFC0000u) == 0 || header == nullptr)
    {
        return;
    }
    if ((format & 0xC0000u) != 0)
    {
        // Strides follow the component types chosen above: 12 or 6 bytes for a position, 4 or 2
        // for a colour, and 8 or 4 for a texture coordinate.
        SetArrayIfChanged(sh.LastPrim_patch_xyz_offset, GX_VA_POS, Bytes::LoadBE32(header + 16),
                          (format & 0x2u) != 0 ? 12 : 6);
    }
    if ((format & 0x3000000u) != 0)
    {
        SetArrayIfChanged(sh.LastPrim_patch_nrm_offset, GX_VA_NRM, Bytes::LoadBE32(header + 24), 3);
    }
    if ((format & 0x300000u) != 0)
    {
        SetArrayIfChanged(sh.LastPrim_patch_rgba_offset, GX_VA_CLR0, Bytes::LoadBE32(header + 28),
                          (format & 0x8u) != 0 ? 4 : 2);
    }
    if ((format & 0xC00000u) != 0)
    {
        SetArrayIfChanged(sh.LastPrim_patch_uv_offset, GX_VA_TEX0, Bytes::LoadBE32(header + 20),
                          (format & 0x100u) != 0 ? 8 : 4);
    }
    if ((format & 0x8000000u) != 0)
    {
        const u32 uv = Bytes::LoadBE32(header + 20);
        // A zero word means that the indices count from the header itself.
        SetArrayIfChanged(sh.LastPrim_uv1_offset, GX_VA_TEX1, uv != 0 ? uv : OSHostToConsole(header), 4);
    }
}

// Prepares the resolve of a tiled region. SpecialRecord calls it in the last tile, and the quad
// for resolve[0] is drawn after it returns. Tiling is cleared first, so the quads are drawn with
// the region no longer tiled.
void Scene::ProcessMSAAPrimitives(const PrimitiveParameters* record, s32 r, const EngineMaterial& material)
{
    if (r < 0 || r >= RenderRegionManager::kMaxRegions || record == nullptr)
    {
        return;
    }
    SceneRegion::View region{};
    if (!SceneRegion::Get(r, &region))
    {
        return;
    }
    SceneRegion::ClearTiling(r);
    // Draws the second resolve primitive now, before the textures are pointed elsewhere. The copy
    // loses flag 0x04000000, because with it ProcessPrimitiveListEntry would come back here
    // without end.
    if ((region.flags & 0x400u) != 0 && region.resolve[1] != 0)
    {
        PrimitiveParameters copy = *record;
        copy.flags &= ~0x04000000u;
        copy.prim = region.resolve[1];
        ProcessPrimitiveListEntry(&copy, copy.prim, copy.flags, r, material);
    }
    // The left half (or the whole region) shows the tiles copied into the
    // multi-sample surface: the record's two textures are pointed at it and
    // the texture objects loaded again, or the quad would draw with the last
    // tile's copy still loaded.
    if (msResolveTextures != nullptr)
    {
        msResolveTextures(r, record->matref2, record->matref6);
    }
    if (msProcessTextureState != nullptr)
    {
        msProcessTextureState(material.texturesUsedMask, material.texture_list,
                              material.rstate.texturing_enabled());
    }
}

// Makes region r the current one: scissor, viewport, overlay exchange and pixel format. An unknown
// region changes nothing.
void Scene::SetRegion(s32 r)
{
    SceneRegion::View view{};
    if (!SceneRegion::Get(r, &view))
    {
        return;
    }
    const SceneRegion::View* region = &view;
    SceneShadows& sh = *SceneShadows::GetSingleton();
    if (sh.LastPrim_region != r)
    {
        const RegionSwitch draws = SwitchTo(sh, r, view);
        GXSetScissorBoxOffset(0, 0);
        GXSetScissor(static_cast<u32>(region->x), static_cast<u32>(region->y),
                     static_cast<u32>(region->Width), static_cast<u32>(region->Height));
        GXSetViewport(static_cast<f32>(region->x), static_cast<f32>(region->y),
                      static_cast<f32>(region->Width), static_cast<f32>(region->Height), 0.0f, 1.0f);
        // The old overlay has to go before a new one is saved: SaveRegion refuses an overlay while
        // another is current, which is why CurrentOverlay is cleared in between.
        if (draws.restores)
        {
            RestoreRegion(sh.CurrentOverlay);
            sh.CurrentOverlay = -1;
        }
        if (draws.saves)
        {
            SaveRegion(r);
        }
        sh.LastPrim_region = r;
    }
    // This stands outside the switch above, so a format changed on the current region is picked up
    // too.
    if (static_cast<s32>(region->PSM) != sh.LastRegion_PSM)
    {
        sh.LastRegion_PSM = static_cast<s32>(region->PSM);
        GXSetPixelFmt(region->PSM == 7 ? GX_PF_RGB8_Z24 : GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    }
}

// Enters an overlay region: keeps the pixels it will cover, then draws the overlay's stored image.
// RestoreRegion is the reverse.
void Scene::SaveRegion(s32 r)
{
    SceneRegion::View view{};
    const SceneRegion::View* region = SceneRegion::Get(r, &view) ? &view : nullptr;
    SceneShadows& sh = *SceneShadows::GetSingleton();
    if (region == nullptr)
    {
        return;
    }
    if (sh.CurrentOverlay != -1 && sh.CurrentOverlay != r)
    {
        // One overlay at a time: a second one stays unsaved and draws as a
        // plain region.
        PlatformTrace("Scene::SaveRegion - overlay region %d refused, %d is current\n", static_cast<int>(r),
                      static_cast<int>(sh.CurrentOverlay));
        ++sWalkStats.mRefusedOverlays;
        return;
    }
    // Both buffers are needed, one for the covered pixels and one for the overlay. Without them
    // the region draws as a plain one and does not become the current overlay.
    if (region->overlaysave_memory_address == nullptr || region->overlay_memory_address == nullptr)
    {
        return;
    }
    // The copy must come before DrawRegion, which overwrites the pixels being kept.
    CopyRegionTo(*region, region->overlaysave_memory_address);
    sh.CurrentOverlay = r;
    DrawRegion(r, region->overlay_memory_address);
}

// Leaves an overlay region: stores its present pixels for the next visit and puts the covered ones
// back. CurrentOverlay is left for SetRegion to clear.
void Scene::RestoreRegion(s32 r)
{
    SceneRegion::View view{};
    const SceneRegion::View* region = SceneRegion::Get(r, &view) ? &view : nullptr;
    if (region == nullptr || region->overlaysave_memory_address == nullptr ||
        region->overlay_memory_address == nullptr)
    {
        return;
    }
    CopyRegionTo(*region, region->overlay_memory_address);
    DrawRegion(r, region->overlaysave_memory_address);
}

// Draws an RGBA8 image over the whole region as one textured quad. Much of the state is set with
// direct GX calls, so the shadows involved are reset, or later records would skip loads they need.
void Scene::DrawRegion(s32 r, void* image)
{
    SceneRegion::View view{};
    const SceneRegion::View* region = SceneRegion::Get(r, &view) ? &view : nullptr;
    if (region == nullptr || image == nullptr)
    {
        return;
    }
    SceneShadows& sh = *SceneShadows::GetSingleton();
    ++sh.OverlayDraws;
    const f32 w = static_cast<f32>(region->Width);
    const f32 h = static_cast<f32>(region->Height);
    f32 proj[4][4];
    RenderRegionManager::OrthographicProjection(proj, w, h, -1.0f, 0.0f, 0.0f);
    GXSetProjection(proj, GX_ORTHOGRAPHIC);
    const f32 ident[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(ident, GX_PNMTX0);
    SceneShadow::SetCurrentMtx(0);
    // Slot 0 was loaded with the identity directly, so its remembered index no longer holds.
    sh.LastPrim_PosMtxIndx[0] = -1;
    if (const EngineMaterial* blit =
            EngineMaterialManager::GetMaterial(EngineMaterialManager::COPYBLIT_MATERIAL_HANDLE))
    {
        // The blit material comes first, since the settings below replace parts of it.
        ProcessMaterialState(*blit);
    }
    SceneShadow::SetNumChans(1);
    const u32 word = ChanCtrl::Pack(false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    SceneShadow::SetChanCtrl(0, word);
    SceneShadow::SetChanCtrl(1, word);
    SceneShadow::SetFrameMask(0);
    SceneShadow::SetDither(0);
    SceneShadow::SetCullMode(GX_CULL_NONE);
    SceneShadow::SetNumTevStages(1);
    SceneShadow::SetNumIndStages(0);
    SceneShadow::SetSwapMode(0, 0, 0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // The stage multiplies texture by vertex colour and doubles it. The quad's 0x80 doubled is
    // about 1, so the image keeps its colours. Alpha is not doubled, and its vertex value of 0xFF
    // leaves it unchanged.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, true, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    sh.LastMaterial_ShaderType = 0; // the chain is no recipe's any more
    SceneShadow::ForgetTevStages();
    SceneShadow::SetTexGen(0, TexGenState{GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX7, 0, GX_PTIDENTITY});
    SceneShadow::SetNumTexGens(1);
    if (ident_ref != nullptr)
    {
        LoadTexMtxChecked(7, OSHostToConsole(ident_ref), GX_MTX2x4);
    }
    GXTexObj tex;
    GXInitTexObj(&tex, image, static_cast<u16>(region->Width), static_cast<u16>(region->Height), GX_TF_RGBA8,
                 GX_CLAMP, GX_CLAMP, false);
    SceneShadow::LoadTexObj(tex, GX_TEXMAP0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    // The unit corners serve as texture coordinates and, multiplied by the size, as positions. In
    // a 640 × 448 region the third corner is at (640, 448) with coordinate (1, 1), so the whole
    // image fills the region.
    const f32 corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corner)
    {
        GXPosition3f32(c[0] * w, c[1] * h, 0.0f);
        GXColor1u32(0x808080FFu);
        GXTexCoord2f32(c[0], c[1]);
    }
    GXEnd();
    // What the quad changed behind the shadows.
    sh.LastPrim_CullMode = -1;
    // These values match no real format or projection type, so the next primitive describes its
    // vertices again and the next record loads its projection.
    sh.LastPrim_Format = 0xFFFFFFFFu;
    sh.LastPrim_ProjectionType = -1;
}

// Sets the hardware fog from the region's settings and the projection in use. The colour comes as
// an argument because Fog blackens it for additive materials.
void Scene::SetRegionFog(s32 r, const f32 projection[4][4], u32 colour)
{
    SceneRegion::View view{};
    const SceneRegion::View* region = SceneRegion::Get(r, &view) ? &view : nullptr;
    if (region == nullptr || !region->fog_enable)
    {
        DisableFog();
        return;
    }
    static const u32 kTypes[5] = {GX_FOG_PERSP_LIN, GX_FOG_PERSP_EXP, GX_FOG_PERSP_EXP2, GX_FOG_PERSP_REVEXP,
                                  GX_FOG_PERSP_REVEXP2};
    // A fog type outside the table falls back to linear fog.
    const u32 type = region->fog_type < 5 ? kTypes[region->fog_type] : GX_FOG_PERSP_LIN;
    // The low byte is red: 0x80402010 gives red 0x10, green 0x20, blue 0x40 and alpha 0x80.
    const GXColor c{static_cast<u8>(colour), static_cast<u8>(colour >> 8), static_cast<u8>(colour >> 16),
                    static_cast<u8>(colour >> 24)};
    SceneShadows& sh = *SceneShadows::GetSingleton();
    if (type == sh.LastPrim_FogType)
    {
        if (colour != sh.LastPrim_FogColour)
        {
            sh.LastPrim_FogColour = colour;
            GXSetFogColor(c);
        }
        return;
    }
    const f32 a = projection[2][2];
    const f32 b = projection[2][3];
    // Near and far are worked back from the depth row of the perspective matrix. For near 1 and
    // far 101 the row holds a = -0.01 and b = -1.01, so near is -1.01 / -1.01 = 1 and far is -1.01
    // / -0.01 = 101. The tests keep either division from dividing by zero.
    const f32 nearZ = a != 1.0f ? b / (a - 1.0f) : 0.0f;
    const f32 farZ = a != 0.0f ? b / a : 1.0f;
    GXSetFog(static_cast<GXFogType>(type), region->fog_near, region->fog_far, nearZ, farZ, c);
    sh.LastPrim_FogType = type;
    sh.LastPrim_FogColour = colour;
}

// Switches fog off once; while the shadow type is 0, further calls do nothing. That 0 matches no
// type in SetRegionFog's table, so the next fogged record sets the fog in full.
void Scene::DisableFog()
{
    SceneShadows& sh = *SceneShadows::GetSingleton();
    if (sh.LastPrim_FogType != 0)
    {
        GXSetFog(GX_FOG_NONE, 0.0f, 1.0f, 0.0f, 1.0f, GXColor{255, 255, 255, 255});
        sh.LastPrim_FogType = 0;
    }
}
