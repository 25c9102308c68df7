// The render and model plugins: the static model of a placed object, held in
// step with it.
//
// PluginRender (the plugin of the render hybrid) and PluginMultiRender place a
// model prop whose world matrix ("position") and visibility word ("hidden0")
// travel through the render-data bridge under the object's node, with an
// optional blob shadow under the object (shadow types 1 and 4, a "shadowLoc"
// matrix written only while the object moves). No ray is cast for the blob:
// it sits 0.5 above the object's origin (PluginMultiRender: 0.1) at level 1,
// its x and z axes flattened onto the ground. cPluginModel places a plain
// model instance and sets its locator directly each step, with its layer,
// fade, light set and visibility cell. DeInit leaves nothing behind: no prop
// or instance, no bridge writer (the mesh's writers go with the plugin), no
// texture or material. Main thread only, inside the hybrid manager's step.
#pragma once

#include "hybrids/Hybrid.h"
#include "hybrids/PruvoWriters.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"

class PluginPhysics;

struct PluginSeedRender
{
    HybridPluginSeed mBase;
    ResourceIdentifier mMeshName;
    const char* mTexture;
    u32 mLightType;
    u32 mRGBA;
    u32 mHidden;
    u32 mShadow;
    u32 mAttachType;
    u32 mWorldIndex;
    u32 mRecieveShadows;
    u32 mSpecularLevel;
    cVector mShadowOffset;
    f32 mShadowScale;
};
void HybridPluginSeedRender_Init(HybridPluginSeed* seed);

struct PluginSeedMultiRender
{
    HybridPluginSeed mBase;
    ResourceIdentifier mMeshName;
    u32 mLightType;
    u32 mRGBA;
    u32 mHidden;
    u32 mShadow;
    u32 mAttachType;
    u32 mWorldIndex;
    u32 mThisIndex;
    u32 mSpecularLevel;
};
void HybridPluginSeedMultiRender_Init(HybridPluginSeed* seed);

struct cPluginSeedModel
{
    HybridPluginSeed mBase;
    ResourceIdentifier mMeshName;
    u32 mHiddenFlag;
    u32 mLightingType;
    u32 mShadowType;
    u32 mColour;
    s32 mRenderLayer;
    s32 mShadowReceive;
    s32 mWorldIndex;
    u32 mCameraAttach;
    u32 mFadeFlag;
    f32 mFadeLevel;
    u32 mLightPeople;
    u32 mLightCreature;
    u32 mLightProp;
    const char* mVizCellName;
    u32 mSpecularLevel;
};
void HybridPluginSeedModel_Init(HybridPluginSeed* seed);

enum ShadowsType : u32
{
    SHADOW_NONE = 0,
    SHADOW_FAST_BLOB = 1,
    SHADOW_BLOB = 2,
    SHADOW_PROJECTED = 3,
    SHADOW_FAST_SQUARE = 4,
    SHADOW_SQUARE = 5,
};

// One model prop and its two bridge writers.
class DynamicMesh
{
public:
    DynamicMesh() = default;
    ~DynamicMesh() { RemoveResource(); }
    DynamicMesh(const DynamicMesh&) = delete;
    DynamicMesh& operator=(const DynamicMesh&) = delete;

    // A new prop of the model, its locator read from "position" and its
    // hidden word from "hidden<index>" under node.
    void SetResource(const ResourceIdentifier& id, const char* node, long attachType, u32 index);
    void RemoveResource();
    [[nodiscard]] bool IsValid() const { return m_pModel != nullptr; }
    void SetWorldFrame(const cMatrix& matrix)
    {
        if (m_pModel != nullptr)
            m_Locator.Update(matrix);
    }
    void SetWorldFrameForTeleport(const cMatrix& matrix);
    void SetHidden(bool hidden);
    // These three go to the prop manager even without a prop (which it
    // then ignores), so that a request made without a model is still made.
    void SetLightingType(long type);
    void SetSpecularLevel(long level);
    void SetWorldIndex(long index);
    // These two go to the prop's instance even without a prop (which the
    // instance manager then ignores).
    void SetShadowReceive(bool receive);
    void SetShadowMaterial(short material, const cVector& offset, const cVector& scale);

    cModelProp* m_pModel = nullptr;
    PruvoWriterMatrix m_Locator;
    PruvoWriterU32NonInterpolate m_Hidden;
};

// What PluginRender and PluginMultiRender share: the mesh, its blob shadow and
// the hidden handling.
class RenderPluginBase : public HybridPlugin
{
public:
    ~RenderPluginBase() override;
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void HybridTurnedOn() override;
    void HybridTurnedOff() override;

