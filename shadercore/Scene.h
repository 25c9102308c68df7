// The scene renderer's frame cycle: the frame memory, the building of each
// frame's two command lists and their presentation.
//
// Init splits one block of console memory into PrimNumDmaBuffers frame buffers
// and a 2 MB texture copy area. Each frame (Begin ... End) uses the buffer of
// its slot: the stream of per-frame data grows from its start through the
// bounded writer (StreamAlloc), and End turns the rest into the frame's main
// command list. A small copy list per slot copies the shown regions into the
// external frame buffer. The graphics callbacks chain the lists: the main list
// ends with token 0x8001, after which the copy list starts at a retrace (paced
// by the display-rate limit) and ends with 0x8003, the flip.
//
// Main thread, except the callbacks (interrupt context) and the disc-error
// thread (init, in_scene, error_handler_active, WaitRender). Every value they
// share is atomic; the waits sleep on a condition every callback signals.
#pragma once

#include <atomic>

#include "foundation/memory/Allocator.h"
#include "platform/gx/GX.h"
#include "platform/os/OSTime.h"
#include "platform/os/OSTypes.h"

struct UnsortedPrimitiveParameters;
class cMatrix;
class cSceneLights;
class cVector;
struct PRIMITIVE_BLENDSHAPE;
struct PRIMITIVE_HEADER;
struct EngineMaterial;
struct EngineMaterialTextureDescriptor;

class Scene
{
public:
    enum SHADERTYPE : s32
    {
        SHADERTYPE_MSAA_DS = 21, // the multisample resolve
    };

    enum eAntiAlias : s32
    {
        ANTIALIAS_NONE = 0,
        ANTIALIAS_MSAA_2X = 2,
        ANTIALIAS_MSAA_4X = 4,
    };

    enum : u16
    {
        kTokenMainStart = 0x8000,
        kTokenMainEnd = 0x8001,
        kTokenCopyRegion = 0x8002,
        kTokenFrameEnd = 0x8003,
    };

    static constexpr u32 kMaxBuffers = 2;
    static constexpr u32 kTextureCopyBufferSize = 0x100000;
    static constexpr u32 kCopyFifoSize = 0x10000;
    // The display list is kept at least this large: a stream write that would
    // leave less is refused.
    static constexpr u32 kMinDisplayList = 65536;
    static constexpr u32 kGiveUpRetraces = 10;

    // Set-up: the first allocator is kept for management, the frame memory
    // (displaylistsize bytes, "ShaderCore::Scene::Init") comes from the second.
    static bool Init(Jx::Allocator::ITaggedAllocator* management, Jx::Allocator::ITaggedAllocator* sceneMem,
                     u32 displaylistsize, u32 buffers);
    // mem: console memory, 128-byte aligned. False when already initialised,
    // for 0 or more than kMaxBuffers buffers, or a block too small.
    static bool Init(void* mem, u32 size, u32 buffers);
    static void Close();

    static bool Begin();
    static void End(bool wait);
    // The id the frame being built gets (frames submitted so far).
    static u32 GetID();
    // True once the frame with that id has been flipped.
    static bool IsComplete(u32 id);
    static bool IsTextureInUse(u32 textureId);
    static void* TempAlloc(u32 bytes);

    // Renders at most one frame every `rate` retraces when enabled.
    static void SetMaxDisplayRate(bool enable, int rate);

    // Test knob: while set, the waits call it instead of blocking (a test on
    // the stepped clock moves the clock there); null blocks again.
    using WaitStepFn = void (*)();
    static void SetWaitStep(WaitStepFn step);

    static void StartRender();
    static void WaitRender(bool waitforfliptoo);
    static void WaitNextRender();
    static bool IsRenderDone() { return renderdone.load(); }

