// The render framework: its application and game start-up, sixteen viewports
// and the frame update that turns them into views.
//
// AppInit (during the runtime's render start-up, after the render heaps)
// clears the camera slots, empties the asset manager's record list (through
// the step the streaming layer above gives it, SetAssetListInit), registers
// the default layer groups, pre-initialises every module that exists, sorted,
// with the render heap, takes viewport 0 as the main viewport (a full view
// into the active region, camera selection 0) and sets both aspects from the
// television's setting. GameInit (from the main loop's start-up) runs the
// module initialisation pass and then puts the bridge in place that turns the
// tick and render messages into module passes; renders before it reach no
// handler.
//
// Update is one rendered frame: every viewport in use and not skipped, in
// index order, becomes a view (the first eight; a viewport whose region
// cannot be made builds none that frame), every module's render update runs
// once and every module's render once per view, the last view first. A view
// whose camera selection has no camera (or no sample yet) shows the fallback
// camera: at the origin along +z, up +y, a 90-degree field, near 0.25, far
// 16383. Main thread only.
//
// There is no screen-dump service: nothing in the program posts a dump, and
// the scene's dump operations answer failure without writing anything, so
// the framework keeps no dump requests and the frame update services none.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"
#include "renderframework/RenderScene.h"

class iKernelModule
{
};

class iGameRender : public iKernelModule
{
public:
    virtual bool AppInit(long argc, char** argv) = 0;
    virtual void AppDeInit() = 0;
    virtual void GameInit() = 0;
    virtual void GameDeInit() = 0;
    virtual void Update() = 0;
    virtual ~iGameRender() = default;
};

namespace QXS
{
class cRenderFrameWorkBridge;
}

struct cRenderViewPort
{
    enum : u32
    {
        kInUse = 1,
        kSkipped = 4,
        kOwnRegion = 8,
        kChildRegion = 0x10,
    };

    char* mpRegionName;
    u32 mFlags;
    long mRegionX, mRegionY, mRegionWidth, mRegionHeight;
    float mRegionAspect;
    u32 mRegionFlags;
    u32 mWorldIndex; // the camera selection the viewport shows
    u32 mViewID;
    RENDERVIEW_TYPE mViewType;

    void Init();
};

// A request to dump the shown picture to a file (the path is empty when none
// is pending).
struct cScreenDump
{
    static constexpr u32 kPathSize = 128;
    bool mActive;
    char mPath[kPathSize];
};

// A request to hand the shown picture to a writer (bytes, count), then call
// the finish hook.
struct cScreenDumpCB
{
    void (*mWriteCB)(const char* bytes, int count);
    void (*mFinishCB)();
};

class cRenderFrameWork final : public iGameRender
{
public:
    static constexpr float dASPECT_WIDESCREEN = 1.7777778f;
    static constexpr float dASPECT_NORMAL = 1.3333334f;
    static constexpr u32 kViewPortCount = 16;

    static cRenderFrameWork* GetMe();

    bool AppInit(long argc, char** argv) override;
    // The engine's part of AppInit: the resource context back to 0, the
    // scene's frame memory on the scene heap, the colour scale (1, 1, 1, 1).
    void EngineInit();
    // The step of AppInit that empties the asset manager's record list; the
    // list belongs to the streaming layer, which stands above the framework.
    static void SetAssetListInit(void (*init)()) { s_pAssetListInit = init; }
    void AppDeInit() override;
    void GameInit() override;
    void GameDeInit() override;
    void Update() override;

    // The lowest free viewport, set up and in use; null when all are in use.
    cRenderViewPort* ViewPortCreate();
    void ViewPortDestroy(cRenderViewPort* viewPort);
    cRenderViewPort* GetMainViewPort() const { return mpViewPortMain; }

    float GetRenderAspect() const { return mRenderAspect; }
    void SetRenderAspect(float aspect) { mRenderAspect = aspect; }
    // Viewports that found no render region left in their frame, so far.
    u32 GetViewPortsWithoutRegion() const { return mViewPortsWithoutRegion; }
    float GetDisplayAspect() const { return mDisplayAspect; }
    void SetDisplayAspect(float aspect) { mDisplayAspect = aspect; }
    void SetColourScale(const cVector& scale) { mColourScale = scale; }
    const cVector& GetColourScale() const { return mColourScale; }

