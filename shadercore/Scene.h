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
#include "platform/os/OSTypes.h"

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
    // Stores an engine matrix (rows right, up, at, position) in the stream as
    // the processor's 3 × 4 matrix (row 2 negated), 64 bytes; null when refused.
    static u8* Add_Matrix(const f32 matrix[4][4]);
    static u32 GetRefusedWrites();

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
    // its size. The texture manager installs the answer; without it no
    // texture has a 32-bit palette.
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
    static void AddResolvePrimitive(short material);
    static u32 GetResolveCount();
    // Walks one tile's lists; there are none yet, so it draws nothing.
    static void ProcessTile();
    static u32 GetProcessTileCount();
    static s32 ScreenDump(void (*)(void)) { return 0; }
    static s32 ScreenDump(const char*) { return 0; }
    static u32 GetRegionResolveFormat(u32) { return 6; }
    static void SetEnvmapTexture(s32 handle) { s_EnvmapTexture = handle; }
    static void SetNrmmapTexture(s32 handle) { s_NrmmapTexture = handle; }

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