    // The bounded stream writer: `bytes` zeroed bytes at the cursor aligned to
    // `align`, or null (counted and traced) when the write would leave the
    // display list less than kMinDisplayList bytes or no frame is open.
    static u8* StreamAlloc(u32 bytes, u32 align);
    // The same write filled with `bytes` bytes from `from` (no zeroing first,
    // as every byte is written): the copy, or null as StreamAlloc refuses.
    static u8* StreamCopy(const void* from, u32 bytes, u32 align);
    // Stores an engine matrix (rows right, up, at, position) in the stream as
    // the processor's 3 × 4 matrix (row 2 negated), 64 bytes; null when refused.
    static u8* Add_Matrix(const f32 matrix[4][4]);
    // The same 3 x 4 form written at `out` (48 bytes), for a block the caller
    // reserved.
    static void StoreMatrix(u8* out, const f32 matrix[4][4]);
    static u32 GetRefusedWrites();
    // The scene memory given to Init (null when Init was given a block).
    static Jx::Allocator::ITaggedAllocator* GetSceneMem();

    // Texture-environment recipes. A pixel-shader handle is a shader type in
    // its low 15 bits, 0x8000 the multi-texture-fog variant; textures are the
    // eight stage texture handles of a material (-1: none).
    struct TevColourParams
    {
        u32 mTev;           // next stage to program
        u32 mTexCoords;     // coordinate of the stage (255: none)
        u32 mTexMap;        // map of the stage (255: none)
        u32 mTexCColourReg; // colour input of the texture's colour (TEXC, or C2)
        u32 mTexCAlphaReg;  // colour input of the texture's alpha (TEXA, or A2)
        u32 mTexAAlphaReg;  // alpha input of the texture's alpha (TEXA, or A2)
        u32 mNextTexMap;    // map after this texture's map(s)
        void Init() { mTev = mTexCoords = mTexMap = 0; }
    };
    // What the recipes ask of a texture: its texel and palette formats and
    // its size, from the texture manager's record (tests put fixtures in).
    struct TextureInfo
    {
        u32 format;
        u32 paletteFormat;
        u32 width;
        u32 height;
    };
    using TextureInfoFn = bool (*)(u32 texture, TextureInfo* out);
    static TextureInfoFn sTextureInfo;
    // The fog texture of multi-texture fog (-1: none) and the map the fog
    // stages sample it from.
    static s32 fog_texture;
    static u32 sFogTexMap;

    static u32 GetPixelShaderHandle(SHADERTYPE type, unsigned long flags);
    // The recipe's cache key: the handle, and a bit 16 + s per used stage s
    // whose texture has a 32-bit palette.
    static u32 GetMaterialShaderType(u32 handle, u32 textureMask, const u32* textures);
    static bool Is32BitClutTexture(u32 texture);
    static void SetupTevForTexture(u32 texture, TevColourParams& params, u32& mask);
    static void Setup32BitClut(u32 stage, u32 coordinate, u32 map, u32& mask);
    static void SetupTevs(u32 handle, u32 textureMask, const u32* textures, bool specular);

    // Primitive submission (between Begin and End). Each call copies a record
    // into the frame's stream and links it into a list: one list per (render
    // region, material), or, for materials of sort type 1, one list per layer
    // in submission order. The stream writes go through StreamAlloc: a refused
    // write skips the submission (counted in GetSkippedSubmissions, traced), as
    // does a submission with no frame open, no active region or a handle that
    // names no registered material.
    //
    // The submission record and list node, 48 bytes in the stream. Pointer
    // fields hold 32-bit console addresses (0 null). A record whose flags AND
    // kLongFormFlags is zero is stored in its short form, the first 16 bytes
    // only: the fields from rgba on belong to whatever follows it in the stream.
    struct PrimitiveParameters
    {
        u32 matref1; // position matrix (2D: ident_ref); a callback record's entry (GetCallback)
        u32 flags;
        u32 prim;    // primitive header (0 none)
        u32 next;    // next record of the same list, 0 at the end
        u32 rgba;    // flat colour; an immediate command's command number (cmd)
        u32 litref1; // light set; an immediate command's parameters start here (psm)
        u32 matref2; // texture or fog matrix; immparams byte 4 (blit_on_switch) is its first
                     // byte in the stream; a callback record's material number
        u32 matref3;
        u32 matref4; // also shader_mc
        u32 matref6; // multi-texture fog matrix
        u32 rgba2;   // multi-texture fog colour
        u32 pad;

