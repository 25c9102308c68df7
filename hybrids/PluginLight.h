// The light, light-modulator, fog-map and bloom plugins and their hybrids, as
// stand-ins: their seeds with the defaults their initialisers set; the lights
// and fog maps they make come with the render side.
#pragma once

#include "hybrids/HybridStandIn.h"

struct cPluginSeedLight
{
    HybridPluginSeed mBase;
    u32 mType;
    u32 mShadowCast;
    f32 mShadowLevel;
    f32 mModulation;
    f32 mRadius;
    f32 mFallOffStart;
    u32 mLSGlobal;
    u32 mLSPeople;
    u32 mLSCreature;
    u32 mLSProp;
    f32 mOffsetH;
    f32 mOffsetV;
    u32 mRimAsKey;
    u32 mColour;
    f32 mIntensity;
    u32 mLocalLight;
};
void HybridPluginSeedLight_Init(HybridPluginSeed* seed);

struct cPluginSeedLightModulator
{
    HybridPluginSeed mBase;
    ResourceIdentifier mTexture;
    f32 mMin;
    f32 mMax;
};
void HybridPluginSeedLightModulator_Init(HybridPluginSeed* seed);

struct cPluginSeedFogMap
{
    HybridPluginSeed mBase;
    const char* mTexture;
    u32 mColour;
    u32 mProjectionType;
    f32 mZnear;
    f32 mZfar;
    f32 mYbottom;
    f32 mYtop;
    f32 mRadius;
    f32 mFalloffStart;
};
void HybridPluginSeedFogMap_Init(HybridPluginSeed* seed);

struct cPluginSeedBloom
{
    HybridPluginSeed mBase;
    u32 mActive;
    u32 mColour0;
    u32 mActive0;
    u32 mColour1;
    u32 mActive1;
    u32 mColour2;
    u32 mActive2;
    u32 mColour3;
    u32 mActive3;
};
void HybridPluginSeedBloom_Init(HybridPluginSeed* seed);

struct cPluginSeedBloomRay
{
    HybridPluginSeed mBase;
    u32 mActive;
    u32 mColour0;
    u32 mColour1;
    f32 mScale0;
    f32 mScale1;
    u32 mLayerCount;
    f32 mRadius0;
    f32 mRadius1;
};
void HybridPluginSeedBloomRay_Init(HybridPluginSeed* seed);

class cPluginLight final : public HybridPluginStandIn<cPluginSeedLight, false>
{
public:
    static constexpr u32 kEnum = 43;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class cPluginLightModulator final : public HybridPluginStandIn<cPluginSeedLightModulator, true>
{
public:
    static constexpr u32 kEnum = 44;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class cPluginFogMap final : public HybridPluginStandIn<cPluginSeedFogMap, false>
{
public:
    static constexpr u32 kEnum = 67;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class cPluginBloom final : public HybridPluginStandIn<cPluginSeedBloom, true>
{
public:
    static constexpr u32 kEnum = 54;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class cPluginBloomRay final : public HybridPluginStandIn<cPluginSeedBloomRay, true>
{
public:
    static constexpr u32 kEnum = 56;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class cHybridLight final : public HybridStandIn<HybridSeed>
{
public:
    static u32 mBaseID;
    cPluginLight mLight;
};

class cHybridLightModulator final : public HybridStandIn<HybridSeed>
{
public:
    static u32 mBaseID;
    cPluginLightModulator mLightModulator;
};

class cHybridFogMap final : public HybridStandIn<HybridSeed>
{
public:
    static u32 mBaseID;
    cPluginFogMap mFogMap;
};

class cHybridBloom final : public HybridStandIn<HybridSeed>
{
public:
    static u32 mBaseID;
    cPluginBloom mBloom;
};

class cHybridBloomRay final : public HybridStandIn<HybridSeed>
{
public:
    static u32 mBaseID;
    cPluginBloomRay mBloomRay;
};
