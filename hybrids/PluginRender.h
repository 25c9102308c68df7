// The render and model plugins (PluginRender, PluginMultiRender, cPluginModel)
// and the render hybrid, as stand-ins: their seeds with the defaults their
// initialisers set; the models they place come with the render side.
#pragma once

#include "hybrids/HybridStandIn.h"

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

class PluginRender final : public HybridPluginStandIn<PluginSeedRender, true>
{
public:
    static constexpr u32 kEnum = 3;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginMultiRender final : public HybridPluginStandIn<PluginSeedMultiRender, true>
{
public:
    static constexpr u32 kEnum = 70;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class cPluginModel final : public HybridPluginStandIn<cPluginSeedModel, true>
{
public:
    static constexpr u32 kEnum = 45;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class cHybridRender final : public HybridStandIn<HybridSeed>
{
public:
    static u32 mBaseID;
    PluginRender mRender;
};