        void Init() { *this = PrimitiveParameters{}; }
        u32 cmd() const { return rgba; }
        // Fog: with multi-texture fog matref6 and rgba2 (flag 0x2000), else
        // rgba and matref2 (flags 0x48).
        void SetFog(u32 colour, const u8* matrix);
    };
    static constexpr u32 kShortRecordSize = 16;
    static constexpr u32 kRecordSize = 48;
    static constexpr u32 kUnsortedRecordSize = 64;
    static constexpr u32 kLongFormFlags = 0xBFFF7BCFu;

    enum : u32
    {
        kFlagTextureBindingReset = 0x80000000u,
        kFlag2D = 0x40000000u,
        kFlagImmediate = 0x10000000u,
        kFlagTextureResolve = 0x08000000u,
        kFlagMultiSampleResolve = 0x04000000u,
        kFlagCallback = 0x02000000u,
        kFlagEnvReflection = 0x00000200u,
        kFlagTextureMatrix = 0x00000100u,
        kFlagFlatColour = 0x00000008u,
    };

    // Bone palettes reserved in the stream.
    struct BonePalettes
    {
        u32 mBonePaletteRef; // console address
        u32 mPaletteSize;
    };
    using PrimitiveCallbackFn = void (*)(short material, void* userdata);
    static constexpr u32 kMaxCallbacksPerFrame = 1024;

    // params.next is ignored (a linked record ends its list until the next one).
    // A record with flag 0x200 is first given its environment reflection: an
    // instance list is converted in place, another primitive replaced by its
    // reflected copy (flag 0x200 cleared); without one the material's pixel
    // shader becomes 1 and the record is listed as it is.
    static void AddPrimitive(short material, const PrimitiveParameters& params);
    static void Add2DPrimitive(short material, const void* prim, u32 flags);
    static void AddFlat2DPrimitive(short material, const void* prim, u32 flags, u32 rgba);
    // With a non-power-of-two stage-0 texture these add its scale as a
    // texture matrix (matref2, flag 0x100).
    static void Add2DPrimitiveNP2T(short material, const void* prim, u32 flags);
    static void Add2DPrimitiveNP2T(short material, const void* prim, const u8* matrix, u32 flags);
    static void AddFlat2DPrimitiveNP2T(short material, const void* prim, u32 flags, u32 rgba);
    static void AddFlat2DPrimitiveNP2T(short material, const void* prim, const u8* matrix, u32 flags,
                                       u32 rgba);
    static void AddCallbackPrimitive(short material, PrimitiveCallbackFn func, void* userdata);
    // The function and userdata of a callback record; false for another record.
    static bool GetCallback(const PrimitiveParameters& record, PrimitiveCallbackFn& func, void*& userdata);
    static void AddTextureBindingResetPrimitive(short material);
    static void AddTextureResolvePrimitive(short material);
    static void AddResolvePrimitive(short material);
    // An instance list in the stream (64-byte aligned before and after): 'M',
    // 'H', the count, the first instance's format word and data size, then
    // (primitive, flags) pairs. Null, traced, for no instances.
    static u8* AddInstanceListPrimitive(u32 instance_count, const void* const* instances,
                                        const u32* instance_flags);
    static u8* _Add_Matrix4x4(const f32 matrix[4][4]);
    static bool Allocate_MatrixPalette(u32 matrix_count, BonePalettes& palettes, bool hasProjectedShadow);
    // A copy of the primitive (header and data_size bytes, the rest of its
    // last 32-byte block zeroed) at a 32-byte boundary, its four array
    // pointers moved by the distance; null when refused.
    static u8* CopyPrimitive(const void* prim);
    static void AlignPrimitive();
    static void AlignPrimitive64();
    static void AlignPrimitive32();
    static void AlignPrimitiveCache();
    static void AddFogPrimitive(short alphatest_image, short fog_image_alphatest, const void* fogPrim,
                                const PrimitiveParameters& params, const u8* positionMatrix,
                                const BonePalettes* bones, const u8* boneList, const u8* fogMatrix,
                                u32 fogColour, u32 flag, u32 extraFlags);
    // Refused, traced, when material id does not use the pixel-format-change
    // texture.
    static void AddChangeRegionPSMPrimitive(short id, long rh, u32 flags, u32 psm);
    static void Get2D_Coord(const f32 matrix[4][4], f32 pos[3]);

    // Submissions skipped so far (refused stream writes, bad input).
    static u32 GetSkippedSubmissions();

