// The material table of the shader core. Everything the scene draws is drawn
// with a material: a render-state bundle (depth, blend, alpha test, write
// mask), up to eight texture stages and a pixel-shader handle. A material is
// named by its handle, the signed 16-bit index of its slot in one table of
// kMaxMaterials slots.
//
// Materials are registered on one of 144 engine layers, reference counted and
// merged (Reduce_Material replaces a new material by an equal registered one).
// A released material stays in its chains, and stays drawable, until the next
// GarbageCollect (the scene's End, once per frame); only then does its slot go
// back to the free stack.
//
// Registration before Init answers INVALID_MATERIAL_HANDLE. Setters ignore a
// handle outside the table or of a free slot (traced); handle 0, the invalid
// material a failed registration answers, stays writable. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Jx::Allocator
{
class ITaggedAllocator;
}

enum ZDepthTestMethod : s32
{
    ZDEPTHTEST_NEVER = 0,
    ZDEPTHTEST_ALWAYS = 1,
    ZDEPTHTEST_GEQUAL = 2,
    ZDEPTHTEST_GREATER = 3,
    ZDEPTHTEST_LEQUAL = 4,
    ZDEPTHTEST_LESS = 5,
    ZDEPTHTEST_EQUAL = 6,
};

enum eBlendMode : s32
{
    BLENDMODE_COPYRGB = 1,
    BLENDMODE_SRCALPHA = 2,
    BLENDMODE_SRCALPHA_KEEP = 3,
    BLENDMODE_COPYALPHA = 4,
    BLENDMODE_DESTALPHA = 5,
    BLENDMODE_DESTALPHA_KEEP = 6,
    BLENDMODE_SRCALPHA_ADD = 7,
    BLENDMODE_DESTALPHA_ADD = 8,
    BLENDMODE_SRCALPHA_SUB = 9,
    BLENDMODE_DESTALPHA_SUB = 10,
    BLENDMODE_SRCDEST_5050 = 11,
    BLENDMODE_SRCALPHA_ADD_KEEP = 12,
    BLENDMODE_DESTALPHA_ADD_KEEP = 13,
    BLENDMODE_COPYRGB_KEEP = 14,
    BLENDMODE_SRCINVALPHA = 15,
    BLENDMODE_SRCINVALPHA_KEEP = 16,
    BLENDMODE_DESTINVALPHA = 17,
    BLENDMODE_DESTINVALPHA_KEEP = 18,
    BLENDMODE_SRCALPHA_LIGHTMAP = 19,
    BLENDMODE_SRCALPHA_LIGHTMAP_KEEP = 20,
    BLENDMODE_ADD_SRCALPHA = 21,
    BLENDMODE_ADD_SRCALPHA_KEEP = 22,
    BLENDMODE_ZWRITE_ONLY = 23,
    BLENDMODE_SRCMINUSDEST = 24,
    BLENDMODE_DESTMINUSSRC = 25,
    BLENDMODE_SRCADDDEST = 26,
    BLENDMODE_CUSTOM = 27,
    BLENDMODE_CUSTOM_TEST = 28,
    BLENDMODE_NUM_MODES = 29,
};

// 0 never, 1 always, 2 less, 3 less or equal, 4 equal, 5 greater or equal,
// 6 greater, 7 not equal.
enum eAlphaTestMethod : s32
{
};

enum AlphaTestFailMethod : s32
{
};

// The sampling mode of a stage (0..7; 5 trilinear).
enum TextureMode : s32
{
};

// Which texture components feed the colour: 0 colour only, 1 colour and alpha.
enum TextureColorComponent : s32
{
};

// Depth, blend, alpha-test and write-mask state: three 32-bit words whose
// fields are listed from each word's most significant bit down.
struct RENDERSTATE_BUNDLE
{
    u32 word[3];

