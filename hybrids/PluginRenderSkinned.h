// The skinned render plugins: the skin of a placed object and the extra
// models that ride on its bones.
//
// PluginRenderSkinned owns the object's skin (its render data under the
// object's node "<type>//<object>"): each step it places the skin's world
// frame at the object's (scaled; the object's animation plugin then poses the
// bones in it) and, for the fast blob shadow, writes the blob's locator 0.1
// above the object's origin at level 1 (no ray is cast). The subordinate
// plugins give an extra model to the skin of the object's PluginRenderSkinned;
// without that plugin or its skin they get none. Hiding follows the attribute
// while the object is on; an object turned off hides its skins. Main thread
// only, inside the hybrid manager's step.
//
// cPluginAnimModel loads a character definition of its own and plays one
// animation state in a loop on its own skin; its views report their events to
// the object's animation event handler.
#pragma once

#include <string>

#include "hybrids/CharacterAssetClient.h"
#include "hybrids/Hybrid.h"
#include "hybrids/KZVEventHandler.h"
#include "hybrids/PluginRender.h"
#include "hybrids/SkinnedMesh.h"
#include "streaming/PloskAssetClient.h"

class cPruvoWriter;
struct ChrCntl_ChrInfo_s;

struct PluginSeedRenderSkinned
{
    HybridPluginSeed mBase;
    ResourceIdentifier mMeshName;
    u32 mRigidFlag;
    const char* mClipNode;
    const char* mLightNode;
    u32 mLightType;
    u32 mRGBA;
    u32 mHidden;
    u32 mShadow;
    u32 mWorldIndex;
    u32 mSpecularLevel;
};
void HybridPluginSeedRenderSkinned_Init(HybridPluginSeed* seed);

// The seed of both subordinate plugins.
struct PluginSeedRenderSkinnedSubordinate
{
    HybridPluginSeed mBase;
    ResourceIdentifier mMeshName;
    u32 mHidden;
};
void HybridPluginSeedRenderSkinnedSubordinate_Init(HybridPluginSeed* seed);
void HybridPluginSeedRenderSkinnedSubordinateSimple_Init(HybridPluginSeed* seed);

struct cPluginSeedAnimModel
{
    HybridPluginSeed mBase;
    ResourceIdentifier mMeshName;
    ResourceIdentifier mRcbName;
    ResourceIdentifier mBnkName;
    const char* mpAnimStateName;
    const char* mpSecondaryAnimStateName;
    u32 mEnableAnimation;
    u32 mApplyGameMovement;
    u32 mHidden;
    u32 mLighting;
    u32 mShadow;
    u32 mColour;
    const char* mPruvoNode;
    const char* mClipNode;
    const char* mLightNode;
    const char* mShadowNode;
    f32 mClipScale;
    f32 mParentNode;
    f32 mParentLocator;
    u32 mRenderLayer;
    u32 mRigidAnimation;
    u32 mWorldIndex;
    u32 mFadeEnable;
    f32 mFadeLevel;
    u32 mLitByPeopleLightSet;
    u32 mLitByCreatureLightSet;
    u32 mLitByPropLightSet;
};

class PluginRenderSkinned final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 4;
    static u32 mBaseID;

    ~PluginRenderSkinned() override { ReleaseWriter(); }
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    void SimUpdate(const cTime& time) override;
    void Tweak(u32 attribute, const void* value) override;
    void HybridTurnedOn() override;
    void HybridTurnedOff() override;

    // A skin of the model under the object's node.
    void SetMeshResource(const ResourceIdentifier* id);
    // The skin's shadow type; the fast blob (1) gets its locator writer.
    void SetShadow(u32 type);
    // The object's placement, scaled, as the skin's world frame.
    void UpdateWorldFrame();
    void ProcessFastBlobRayCast();
    // Applied while the object is on; kept for when it comes on again.
    void SetHiddenFlag(bool hidden);

    SkinnedMesh mSkinnedMesh;
    cPruvoWriter* mpPruvoWriter = nullptr; // the blob's locator
    u32 mShadowType = SHADOW_NONE;
    cVector mOldPosition{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mScale = 1.0f;
    bool mHidden = false;
    bool mHybridOff = false;

private:
    void ReleaseWriter();
};