    // Per-frame lists. RenderRegionList_MaterialMask: bit r of material h's
    // byte set when h has a list in region r this frame (its start and curr in
    // RenderRegionManager::PrimitiveList_list[r] are valid only then). The
    // unsorted lists: first and last record of each layer. All emptied by
    // Begin.
    static u8 RenderRegionList_MaterialMask[4700];
    static UnsortedPrimitiveParameters* m_UnsortedPrim_Start[144];
    static UnsortedPrimitiveParameters* m_UnsortedPrim_Curr[144];
    static u32 MultiTextureFog;
    static void ResetPrimitiveLists();

    // The list walk of End. Layers are drawn in the order of LayerRemap
    // (LayerRemapSize positions; Begin makes it the identity, the layer
    // manager sets its order each frame); within a layer, the materials of
    // its chain grouped by stage-0 texture, each (material, region) list once
    // a tile, then the layer's unsorted list. Every state change passes the
    // shadow copies, which each main list starts from the default state.
    // Records, links, matrices, light sets and primitives are checked against
    // the frame's stream or console memory: what fails is skipped and counted.
    static constexpr u32 kNumLayers = 144;
    static constexpr u32 kMaxListRecords = 1u << 20; // links walked per list at most
    static u8 LayerRemap[kNumLayers];
    static u32 LayerRemapSize;
    // Copies size bytes (at most 144) into LayerRemap; nothing for null.
    static void SetLayerRemapTable(const void* table, u32 size);
    static void ResetLayerRemap();
    static s32 sTileStartLayerIndex;
    static s32 sCurrentLayerIndex;

    // Per-layer profiling, off unless switched on. With it on, the walk records
    // the display-list bytes each layer wrote since the last layer token and,
    // after a layer that drew, writes token kTokenLayerBase + layer; its
    // draw-sync adds the time since the previous layer token (or the start of
    // the frame's drawing) to that layer's entry. The flip of the frame moves
    // the current record to LayerProfile_DrawTime, the last shown frame's.
    static constexpr u16 kTokenLayerBase = 57200;
    struct LayerProfileData
    {
        u64 LayerDrawTime[kNumLayers]; // OSTime ticks
        bool LayerDrawTimeValid[kNumLayers];
        u32 LayerDisplayListUsed[kNumLayers];
    };
    static std::atomic<bool> LayerProfileEnable;
    static LayerProfileData LayerProfile_DrawTimeCurrent;
    static LayerProfileData LayerProfile_DrawTime;
    // When the frame being drawn started, or its last layer token passed.
    static std::atomic<OSTime> drawtime_last;
    static bool sBegunTiling;
    static bool sEndedTiling;

    // One tile: `count` gains one per material chain drawn; `mark` is the
    // display-list position of the last layer token (layer profiling only).
    static void ProcessTile(EngineMaterial** materials, u32& count, u32& mark);
    static void ProcessMaterialState(const EngineMaterial& material);
    static void InvalidateShadowedStates();
    // The state each main list starts from (token 0x8000 first with `token`).
    static void SetDefaultGraphicsState(bool token);
    // Around the face library, which draws behind the shadows.
    static void ResetRenderStatesUsedByPFL();
    static void ResetRenderStatesUsedByPFLInitCharModel();

    static void ProcessPrimitiveListEntry(const PrimitiveParameters* record, u32 prim, u32 flags, s32 region,
                                          const EngineMaterial& material);
    static void ProcessPrimitiveVertexFormat(const u8* header, u32 format, u32 flags);
    static void ProcessMSAAPrimitives(const PrimitiveParameters* record, s32 region,
                                      const EngineMaterial& material);
    static void SetRegion(s32 region);
    // Overlay regions: at most one is current; a second is refused (traced).
    static void SaveRegion(s32 region);
    static void RestoreRegion(s32 region);
    static void DrawRegion(s32 region, void* image);
    static void SetRegionFog(s32 region, const f32 projection[4][4], u32 colour);
    static void DisableFog();