    template <u32 W, u32 Shift, u32 Bits> u32 Get() const { return (word[W] >> Shift) & ((1u << Bits) - 1u); }
    template <u32 W, u32 Shift, u32 Bits> void Set(u32 v)
    {
        const u32 mask = ((1u << Bits) - 1u) << Shift;
        word[W] = (word[W] & ~mask) | ((v << Shift) & mask);
    }

#define TENURA_RSB_FIELD(name, w, shift, bits)                                                               \
    u32 name() const                                                                                         \
    {                                                                                                        \
        return Get<w, shift, bits>();                                                                        \
    }                                                                                                        \
    void set_##name(u32 v)                                                                                   \
    {                                                                                                        \
        Set<w, shift, bits>(v);                                                                              \
    }
    // word 0
    TENURA_RSB_FIELD(prim, 0, 29, 3)
    TENURA_RSB_FIELD(gouraud_enable, 0, 28, 1)
    TENURA_RSB_FIELD(texturing_enabled, 0, 27, 1)
    TENURA_RSB_FIELD(fog_enable, 0, 26, 1)
    TENURA_RSB_FIELD(alphablend_enable, 0, 25, 1)
    TENURA_RSB_FIELD(antialias_enable, 0, 24, 1)
    TENURA_RSB_FIELD(fst_mode, 0, 23, 1)
    TENURA_RSB_FIELD(context, 0, 22, 1)
    TENURA_RSB_FIELD(fix_fragcontrol, 0, 21, 1)
    TENURA_RSB_FIELD(prmode, 0, 21, 11)
    TENURA_RSB_FIELD(alpha_mode, 0, 16, 5)
    TENURA_RSB_FIELD(alpha_func_A, 0, 14, 2)
    TENURA_RSB_FIELD(alpha_func_B, 0, 12, 2)
    TENURA_RSB_FIELD(alpha_func_C, 0, 10, 2)
    TENURA_RSB_FIELD(alpha_func_D, 0, 8, 2)
    TENURA_RSB_FIELD(alpha_func_FIX, 0, 0, 8)
    // word 1
    TENURA_RSB_FIELD(alphatest_enable, 1, 31, 1)
    TENURA_RSB_FIELD(alphatest_method, 1, 28, 3)
    TENURA_RSB_FIELD(alphatest_value, 1, 20, 8)
    TENURA_RSB_FIELD(alphatest_fail, 1, 18, 2)
    TENURA_RSB_FIELD(destalphatest_enable, 1, 17, 1)
    TENURA_RSB_FIELD(destalphatest_mode, 1, 16, 1)
    TENURA_RSB_FIELD(zdepthtest_enable, 1, 15, 1)
    TENURA_RSB_FIELD(zdepthtest_method, 1, 12, 3)
    TENURA_RSB_FIELD(zwrite_enable, 1, 11, 1)
    TENURA_RSB_FIELD(ColourClamp, 1, 10, 1)
    TENURA_RSB_FIELD(reserved2, 1, 7, 3)
    TENURA_RSB_FIELD(texture_function, 1, 5, 2)
    TENURA_RSB_FIELD(tcc, 1, 4, 1)
    TENURA_RSB_FIELD(mipmapmethod, 1, 3, 1)
    TENURA_RSB_FIELD(stencil_mode, 1, 2, 1)
    TENURA_RSB_FIELD(dstalpha, 1, 1, 1)
    TENURA_RSB_FIELD(zprepass_hint, 1, 0, 1)
    TENURA_RSB_FIELD(test, 1, 12, 20)
#undef TENURA_RSB_FIELD

    // word 2: bits set in the low 24 bits block colour writes, in the top 8
    // bits alpha writes.
    u32 frame_mask() const
    {
        return word[2];
    }
    void set_frame_mask(u32 v)
    {
        word[2] = v;
    }
};
static_assert(sizeof(RENDERSTATE_BUNDLE) == 12);

// One texture stage of a material, 12 bytes, compared byte for byte when
// materials are merged. tex_handle is the texture's 32-bit handle (its
// record's console address; 0xFFFFFFFF none).
struct EngineMaterialTextureDescriptor
{
    u32 tex_handle;
    u8 levels_mode; // NoMipMapLevels << 4 | texture_mode
    u8 pal_wrap;    // pal_index << 2 | not_wrapping_u << 1 | not_wrapping_v
    u16 texture_id; // a copy of the texture's texture_id
    f32 mipmapbias;