class PluginRenderSkinnedSubordinate final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 5;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    void Tweak(u32 attribute, const void* value) override;
    void HybridTurnedOn() override;
    void HybridTurnedOff() override;

    // The main mesh on the skin of the object's PluginRenderSkinned.
    void SetMeshResource(const ResourceIdentifier* id);
    // The main mesh when shown and loaded, else the alternate when shown
    // and loaded, else null.
    [[nodiscard]] SkinnedMeshSubordinate* GetVisibleMesh();

    SkinnedMeshSubordinate mSkinnedMeshSubordinateMain;
    SkinnedMeshSubordinate mSkinnedMeshSubordinateAlternate; // never given a model here
    bool mMainHidden = false;
    bool mAlternateHidden = false;
    bool mHybridOff = false;
};

class PluginRenderSkinnedSubordinateSimple final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 6;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    void Tweak(u32 attribute, const void* value) override;
    void HybridTurnedOn() override;
    void HybridTurnedOff() override;

    void SetMeshResource(const ResourceIdentifier* id);

    SkinnedMeshSubordinate mSkinnedMeshSubordinate;
    bool mHidden = false;
    bool mHybridOff = false;
};

class cPluginAnimModel;

// The animated model's clients of its character definition and of its bank:
// a load of either asks the plugin to build its views; an unload gives the
// character back.
class cPluginAnimModelAssetClient final : public CharacterAssetClient
{
public:
    bool OnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnUnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnRelocate(void* data, u32 size, const cPloskFileIdentifier* file) override
    {
        return OnLoad(data, size, file);
    }

    cPluginAnimModel* mpPlugin = nullptr;
};

// A self-contained animated model: its own skin, its own character definition
// ("RcbName") and the animation state ("AnimState") it plays in a loop once
// both have loaded, posed at the identity. Only "MeshName", "RcbName" and
// "AnimState" have an effect.
class cPluginAnimModel final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 42;
    static u32 mBaseID;
    static inline u32 smUidModel = 0; // the plugins initialised
    enum LightSet : u32
    {
        LIGHTSET_GLOBAL = 1,
    };

    ~cPluginAnimModel() override;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    void SimUpdate(const cTime& time) override;
    // The views of the character, its secondary view and the pose variables
    // made anew.
    virtual void InitAnimViewInfo(const ChrCntl_ChrInfo_s* character);

    // Builds the views once the character and the skin's model have loaded.
    void LoadUpdate();
    void SetAnimation(const char* name);
    void SetAnimation(int stateId);
    // At once, without a transition.
    void StartAnimationByName(const char* name);
    // "<type>//<object>".
    void NameBuild(char* out) const;
    void InitSecondaryAnimInfo(const ChrCntl_ChrInfo_s* character);
    void DeinitSecondaryAnimViewInfo();
    // The views go (before the character they play).
    void ReleaseViews();

    cModelSkin* mpSkin = nullptr;
    ChrCntl_AnimViewInfo_s* m_pAnimViewInfo = nullptr;
    cMatrix mPosMatrix{cVector(1, 0, 0, 0), cVector(0, 1, 0, 0), cVector(0, 0, 1, 0), cVector(0, 0, 0, 1)};
    PruvoWriterSkinBones m_Bones;
    PruvoWriterSkinBlendShapes m_BlendShapes;
    u32 mWorldIndex = 0;
    u32 mLightSet = LIGHTSET_GLOBAL;
    std::string mAnimState;
    bool mRunning = false;
    char mNodeName[256] = {};
    ChrCntl_AnimViewInfo_s* m_pSecondaryAnimViewInfo = nullptr;
    cPluginAnimModelAssetClient mBNKClient; // never registered
    cPluginAnimModelAssetClient mRCBClient;
    KZVEventHandler m_KZVEventHandler;
};
