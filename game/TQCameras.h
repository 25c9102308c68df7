// The board's cameras: the placed camera and hot-spot plugins, the readers of
// their big-endian seed records, and the four camera transitions (a cut to a
// placed camera, a smooth path through placed cameras, a key-framed camera
// animation between placed cameras, an orbit) that owners configure and step
// by calling Intro with the seconds since the transition began.
//
// A placed camera looks along the negative z axis of its object; a view matrix
// taken from a placed object has its x and z axes negated (the object turned
// half round about its y axis). Cameras are found by their object's entity
// name; a name no placed object carries, or an object without a camera
// plugin, leaves a transition without that camera, and nothing is reported.
// Intro with a time that is not finite writes nothing and answers finished.
// Main thread only.
#pragma once

#include <span>

#include "foundation/math/Matrix.h"
#include "foundation/services/ResourceIdentifier.h"
#include "game/VarnetAnimPlayer.h"
#include "hybrids/CameraShot.h"
#include "hybrids/PluginBaseCamera.h"
#include "hybrids/spline/Spline.h"

enum ETenzCameraTypes : u32
{
    Standard = 0,
    Linear = 1,
    FollowPlayer = 2,
    HotSpotCamera = 3,
    PathCamera = 4,
    eTenzCameraTypes_LIMIT = 5,
};

enum ETenzCameraPathNodeTypes : u32
{
    Continue = 0,
    Begin = 1,
    End = 2,
    eTenzCameraPathNodeTypes_LIMIT = 3,
};

struct cTQCameraPluginSeed
{
    HybridPluginSeed mBase;
    f32 mFOV;
    cVector mFollowOrbitOffset;
    f32 mLerpSpeed;
    f32 mNear;
    f32 mFar;
    u32 mType;
    u32 mPathNodeType;
    ResourceIdentifier mNextPathCam;
};

struct cTQCameraHotSpotPluginSeed
{
    HybridPluginSeed mBase;
    ResourceIdentifier mCameraToSelect;
};

// One value of a console seed record: its width, its offset in the record,
// its index in the table and its name.
struct sTQSeedAttribute
{
    u32 mSize;
    u32 mOffset;
    u32 mIndex;
    const char* mpName;
};
inline constexpr u32 kTQCameraSeedRecordSize = 96;
inline constexpr sTQSeedAttribute kTQCameraSeedAttributes[] = {
    {4, 16, 0, "FOV"},          {16, 32, 1, "FollowOrbitOffset"},
    {4, 48, 2, "LerpSpeed"},    {4, 52, 3, "Near"},
    {4, 56, 4, "Far"},          {4, 60, 5, "Type"},
    {4, 64, 6, "PathNodeType"}, {16, 68, 7, "NextPathCam"},
};
inline constexpr sTQSeedAttribute kTQHotSpotSeedAttributes[] = {{16, 16, 0, "CameraToSelect"}};

// The values of a big-endian camera (hot-spot) record into the seed. A record
// shorter than its attribute table is refused (false, the seed untouched, one
// "names" line). Type and PathNodeType are kept as read.
bool ReadTQCameraPluginSeed(std::span<const u8> record, cTQCameraPluginSeed& seed);
bool ReadTQCameraHotSpotSeed(std::span<const u8> record, cTQCameraHotSpotPluginSeed& seed);

// A placed camera: a camera shot named after its object and registered with
// the camera manager while its object lives. A field of view, near or far
// distance that is not finite is refused (the shot keeps its default).
class cTQCameraPlugin final : public PluginBaseCamera
{
public:
    static constexpr u32 kEnum = 17;
    static u32 mBaseID;

    ~cTQCameraPlugin() override = default;
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override { CameraShotBase::DeInit(); }
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    // Position = the object's translation; target one unit along its -z.
    CameraShotState& UpdateShotState() override;

    f32 m_LerpSpeed = 0.0f;
    f32 m_LerpAmount = 0.0f;
    cMatrix m_OriginalPos{};
    bool m_Fading = false;
    cVector m_FollowOrbitOffset{0.0f, 0.0f, 0.0f, 0.0f};
    ETenzCameraTypes m_Type = Standard;
    ETenzCameraPathNodeTypes m_PathNodeType = Continue;
    ResourceIdentifier m_NextPathCamera{};
    u32 m_uRegisteredIdx = 0;
};

