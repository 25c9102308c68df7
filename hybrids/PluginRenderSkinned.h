// The skinned render plugins and the animated-model plugin, as stand-ins: their
// seeds with the defaults their initialisers set; the skins they place come
// with the render side.
#pragma once

#include "hybrids/HybridStandIn.h"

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

class PluginRenderSkinned final : public HybridPluginStandIn<PluginSeedRenderSkinned, true>
{
public:
    static constexpr u32 kEnum = 4;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginRenderSkinnedSubordinate final
    : public HybridPluginStandIn<PluginSeedRenderSkinnedSubordinate, false>
{
public:
    static constexpr u32 kEnum = 5;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginRenderSkinnedSubordinateSimple final
    : public HybridPluginStandIn<PluginSeedRenderSkinnedSubordinate, false>
{
public:
    static constexpr u32 kEnum = 6;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class cPluginAnimModel final : public HybridPluginStandIn<cPluginSeedAnimModel, true>
{
public:
    static constexpr u32 kEnum = 42;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};