    // What the walk skipped or mended, since start-up.
    struct WalkStats
    {
        u32 mRecords;          // records handed to ProcessPrimitiveListEntry
        u32 mDrawCalls;        // display lists called
        u32 mBadLinks;         // list links outside the stream or not forward
        u32 mBadPrimitives;    // headers or display lists outside console memory, unknown kinds
        u32 mBadMatrices;      // matrices, light sets or bone lists outside the stream
        u32 mClampedBoneLists; // bone lists over 10 entries
        u32 mSkippedBones;     // bone slots whose matrix lies outside the stream
        u32 mSkippedInstances; // instances without a primitive or skinned
        u32 mUnlitNoNormals;   // lit records without normals, drawn unlit
        u32 mRefusedOverlays;  // a second overlay region while one is current
        u32 mUnknownCommands;  // immediate commands other than the pixel-format change
        u32 mUnknownDepthTests;
        u32 mUnsupportedBlends;
    };
    static WalkStats sWalkStats;

    // Texture binding and sampler state, installed by the texture manager:
    // the stages of a material's texture list (mask, list, texturing on),
    // a texture's binding reset, and the resolve's repointing of the two
    // textures a resolve record names at the region's multi-sample surface.
    using TextureStateFn = void (*)(u32 mask, const EngineMaterialTextureDescriptor* list, u32 texturing);
    using TextureResetFn = void (*)(u32 texture);
    using ResolveTexturesFn = void (*)(s32 region, u32 colourTexture, u32 depthTexture);
    static TextureStateFn msProcessTextureBindingsState;
    static TextureStateFn msProcessTextureState;
    static TextureResetFn msTextureBindingReset;
    static ResolveTexturesFn msResolveTextures;

    // The texture manager's side of drawing a material: render-target textures
    // copied out of the frame buffer when first needed, then each used
    // stage's texture object, filters, level of detail and palettes, and the
    // fixed program that turns three-plane video frames into colour.
    static void GetGXFiltersFromTextureMode(const EngineMaterialTextureDescriptor& descriptor, u32& minFilter,
                                            u32& magFilter, u32& anisotropy);
    static void ProcessTextureBindingsState(u32 mask, const EngineMaterialTextureDescriptor* textures,
                                            u32 texturing);
    static void ProcessTextureState(u32 mask, const EngineMaterialTextureDescriptor* textures, u32 texturing);
    static void ProcessYUV(u32 mask, const EngineMaterialTextureDescriptor* textures);
    // The resolve's hand-over: the two textures a resolve record names show
    // the region's multi-sample colour and depth buffers.
    static void ResolveTextures(s32 region, u32 colourTexture, u32 depthTexture);
    // What the last ProcessTextureState loaded: texture objects by map, palette
    // objects by slot (host-side records, for inspection).
    static GXTexObj LastTexObj[8];
    static GXTlutObj LastTlutObj[16];
    // The last render-target copy made for a texture.
    struct TextureCopy
    {
        u32 x, y, width, height; // source rectangle in the frame buffer
        u32 dstWidth, dstHeight;
        u32 format;
        bool box, clear;
        u32 destination; // console address
    };
    static TextureCopy LastTextureCopy;
    // Copies skipped since start-up: too large for the copy area, an
    // unsupported depth format, or no multi-sample surface to copy into.
    static u32 sSkippedTextureCopies;
    // The picture shown last, as a PNG file or handed to a writer (bytes,
    // count) in one piece: 1 when it was written, 0 when not (no picture yet,
    // no path or writer, or a file that cannot be written).
    static s32 ScreenDump(void (*write)(const char* bytes, int count));
    static s32 ScreenDump(const char* path);
    static u32 GetRegionResolveFormat(u32) { return 6; }
    static void SetEnvmapTexture(s32 handle) { s_EnvmapTexture = handle; }
    static void SetNrmmapTexture(s32 handle) { s_NrmmapTexture = handle; }

    // Light sets, environment data and blend shapes (SceneLights.h,
    // SceneReflection.h): stream addresses, null when the write is refused.
    static u8* Add_Lights(const cSceneLights& lights, float scale);
    static u8* Add_EnvReflection(const cVector& cam_pos, const cMatrix& norm_xform, const cVector& ray_scale,
                                 bool xyz16, float scale);
    static u8* Add_EnvSpherical(const cVector& cam_pos, const cMatrix& norm_xform, bool flag, float scale);
    static bool ApplyBlendshape(PRIMITIVE_HEADER* prim, const PRIMITIVE_BLENDSHAPE& blendshape, float weight);