    u32 NoMipMapLevels() const { return levels_mode >> 4; }
    void SetNoMipMapLevels(u32 v) { levels_mode = static_cast<u8>((levels_mode & 0x0F) | ((v & 0xF) << 4)); }
    u32 texture_mode() const { return levels_mode & 0xF; }
    void SetTextureMode(u32 v) { levels_mode = static_cast<u8>((levels_mode & 0xF0) | (v & 0xF)); }
    u32 pal_index() const { return pal_wrap >> 2; }
    void SetPalIndex(u32 v) { pal_wrap = static_cast<u8>((pal_wrap & 0x3) | ((v & 0x3F) << 2)); }
    bool not_wrapping_u() const { return (pal_wrap & 0x2) != 0; }
    bool not_wrapping_v() const { return (pal_wrap & 0x1) != 0; }
    void SetNotWrapping(bool u, bool v)
    {
        pal_wrap = static_cast<u8>((pal_wrap & 0xFC) | (u ? 0x2 : 0) | (v ? 0x1 : 0));
    }
};
static_assert(sizeof(EngineMaterialTextureDescriptor) == 12);

// One material slot.
struct EngineMaterial
{
    static constexpr u32 kSentinel = 0x454D4154; // "EMAT"
    static constexpr u32 kStages = 8;

    u32 EngineMaterialSentinel;
    RENDERSTATE_BUNDLE rstate;
    u8 texturesUsedMask; // bit s: stage s in use
    u8 layer;            // engine layer 0..143
    u8 rendered;
    u8 irreducible; // never replaced by Reduce_Material
    u8 sort_type;   // 1 unsorted, 2 sorted by stage-0 texture, 3 layer chain only
    // A full 32-bit count: a material that many others are merged into holds
    // far more than 4,095 references.
    u32 refcount;
    s16 material_id;
    s16 zbias;
    EngineMaterialTextureDescriptor texture_list[kStages];
    u16 pixel_shader_handle;
    u16 color1;
    u16 color2;
    EngineMaterial* mMatchingHashPrev;
    EngineMaterial* mMatchingHashNext;
};

// What the material manager reads of texture records. By default it reads the
// texture manager's records (EngineTextureManager::GetMaterialView: a handle
// that names none has id 0, no mip levels, a power-of-two size and no use
// chain); tests install their own (EngineMaterialManager::SetTextureSource)
// before Init.
class IEngineMaterialTextureSource
{
public:
    enum BuiltIn : u32
    {
        kNoTexture,        // NOTEXTURE_HANDLE
        kInvalidTexture,   // INVALIDTEXTURE_HANDLE
        kNoneTexture,      // NONETEXTURE_HANDLE
        kPsmChangeTexture, // PSMCHANGE_TEXTURE_HANDLE
    };

    virtual ~IEngineMaterialTextureSource() = default;
    virtual u32 GetBuiltInHandle(BuiltIn which) = 0;
    virtual u16 GetTextureId(u32 tex) = 0;
    virtual u32 GetNoMipMapLevels(u32 tex) = 0;
    // The texture's FirstMatUsesTexture (first material of its use chain, -1
    // none); null when the handle names no texture record.
    virtual s16* FirstMatUsesTexture(u32 tex) = 0;
    // True for a texture whose width or height is not a power of two, with
    // its u_scale and v_scale.
    virtual bool GetNonPowerOfTwoScale(u32 tex, f32& u_scale, f32& v_scale) = 0;
    // Binds the texture to render region `region` with the region's size over
    // `memory` (the pixel-format change's depth copy area, 1 MB), in the
    // region's format or, where that does not fit, in RGB565; false when it
    // cannot.
    virtual bool BindRegionCopy(u32 tex, long region, void* memory) = 0;
};

// The texture manager's handle of a built-in texture (-1 before it is open).
u32 BuiltInTextureHandle(IEngineMaterialTextureSource::BuiltIn which);

class EngineMaterialManager
{
public:
    static constexpr s32 kMaxMaterials = 4700;
    static constexpr s32 kTableSize = 4701;
    static constexpr s32 kNumLayers = 144;
    static constexpr s32 kMatchBuckets = 256;
    static constexpr u32 kNoTexture = 0xFFFFFFFFu;

    // Lifecycle.
    static void Init(Jx::Allocator::ITaggedAllocator* _mem);
    static void Close();
    static void Clean();
    static void _Clean();
    static bool IsInitialised() { return init; }

    // Registration. flags bits 0..1: sort type (0 taken as 2); bit 2:
    // irreducible. INVALID_MATERIAL_HANDLE when the table is full.
    static short _Register_Material(u32 tex_handle, s32 layer, u32 owner, u32 flags, const char* name);
    static short _Clone_Material(short id, u32 owner, const char* file, s32 line);
    static short Reduce_Material(short id);
    static bool MaterialMatch(const EngineMaterial* mat1, const EngineMaterial* mat2);
    // True when the material was released; then handle = INVALID_MATERIAL_HANDLE.
    static bool _UnRegister_Material(short& handle);
    static void GarbageCollect();