// A hot spot's camera choice; its shot is not registered.
class cTQCameraHotSpotPlugin final : public PluginBaseCamera
{
public:
    static constexpr u32 kEnum = 18;
    static u32 mBaseID;

    void Init(HybridPluginSeed* seed) override;
    void DeInit() override {}
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }

    ResourceIdentifier m_CameraToSelect{};
    u32 m_uRegisteredIdx = 0;
};

// The placed camera of that entity name, or null.
cTQCameraPlugin* FindTQCamera(const char* name);
// The placed object's matrix as a view matrix: x and z negated (w 0).
cMatrix TQViewFromPlacedMatrix(const cMatrix& placed);
// Slerp of the orientations, lerp of the translations (w 1).
cMatrix CameraMatrixLerp(const cMatrix& lFrom, const cMatrix& lTo, f32 t);

class iTQCameraTransiiton
{
public:
    // Writes the camera for seconds since the transition began; true when
    // finished.
    virtual bool Intro(CameraShotState& state, f32 seconds) = 0;
    virtual bool Outro(CameraShotState& state, f32 seconds)
    {
        (void)state, (void)seconds;
        return true;
    }
    virtual void Init(CameraShotState& state) { (void)state; }
    virtual void Deinit(CameraShotState& state) { (void)state; }
    virtual ~iTQCameraTransiiton() = default;
};

class cTQCutTransition : public iTQCameraTransiiton
{
public:
    bool Intro(CameraShotState& state, f32 seconds) override;
    void Set(const char* name) { mpCameraPlugin = FindTQCamera(name); }

    cTQCameraPlugin* mpCameraPlugin = nullptr;
};

class cTQCustomCameraPath : public iTQCameraTransiiton
{
public:
    static constexpr u32 kMaxCameras = 64;

    using ProcessCallback = void (*)(void* context);

    bool Intro(CameraShotState& state, f32 seconds) override;
    void Clear();
    // A found camera beyond the 64th is ignored.
    void AddCamera(const char* name);

    SmoothNonUniformSpline mPositions;
    f32 mFOV = 100.0f;
    f32 mNear = CameraShotState::ms_DefaultNearClipDistance;
    f32 mFar = CameraShotState::ms_DefaultFarClipDistance;
    f32 mBlendTime = 1.0f;
    ProcessCallback mProcessCallback = [](void*) {};
    void* mProcessContext = nullptr;
    s32 mCurrentProcessedPoint = -1;
};

class cTQAnimatedCameraPath : public iTQCameraTransiiton
{
public:
    struct StartingData
    {
        cMatrix mStartMatrix{};
        const char* pStartCamera = nullptr;
        const char* pEndCamera = nullptr;
        f32 PlayBackSpeed = 1.0f;
        const cMatrix* pOriginMatrix = nullptr;
        bool hasStartMatrix = false;
        bool loop = false;
    };

    bool Intro(CameraShotState& state, f32 seconds) override;
    // The animation of that file's base name; nothing when it is not loaded.
    void Build(const char* name, const StartingData& lStartData);
    void Build(AnimAssetClient* lpAnimation, const StartingData& lStartData);

    StartingData mStartingData;
    cTQCameraPlugin* mpCamPlugin = nullptr;
    VarnetAnimPlayer mAnimationPlayer;
};

class cTQOrbitCamera : public iTQCameraTransiiton
{
public:
    struct StartingData
    {
        StartingData() { origin.BuildIdentity(); }
        f32 orbitTime = 1.0f; // seconds a revolution
        cVector offset{0.0f, 0.0f, 0.0f, 0.0f};
        cVector target{0.0f, 0.0f, 0.0f, 0.0f};
        cMatrix origin;
    };

    bool Intro(CameraShotState& state, f32 seconds) override;

    StartingData mStartingData;
    cTQCameraPlugin* mpCamera = nullptr;
    bool mStop = false;
};
