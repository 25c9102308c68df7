// The light, light-modulator, fog-map and bloom plugins and their hybrids.
//
// A light plugin takes one light of the render framework's world light table
// at Init (none when the 128 are in use: the plugin then does nothing) and
// sets it up from its seed and its owner's placement at that moment; it has no
// step, so the light stays where it was placed. Its kind numbers are its own:
// 1 ambient, 2 directional, 3 point, 4 rim, anything else switches the light
// off and keeps its table entry. Its colour is the seed colour times 127.5 x
// intensity, packed into 8-bit channels (held to 0-255) and handed to the
// light as byte / 128.
//
// A light-modulator plugin asks for its map (an asset of type
// "LightModulationMap": an uncompressed 32-bit TGA image) and, while it is
// loaded, owns one light modulator over it that follows the owner every step.
// A map that is not such an image, or whose pixels do not fit the asset,
// makes no modulator.
//
// A fog-map plugin owns one fog map from Init to DeInit (none when the eight
// are in use), placed at the owner's translation at Init. The bloom plugins
// only carry their settings. Main thread only.
#pragma once

#include <span>

#include "hybrids/Hybrid.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/Lights.h"
#include "streaming/PloskAssetClient.h"
#include "streaming/PloskAssetHandler.h"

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

// Where a light-modulation map's pixels lie: width x height texels of 4 bytes
// from `pixels` bytes into the image, row 0 at `start`, rows `pitch` bytes
// apart (negative for an image stored bottom-up, whose row 0 is its last).
struct LightModulationMapLayout
{
    s32 width = 0;
    s32 height = 0;
    s32 pitch = 0;
    u32 pixels = 0;
    u32 start = 0;
};

// Null when the image is an uncompressed 32-bit TGA (identifier length 0, no
// colour map, image type 2, 32 bits a pixel) whose pixels lie inside its bytes
// (layout filled in); else why not.
const char* CheckLightModulationMap(std::span<const u8> image, LightModulationMapLayout& layout);

// The handler of "LightModulationMap" assets: it refuses an image that fails
// CheckLightModulationMap (with a trace line), so that no modulator is made
// over it; the maps are read where they lie.
class LightModulationMapHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void*, u32, const cPloskFileIdentifier*) override { return true; }
};
extern LightModulationMapHandler gLightModulationMapHandler;
void LightModulationMapHandlerAdd();
void LightModulationMapHandlerRemove();

class cPluginLight final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 43;
    static u32 mBaseID;

    enum Kind : u32
    {
        kAmbient = 1,
        kDirectional = 2,
        kPoint = 3,
        kRim = 4,
    };

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    // Stores the value (codes as the seed's attributes), then takes the owner's
    // placement again and updates the light, whatever the code.
    void Tweak(u32 attribute, const void* value) override;
    // Hands the plugin's settings to its light; nothing without one.
    void SettingsUpdate();

    cVector mColour{0.0f, 0.0f, 0.0f, 0.0f};
    cVector mPosition{0.0f, 0.0f, 0.0f, 0.0f};
    cVector mDirection{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mIntensity = 0.0f;
    f32 mRadius = 0.0f;
    f32 mFallOffStart = 0.0f; // percent of the radius
    f32 mModulation = 0.0f;
    f32 mShadowLevel = 0.0f;
    f32 mHorizOffset = 0.0f;
    f32 mVertOffset = 0.0f;
    u32 mLightFlags = 0; // not used
    u32 mRGBA = 0;
    u32 mType = 0;
    u32 mLightSet = 0;
    u32 mLightHandle = cLight::kNone;
    u32 mShadowCast = 0;
    u32 mRimAsKey = 0;
    u32 mLocalLight = cLight::LOCALMASK_OFF;

private:
    void TakePlacement();
    void PackColour();
};

class cPluginLightModulatorClient final : public cPloskAssetClient
{
public:
    bool OnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnUnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    // The map's copy in use went and another copy stays: a modulator over it.
    bool OnRelocate(void* data, u32 size, const cPloskFileIdentifier* file) override;

    cLightModulator* mpModulator = nullptr;
};

class cPluginLightModulator final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 44;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    // Codes 1 and 2 set the minimum and maximum (kept, not applied).
    void Tweak(u32 attribute, const void* value) override;
    // The modulator, when there is one, follows the owner.
    void SimUpdate(const cTime& time) override;

    cPluginLightModulatorClient mModClient;
    f32 mMin = 0.0f;
    f32 mMax = 0.0f;
};

class cPluginFogMap final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 67;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    // Codes as the seed's attributes (0 the texture name itself); nothing
    // without a fog map.
    void Tweak(u32 attribute, const void* value) override;

    FogMapInstance* mpFogMapInstance = nullptr;
};

// The bloom plugins carry their settings and do nothing.
class cPluginBloom final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 54;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
};

class cPluginBloomRay final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 56;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
};

class cHybridLight final : public Hybrid
{
public:
    static u32 mBaseID;
    cPluginLight mLight;
};

class cHybridLightModulator final : public Hybrid
{
public:
    static u32 mBaseID;
    cPluginLightModulator mLightModulator;
};

class cHybridFogMap final : public Hybrid
{
public:
    static u32 mBaseID;
    cPluginFogMap mFogMap;
};

class cHybridBloom final : public Hybrid
{
public:
    static u32 mBaseID;
    cPluginBloom mBloom;
};

class cHybridBloomRay final : public Hybrid
{
public:
    static u32 mBaseID;
    cPluginBloomRay mBloomRay;
};