    void GameTimeHandler(const cTime& time) { mGameTime = time; }
    void RenderTimeHandler(const cTime& time) { mRenderTime = time; }
    const cTime& GetGameTime() const { return mGameTime; }
    const cTime& GetRenderTime() const { return mRenderTime; }
    void ResetFrameOuts() { mFrameCount = mFrameOuts = 0; }
    struct FrameStatistics
    {
        u32 frames, frameOuts, vblCountLast, vblDropCount, vblFirstCount, updates, vblDisplayEnable;
        bool loading;
    };
    FrameStatistics GetFrameStatistics() const
    {
        return {mFrameCount,    mFrameOuts,   mVblCountLast,         mVblDropCount,
                mVblFirstCount, mUpdateCount, mVblDisplayEnableFlag, mbLoading};
    }

    // Screen dumps: a path posted during an update is written at the start of
    // the next one (the two requests are double-buffered); a writer and its
    // finish hook are served at the start of the next update. False for a
    // path that is empty or longer than 127 characters, or a missing hook.
    bool RequestScreenDump(const char* path);
    bool RequestScreenDump(void (*write)(const char* bytes, int count), void (*finish)());
    const cScreenDump& GetScreenDump(long index) const { return mScreenDump[index & 1]; }
    long GetScreenDumpBuffer() const { return mScreenDumpBuffer; }

    // A view from a camera record, or only its matrices from its camera.
    void ViewInit(sRenderView& view, const sCameraUpdate* record);
    void ViewInit(sRenderView& view, eProjectionType projection);

    // A 4:3 region letterboxed into parent; its offset and height in the
    // parent's virtual units go to the non-null out pointers. -1 when parent
    // is not a region or the region cannot be made.
    long Get4x3LetterboxRegion(long parent, long* offset, long* height);
    // A region of parent's full rectangle for 4:3 pictures on 16:9.
    long Create4x3RegionFor16x9(long parent, long* offset, long* height);

    const sRenderScene& GetScene() const { return mRenderScene; }
    bool IsGameInitDone() const { return mbGameInitDone; }
    QXS::cRenderFrameWorkBridge* GetBridge() const { return mQXS_RenderFrameWorkBridge; }
    // The camera record a viewport shows when its selection builds none.
    static sCameraUpdate FallbackCamera();
    // Both aspects for the television's aspect setting (1 widescreen).
    static float TelevisionAspect(s32 tvAspectType)
    {
        return tvAspectType == 1 ? dASPECT_WIDESCREEN : dASPECT_NORMAL;
    }

private:
    cRenderFrameWork();
    void ViewPortsUpdate();
    void ScreenDumpService();
    void ResetScreenDumps();

    u32 mFrameCount = 0;
    u32 mFrameOuts = 0;
    cRenderViewPort mViewPorts[kViewPortCount];
    cRenderViewPort* mpViewPortMain = nullptr;
    sRenderScene mRenderScene;
    cTime mGameTime;
    cTime mRenderTime;
    cVector mColourScale;
    // quirk: the display statistics, the frame counters and mbLoading are
    // kept but never change after start-up.
    u32 mVblCountLast = 0, mVblDropCount = 0, mVblFirstCount = 0, mUpdateCount = 0, mVblDisplayEnableFlag = 0;
    float mRenderAspect = dASPECT_NORMAL;
    u32 mViewPortsWithoutRegion = 0;
    float mDisplayAspect = dASPECT_NORMAL;
    bool mbLoading = false;
    QXS::cRenderFrameWorkBridge* mQXS_RenderFrameWorkBridge = nullptr;
    cScreenDump mScreenDump[2] = {};
    long mScreenDumpBuffer = 0;
    cScreenDumpCB mScreenDumpCB = {};
    static inline void (*s_pAssetListInit)() = nullptr;
    bool mbAppInitDone = false;
    bool mbGameInitDone = false;
};

// The framework behind the runtime's start-up and bridge.
inline iGameRender* GAMERENDER()
{
    return cRenderFrameWork::GetMe();
}

// Tunables of the view set-up.
extern u32 g_ClearColour;
extern float g_fLODScale;
extern float g_LOD_Factor;
extern float g_fLODOffset;