    // The registered material of a handle; null for a bad or free handle.
    static EngineMaterial* GetMaterial(short material);

    // Per-material settings.
    static void SetAlphaMode(short material, eBlendMode mode);
    static void SetFramemask(short material, u32 mask);
    static void SetZWriteEnable(short material, bool enable);
    static void SetZCompareEnable(short material, bool enable);
    static void SetZTestMode(short material, ZDepthTestMethod method);
    static void SetTexturingEnable(short material, bool enable);
    static void SetTextureColourComponent(short material, TextureColorComponent tcc);
    static void SetAlphaTest(short material, bool enable);
    static bool GetAlphaTest(short material);
    static void SetAlphaTest_Method(short material, eAlphaTestMethod method);
    static void SetAlphaTest_Value(short material, unsigned char value);
    static void SetAlphaTestFailMethod(short material, AlphaTestFailMethod method);
    static void SetDestAlphaTestEnable(short material, bool enable);
    static void SetDstAlpha(short material, bool enable);
    static void SetTest(short material, u32 alphatest_enable, u32 alphatest_method, u32 alphatest_value,
                        u32 alphatest_fail, u32 destalphatest_enable, u32 destalphatest_mode, u32 ztest,
                        u32 zdepthtest_method);
    static void SetZBias(short material, short bias);
    static void SetPixelShaderHandle(short material, u32 handle);
    static u32 GetPixelShaderHandle(short material);
    // Every stage from 0 up to the highest stage in use.
    static void SetTextureMode(short material, TextureMode mode);
    static void SetTextureMode(short material, TextureMode mode, u32 stage);
    // wrap bit 0: the stage wraps in u; bit 1: in v (0 clamps both).
    static void SetIsWrapping(short material, u16 wrap, u32 stage);
    static u16 GetIsWrapping(short material, u32 stage);
    static void SetClutIndex(short material, u32 pal, u32 stage);
    static void SetMipMapBias(short material, f32 bias, u32 stage);
    // The stage's texture; 0 for a free slot.
    static u32 GetTextureHandle(short material, u32 stage);
    static void RegisterPassTexture(short material, u32 texture, u32 stage);
    static void SetTableColorsForMaterial(short material, u32 which, u32 index);
    static void GetMaterialColor(short material, u32& colour1, u32& colour2);

    // The texture records' view (null restores the texture manager's).
    static void SetTextureSource(IEngineMaterialTextureSource* source);
    static IEngineMaterialTextureSource& GetTextureSource();

    // Tables (slot h holds material h).
    static EngineMaterial* Materials;
    static EngineMaterial** MaterialList;
    static EngineMaterial** pMaterialList;
    static s16* MaterialFreeList;
    static s32 MaterialListIndex;
    static s32 MaterialList_HWM;
    static s32 NumMaterialsRegistered;
    static s16 LayerHead[kNumLayers];
    static s16* MaterialList_NextInLayer;
    static s16* MaterialList_PrevInLayer;
    static s32 LayerMaterialCount[kNumLayers];
    static s16* MaterialList_NextUseOfTex;
    static s16* MaterialList_PrevUseOfTex;
    static EngineMaterial* MatchHashTable[kMatchBuckets];
    static s16 MaterialGarbageCollectHead;
    static s16* MaterialGarbageCollectNext;
    static short INVALID_MATERIAL_HANDLE;
    static short COPYBLIT_MATERIAL_HANDLE;
    // Nothing fills the colour table, so table colours read as -1.
    static const u32* ColorTable;
    static u32 ColorTableSize;
    static f32 GlobalMipmapBias;
    static f32 GlobalQBias;
    static Jx::Allocator::ITaggedAllocator* Mem;
    static bool init;

    // Statistics (only incremented).
    static u32 gMaterialsReduced;
    static u32 mismatch_rstate;
    static u32 mismatch_texlist;
    static u32 mismatch_zbias;
    // Setter calls ignored for a bad or free handle.
    static u32 gBadHandleCalls;

    // The write mask SetAlphaMode stores with each blend mode.
    static const u32 alphamode_framemask_default[BLENDMODE_NUM_MODES];
};