    // Hooks, all optional. The pre-flip hook runs in interrupt context.
    using PreFlipCallbackFn = void (*)(void* arg);
    static std::atomic<PreFlipCallbackFn> msPreFlipCallback;
    static std::atomic<void*> msPreFlipCallbackArg;
    static void (*msPreDrawDoneCallback)();
    static void (*msPersonaInitCharactersCallback)();

    static std::atomic<bool> MaxDisplayRate_Enable;
    static std::atomic<s32> MaxDisplayRate;
    static s32 s_AntiAlias;
    static s32 s_LastAntiAlias;
    static u32 gNumTiles;
    static u32 g_tile;
    // The time shaders animate by, in seconds (the render framework sets it
    // each render step).
    static f32 shaderTime;

    // Frame memory.
    static u32 PrimBufferSize;
    static u32 PrimNumDmaBuffers;
    static u8* PrimDmaData[kMaxBuffers];
    static u8* PrimDmaDataPtr;
    static u8* PrimDmaDataBase;
    static u8* PrimDmaDataEnd;
    static u8* TextureCopyBuffer;
    static u8* ZTextureCopyBuffer;
    static u8* TextureInUse[kMaxBuffers];
    static u32 TextureInUseSize[kMaxBuffers];
    static u8* ident_ref;
    static u8* nrmtexmtx_ref;
    static u8* zeromtx_ref;
    static u8* sphenv_ptmtx_ref;
    static u8* uoffset_ref;
    static u8* unoffset_ref;
    static u8* voffset_ref;
    static u8* vnoffset_ref;
    static u32 modulatergba_lightind;
    static u32 DisplayListUsed[kMaxBuffers];
    static u32 LastDisplayListUsed;
    static u32 display_list_hwm;

    // Shared with the callbacks and the disc-error thread.
    static std::atomic<bool> init;
    static std::atomic<bool> in_scene;
    static std::atomic<bool> error_handler_active;
    static std::atomic<bool> renderdone;
    static std::atomic<bool> waitingforrendertargetcopy;
    static std::atomic<bool> in_retrace;
    static std::atomic<bool> gWaitForRetrace;
    static std::atomic<bool> in_start_render;
    static std::atomic<u32> vbl_count;
    static std::atomic<u32> last_copy_vbl_count;
    static std::atomic<u32> scenes_started;
    static std::atomic<u32> scenes_submitted;
    static std::atomic<u32> scenes_finished;
    static std::atomic<u32> total_scenes_submitted;
    // Frames given up after the wait limit and counted finished without a flip.
    static std::atomic<u32> scenes_abandoned;
    static std::atomic<GXFifoObj*> render_fifo[kMaxBuffers];

private:
    static void Link_Prim(short material, PrimitiveParameters* record, u32 size);
    static s32 s_EnvmapTexture;
    static s32 s_NrmmapTexture;
};

// The depth-of-field settings of shader type 19, set by the render framework:
// the sharp image alone, the five-tap Gaussian composite, the weight of each
// outer tap and the tap offset in texels.
extern u8 gShowDOFDebug;
extern u8 g_DOF_gaussian_downsample;
extern f32 gBlendCoef;
extern f32 gGaussBias;
// A record of a material of sort type 1 (unsorted), 64 bytes in the stream:
// the full record, then its material, mip mask (flags >> 15) and the render
// region that was active when it was added.
struct UnsortedPrimitiveParameters
{
    Scene::PrimitiveParameters params; // params.pad holds material and mipmapmask
    u32 region;
    u32 reserved[3];

    short material() const { return static_cast<short>(params.pad & 0xFFFF); }
    u16 mipmapmask() const { return static_cast<u16>(params.pad >> 16); }
};
static_assert(sizeof(Scene::PrimitiveParameters) == Scene::kRecordSize);
static_assert(sizeof(UnsortedPrimitiveParameters) == Scene::kUnsortedRecordSize);

// One render region's material lists: first and last record of each
// material's list, by handle (valid while the material's mask byte has the
// region's bit).
struct PrimitiveDmaList
{
    Scene::PrimitiveParameters* curr[4700];
    Scene::PrimitiveParameters* start[4700];
};