    // A new prop of the identifier under the object's node.
    void SetMeshResource(const ResourceIdentifier& id, long attachType);
    // The prop's shadow type; types 1 and 4 get the blob locator writer.
    void SetShadow(u32 type);

    // What each step reads (whether the blob follows, the prop and its
    // locator writer) comes first, beside the owner pointer.
    u32 mShadowType = SHADOW_NONE;
    bool mHidden = false;
    bool mHybridOff = false;
    bool mFastBlob = false; // the shadow type is 1 or 4: the step moves the blob
    DynamicMesh mDynamicMesh;
    cPruvoWriter* mpPruvoWriter = nullptr;
    PluginPhysics* mpPhysics = nullptr;
    cVector mOldPosition{0.0f, 0.0f, 0.0f, 0.0f};
    // The seed's attach type: a mesh Tweak re-creates the model with it.
    u32 mAttachType = 0;

protected:
    // What Init takes from either seed for the mesh.
    struct MeshSettings
    {
        const ResourceIdentifier& mMeshName;
        u32 mAttachType;
        u32 mLightType;
        u32 mSpecularLevel;
        u32 mHidden;
        u32 mShadow;
        u32 mWorldIndex;
    };
    // The attribute codes of the settings a Tweak changes; other codes are
    // ignored.
    struct TweakCodes
    {
        u32 mMesh, mLighting, mHidden, mShadow, mWorldIndex, mSpecular;
    };

    // The model when the seed names one (with its lighting, specular level,
    // world frame, hidden word and shadow), then the world index always.
    void InitMesh(const MeshSettings& settings);
    // The owner's switch, the hidden attribute, no position yet, the physics.
    void InitState(u32 hidden);
    void TweakMesh(const TweakCodes& codes, u32 attribute, const void* value);
    // The blob step; probe is the height above the origin it starts from.
    void ProcessFastBlob(float probe, bool teleport);
    void SetHiddenAttribute(u32 value);
    void ReleaseWriter();
    // The prop, its writers and the blob writer go.
    void ReleaseMesh();
    // The node this plugin's model hangs under.
    virtual u32 NodeAddend() const { return 0; }
};

class PluginRender final : public RenderPluginBase
{
public:
    static constexpr u32 kEnum = 3;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    void SimUpdate(const cTime& time) override;
    // The step, given the owner's placement: the blob (when it follows),
    // then the model's world frame, whose write ends the call.
    void Step(const cMatrix& placement)
    {
        if (mFastBlob) [[unlikely]]
            ProcessFastBlobRayCast(false);
        mDynamicMesh.SetWorldFrame(placement);
    }
    void Tweak(u32 attribute, const void* value) override;
    void ProcessFastBlobRayCast(bool teleport) { ProcessFastBlob(0.5f, teleport); }

    short m_ShadowMaterial = 0;
    long m_ShadowTexture = 0;
};

class PluginMultiRender final : public RenderPluginBase
{
public:
    static constexpr u32 kEnum = 70;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    // quirk: only the blob step; the world frame is written at Init alone.
    void SimUpdate(const cTime& time) override;
    void Tweak(u32 attribute, const void* value) override;
    void ProcessFastBlobRayCast() { ProcessFastBlob(0.1f, false); }

    u32 mThisIndex = 0;

protected:
    // Several such plugins in one object get distinct model nodes.
    u32 NodeAddend() const override { return mThisIndex; }
};

class cPluginModel final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 45;
    static u32 mBaseID;
    enum LightSet : u32
    {
        LIGHTSET_GLOBAL = 1,
        LIGHTSET_PEOPLE = 2,
        LIGHTSET_CREATURE = 4,
        LIGHTSET_PROP = 8,
        LIGHTSET_TARGET = 16,
    };

    ~cPluginModel() override { DeInit(); }
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    void SimUpdate(const cTime& time) override;
    void Tweak(u32 attribute, const void* value) override;
    void HybridTurnedOn() override;
    void HybridTurnedOff() override;
    // A new instance of the identifier (a negative attach type counts as 0).
    void SetMeshResource(const ResourceIdentifier& id, long attachType);

    cModelInstance* mpIns = nullptr;
    u32 mLightSet = LIGHTSET_GLOBAL;
};

class cHybridRender final : public Hybrid
{
public:
    static u32 mBaseID;
    // The base step for a type whose one plugin is mRender: the mail (the
    // plugin reads none), then that plugin's step with this object's placement.
    void SimUpdate(const cTime& time) override;

    PluginRender mRender;
};
