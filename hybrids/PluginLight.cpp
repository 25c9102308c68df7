/*
 * Connects placed objects to the renderer's lights, light modulators and fog maps. The light
 * plugin keeps its own copy of every setting and pushes the whole set to the renderer's light
 * after Init and after each Tweak, while the fog-map plugin forwards each change directly and
 * keeps only the instance pointer. A modulator exists only while its map asset is loaded: the
 * asset client checks the TGA image, makes the modulator over the pixels where they lie, and drops
 * it on unload or relocation. Changes to lights and the making or dropping of modulators are
 * announced through cLights::SetChanged.
 */
#include "hybrids/PluginLight.h"

#include "foundation/core/ByteReader.h"
#include "foundation/core/Trace.h"
#include "foundation/math/Colour8.h"
#include "hybrids/detail/TweakValue.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

using HybridDetail::TweakFloat;
using HybridDetail::TweakWord;

namespace
{

constexpr f32 kByteScale = 1.0f / 255.0f;
// Twice the ordinary scale, so fog channels run from 0 to 2: a byte of 255 gives 2.0 and 128 gives
// about 1.
constexpr f32 kFogColourScale = 2.0f / 255.0f;
constexpr f32 kPercent = 0.01f;

cLightSettings& WorldLights()
{
    return cLights::GetSingleton()->world_lights;
}

cFogMapRender* FogMaps()
{
    return cFogMapRender::GetSingleton();
}

// The TGA header: 18 bytes before the pixels.
constexpr u32 kTgaHeaderSize = 18;
// Image type 2 is uncompressed true colour; the run-length coded kind has another number and is
// refused.
constexpr u8 kTgaTrueColour = 2;
// Bit 5 of the descriptor byte: set when the first stored row is the top one.
constexpr u8 kTgaTopDown = 0x20;

} // namespace

// ---- light-modulation maps -------------------------------------------------------------

const char* CheckLightModulationMap(std::span<const u8> image, LightModulationMapLayout& layout)
{
    // Fields are read in file order, so the reads cannot be rearranged. Their success is tested
    // once, by ok() after the last one, and no field is used before that.
    Bytes::ByteReader header(image);
    const u8 idLength = header.u8v();
    const u8 colourMapType = header.u8v();
    const u8 imageType = header.u8v();
    (void)header.skip(9);
    // The width lies at byte 12: three bytes have been read and nine skipped, which hold the
    // colour-map details and the image origin.
    const u16 width = header.le16();
    const u16 height = header.le16();
    const u8 bitsPerPixel = header.u8v();
    const u8 descriptor = header.u8v();
    if (!header.ok())
        return "is shorter than a TGA header";
    // With no id field and no colour map the pixels begin straight after the header, which is what
    // lets kTgaHeaderSize serve as their offset.
    if (idLength != 0 || colourMapType != 0 || imageType != kTgaTrueColour || bitsPerPixel != 32)
        return "is not an uncompressed 32-bit TGA image";
    if (width == 0 || height == 0)
        return "has no pixels";
    // Widened before multiplying so the product is not formed in int. A row of the greatest width,
    // 65535 pixels, takes 262140 bytes, which still fits the signed pitch.
    const std::size_t rowBytes = std::size_t{width} * 4u;
    // A 4 by 3 image needs 18 + 16 * 3 = 66 bytes. Bytes beyond the pixels, such as a TGA footer,
    // do not matter.
    if (!Bytes::InRange(image.size(), kTgaHeaderSize, rowBytes * height))
        return "holds fewer pixels than its size";
    // The layout is written only once all checks have passed; a refused image leaves the caller's
    // layout as it was.
    layout.width = width;
    layout.height = height;
    layout.pixels = kTgaHeaderSize;
    if ((descriptor & kTgaTopDown) != 0)
    {
        layout.pitch = static_cast<s32>(rowBytes);
        layout.start = kTgaHeaderSize;
    }
    else
    {
        // Stored bottom-up: row 0 is the last one.
        layout.pitch = -static_cast<s32>(rowBytes);
        // For a 4 by 3 image, row 0 starts at 18 + 16 * 2 = 50 and the pitch is -16, so the rows
        // lie at 50, 34 and 18. The height is at least 1 here, so the subtraction cannot wrap.
        layout.start = kTgaHeaderSize + static_cast<u32>(rowBytes * (height - 1u));
    }
    return nullptr;
}

namespace
{
void ReportRefusedMap(const cPloskFileIdentifier* file, const char* reason)
{
    // Returns before asking for the file name, so a refusal costs next to nothing when tracing is
    // off.
    if (!Trace::Enabled(Trace::kHybrids))
        return;
    const char* name = file != nullptr ? file->GetpShortFileName() : nullptr;
    Trace::Line(Trace::kHybrids, "light-modulation map \"%s\" %s; no modulator is made over it",
                name != nullptr ? name : "", reason);
}
} // namespace

LightModulationMapHandler gLightModulationMapHandler;

bool LightModulationMapHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    // Needed only to call the check; the handler just accepts or refuses the image, and the client
    // works the layout out again in OnLoad.
    LightModulationMapLayout layout;
    const char* reason = data == nullptr
                             ? "has no data"
                             : CheckLightModulationMap({static_cast<const u8*>(data), size}, layout);
    if (reason != nullptr)
        ReportRefusedMap(file, reason);
    return reason == nullptr;
}

void LightModulationMapHandlerAdd()
{
    gPloskAssetManager.AssetHandlerAdd(&gLightModulationMapHandler, "LightModulationMap");
}

void LightModulationMapHandlerRemove()
{
    gPloskAssetManager.AssetHandlerRemove(&gLightModulationMapHandler);
}

// ---- the light plugin ------------------------------------------------------------------

void cPluginLight::Init(HybridPluginSeed* seed)
{
    const auto& s = *reinterpret_cast<const cPluginSeedLight*>(seed);
    // The colour is kept unpacked at 0 to 1 per byte, apart from the intensity, so that either can
    // be tweaked later without losing precision in the other.
    mColour = HybridColour_To_cVector(s.mColour, kByteScale);
    TakePlacement();
    mType = s.mType;
    mShadowCast = s.mShadowCast;
    mShadowLevel = s.mShadowLevel;
    mModulation = s.mModulation;
    mRadius = s.mRadius;
    mFallOffStart = s.mFallOffStart;
    mHorizOffset = s.mOffsetH;
    mVertOffset = s.mOffsetV;
    mRimAsKey = s.mRimAsKey;
    mIntensity = s.mIntensity;
    mLocalLight = s.mLocalLight;
    // Four separate seed words become one bit mask; several may be set together, and none gives 0.
    mLightSet = (s.mLSGlobal != 0 ? cLight::LIGHTSET_GLOBAL : 0u) |
                (s.mLSPeople != 0 ? cLight::LIGHTSET_PEOPLE : 0u) |
                (s.mLSCreature != 0 ? cLight::LIGHTSET_CREATURE : 0u) |
                (s.mLSProp != 0 ? cLight::LIGHTSET_PROP : 0u);
    // The packed colour and the light's handle must both be ready before SettingsUpdate, which
    // reads the one and looks the light up by the other.
    PackColour();
    mLightHandle = WorldLights().CreateLight();
    SettingsUpdate();
}

void cPluginLight::TakePlacement()
{
    // Copies, not references: they hold the owner's placement as of the last Init or Tweak. An
    // owner whose z axis has no length gives a zero direction instead of a division by zero.
    mPosition = mpHybrid->mPosition.wa;
    mDirection = mpHybrid->mPosition.za.NormalisedOrZero();
}

void cPluginLight::PackColour()
{
    cColour8 packed;
    // Full colour at intensity 1 becomes 127.5, about half the byte range, which leaves headroom
    // for brighter lights. SettingsUpdate divides by 128, so intensity 1 comes back as roughly 1
    // and intensity 2 (255) as about 1.99, the most a byte can carry.
    const f32 k = 127.5f * mIntensity;
    packed.SetRGBA(cVector(mColour.x * k, mColour.y * k, mColour.z * k, mColour.w * k));
    mRGBA = packed.m_RGBA;
}

void cPluginLight::SettingsUpdate()
{
    cLightSettings& lights = WorldLights();
    // Looked up afresh on each call, since only the handle is stored. With no light behind the
    // handle nothing is changed or announced.
    cLight* light = lights.GetLight(mLightHandle);
    if (light == nullptr)
        return;
    // Takes the packed word apart from its lowest byte upwards.
    const cColour8 rgba{static_cast<u8>(mRGBA), static_cast<u8>(mRGBA >> 8), static_cast<u8>(mRGBA >> 16),
                        static_cast<u8>(mRGBA >> 24)};
    constexpr f32 kChannel = 1.0f / 128.0f;
    const cVector colour(rgba.GetR() * kChannel, rgba.GetG() * kChannel, rgba.GetB() * kChannel, 0.0f);
    light->lightset = mLightSet;
    const u32 flags =
        (mShadowCast != 0 ? cLight::kFlagShadow : 0u) | (mModulation != 0.0f ? cLight::kFlagModulated : 0u);

    // Stays empty when the local mask is off or no level is loaded, since the cells come from the
    // loaded level.
    Visibility::CellMask mask{};
    if (mLocalLight != cLight::LOCALMASK_OFF && Visibility::VisibilityModule::IsLevelLoaded())
    {
        // Only the with-radius kind reaches out by the light's radius; the other local kinds test
        // a sphere of radius 0, which is just the light's position.
        const f32 radius = mLocalLight == cLight::LOCALMASK_WITH_RADIUS ? mRadius : 0.0f;
        mask = Visibility::VisibilityModule::CellMaskFromSphere(
            cVector(mPosition.x, mPosition.y, mPosition.z, radius));
    }

    // The start is stored as a percentage of the radius and handed over as a distance: 50 with a
    // radius of 10 gives 5.
    const f32 falloffStart = kPercent * mFallOffStart * mRadius;
    switch (mType)
    {
    case kAmbient:
        lights.SetAmbientLight(mLightHandle, cVector(colour.x, colour.y, colour.z, 1.0f));
        // Set by hand because SetAmbientLight takes no flags, unlike the other setters.
        light->flags = flags;
        break;
    case kDirectional:
        // The owner's forward axis is the way the light shines; it is negated, so the setter
        // receives the direction back towards the source.
        lights.SetDirectionalLight(mLightHandle, colour, -mDirection, flags);
        light->shadow_level = mShadowLevel;
        // This setter takes neither position nor radius, so they are filled in directly.
        light->position = mPosition;
        light->size = mRadius;
        light->falloff_start = falloffStart;
        break;
    case kPoint:
        lights.SetPointLight(mLightHandle, colour, mPosition, mRadius, falloffStart, flags);
        light->shadow_level = mShadowLevel;
        break;
    case kRim:
        // Only a rim light that acts as key gets a direction; otherwise a zero vector is passed.
        lights.SetRimLight(mLightHandle, colour,
                           mRimAsKey != 0 ? -mDirection : cVector(0.0f, 0.0f, 0.0f, 0.0f), mHorizOffset,
                           mVertOffset, flags);
        light->shadow_level = mShadowLevel;
        break;
    default:
        // An unknown type switches the light off but keeps its handle, so a later Tweak to a known
        // type brings it back.
        lights.SetLightType(mLightHandle, cLight::eNONE);
        break;
    }
    if (mType >= kAmbient && mType <= kRim)
    {
        light->modulation = mModulation;
        light->localmask_type = static_cast<cLight::LocalMaskType>(mLocalLight);
        light->localmask = mask;
    }
    // Must follow the writes above in every case, including the one that turns the light off.
    cLights::SetChanged(true);
}

void cPluginLight::Tweak(u32 attribute, const void* value)
{
    // Changes one set and keeps the others: code 7 with a non-zero word adds the people bit, and
    // with 0 removes only that bit.
    const auto bit = [&](u32 set)
    { mLightSet = TweakWord(value) != 0 ? (mLightSet | set) : (mLightSet & ~set); };
    switch (attribute)
    {
    case 0:
        mType = TweakWord(value);
        break;
    case 1:
        mShadowCast = TweakWord(value);
        break;
    case 2:
        mShadowLevel = TweakFloat(value);
        break;
    case 3:
        mModulation = TweakFloat(value);
        break;
    case 4:
        mRadius = TweakFloat(value);
        break;
    case 5:
        mFallOffStart = TweakFloat(value);
        break;
    case 6:
        bit(cLight::LIGHTSET_GLOBAL);
        break;
    case 7:
        bit(cLight::LIGHTSET_PEOPLE);
        break;
    case 8:
        bit(cLight::LIGHTSET_CREATURE);
        break;
    case 9:
        bit(cLight::LIGHTSET_PROP);
        break;
    case 10:
        mHorizOffset = TweakFloat(value);
        break;
    case 11:
        mVertOffset = TweakFloat(value);
        break;
    case 12:
        mRimAsKey = TweakWord(value);
        break;
    case 13:
        mColour = HybridColour_To_cVector(TweakWord(value), kByteScale);
        break;
    case 14:
        mIntensity = TweakFloat(value);
        break;
    case 15:
        mLocalLight = TweakWord(value);
        break;
    default:
        break;
    }
    // Run for every code, even an unknown one, so a Tweak also picks up the owner's present
    // placement. The colour has to be packed before SettingsUpdate reads it.
    PackColour();
    TakePlacement();
    SettingsUpdate();
}

void cPluginLight::DeInit()
{
    if (WorldLights().GetLight(mLightHandle) == nullptr)
        return;
    WorldLights().DestroyLight(mLightHandle);
    // Forgetting the handle keeps a later Tweak or DeInit from reaching a light that may since
    // have been created under the same handle.
    mLightHandle = cLight::kNone;
    cLights::SetChanged(true);
}

// ---- the light-modulator plugin --------------------------------------------------------

bool cPluginLightModulatorClient::OnLoad(void* data, u32 size, const cPloskFileIdentifier* file)
{
    LightModulationMapLayout layout;
    // A null pointer gets length 0 whatever the size says, so the check refuses it as too short
    // for a header.
    const std::span<const u8> image(static_cast<const u8*>(data), data != nullptr ? size : 0u);
    if (const char* reason = CheckLightModulationMap(image, layout))
    {
        ReportRefusedMap(file, reason);
        // A refused map still reports true; the sign of refusal is that no modulator has been
        // made, which SimUpdate and OnUnLoad both test for.
        return true;
    }
    // The modulator reads the rows from the image as it lies; handed the
    // pixels, it finds row 0 (layout.start) from the pitch itself.
    mpModulator = cLights::GetSingleton()->CreateLightModulator(
        cVector(0.0f, 0.0f, 0.0f, 0.0f), cVector(1.0f, 0.0f, 0.0f, 0.0f), cVector(0.0f, 0.0f, 1.0f, 0.0f),
        layout.width, layout.height, layout.pitch, image.data() + layout.pixels,
        static_cast<u32>(image.size()) - layout.pixels);
    if (mpModulator != nullptr)
    {
        // Reached only when creation succeeded. The position and axes given above are placeholders
        // until SimUpdate supplies the owner's.
        mpModulator->SetRange(0.0f, 2.0f);
        cLights::SetChanged(true);
    }
    return true;
}

bool cPluginLightModulatorClient::OnUnLoad(void*, u32, const cPloskFileIdentifier*)
{
    // The modulator reads from the image itself, so it has to go before the image memory does.
    // Clearing the pointer makes a second unload harmless.
    if (mpModulator != nullptr)
    {
        cLights::GetSingleton()->DestroyLightModulator(mpModulator);
        mpModulator = nullptr;
        cLights::SetChanged(true);
    }
    return true;
}

bool cPluginLightModulatorClient::OnRelocate(void* data, u32 size, const cPloskFileIdentifier* file)
{
    (void)OnUnLoad(nullptr, 0, nullptr);
    // The old modulator still points at the former address, so it is dropped first and a new one
    // made over the moved image. If the image is refused there, none remains.
    return OnLoad(data, size, file);
}

void cPluginLightModulator::Init(HybridPluginSeed* seed)
{
    const auto& s = *reinterpret_cast<const cPluginSeedLightModulator*>(seed);
    mMin = s.mMin;
    mMax = s.mMax;
    // Cleared before the client is added, so that a modulator made by a load during the adding
    // would not be wiped.
    mModClient.mpModulator = nullptr;
    // A first word of 0 means no texture: no client is added, and the plugin then has no modulator
    // to move.
    if (s.mTexture.m_Data[0] != 0)
    {
        cPloskFileIdentifier id;
        id.SetFileName(s.mTexture.m_Data[0], "LightModulationMap");
        (void)gPloskAssetManager.AssetClientAdd(&mModClient, &id);
    }
}

void cPluginLightModulator::DeInit()
{
    // Unloads the client's map (its modulator goes) when it has one.
    gPloskAssetManager.AssetClientRemove(&mModClient);
}

void cPluginLightModulator::Tweak(u32 attribute, const void* value)
{
    if (attribute == 1)
        mMin = TweakFloat(value);
    else if (attribute == 2)
        mMax = TweakFloat(value);
}

void cPluginLightModulator::SimUpdate(const cTime&)
{
    // The map may load later or never, so each step checks. While there is a modulator it follows
    // the owner's position and its x and z axes.
    if (mModClient.mpModulator != nullptr)
        mModClient.mpModulator->SetPos(mpHybrid->mPosition.wa, mpHybrid->mPosition.xa,
                                       mpHybrid->mPosition.za);
}

// ---- the fog-map plugin ----------------------------------------------------------------

void cPluginFogMap::Init(HybridPluginSeed* seed)
{
    const auto& s = *reinterpret_cast<const cPluginSeedFogMap*>(seed);
    cFogMapRender* fogMaps = FogMaps();
    // Creation may yield nothing; the pointer then stays null, and Tweak and DeInit do nothing.
    mpFogMapInstance = fogMaps->CreateFogMap();
    if (mpFogMapInstance == nullptr)
        return;
    fogMaps->SetPosition(mpFogMapInstance, mpHybrid->mPosition.wa);
    fogMaps->SetRadius(mpFogMapInstance, s.mRadius);
    // Handed over as a fraction, without multiplying by the radius as the light does: 75 becomes
    // 0.75.
    fogMaps->SetFalloffStart(mpFogMapInstance, kPercent * s.mFalloffStart);
    fogMaps->SetTextureName(mpFogMapInstance, s.mTexture, 0);
    fogMaps->SetColour(mpFogMapInstance, HybridColour_To_cVector(s.mColour, kFogColourScale));
    fogMaps->SetProjectionType(mpFogMapInstance, static_cast<s32>(s.mProjectionType));
    fogMaps->SetNear(mpFogMapInstance, s.mZnear);
    fogMaps->SetFar(mpFogMapInstance, s.mZfar);
    fogMaps->SetBottom(mpFogMapInstance, s.mYbottom);
    fogMaps->SetTop(mpFogMapInstance, s.mYtop);
}

void cPluginFogMap::Tweak(u32 attribute, const void* value)
{
    if (mpFogMapInstance == nullptr)
        return;
    cFogMapRender* fogMaps = FogMaps();
    switch (attribute)
    {
    case 0:
        // For this code the value is itself the pointer to the texture's name; the other codes
        // read a number through it.
        fogMaps->SetTextureName(mpFogMapInstance, static_cast<const char*>(value), 0);
        break;
    case 1:
        fogMaps->SetColour(mpFogMapInstance, HybridColour_To_cVector(TweakWord(value), kFogColourScale));
        break;
    case 2:
        fogMaps->SetProjectionType(mpFogMapInstance, static_cast<s32>(TweakWord(value)));
        break;
    case 3:
        fogMaps->SetNear(mpFogMapInstance, TweakFloat(value));
        break;
    case 4:
        fogMaps->SetFar(mpFogMapInstance, TweakFloat(value));
        break;
    case 5:
        fogMaps->SetBottom(mpFogMapInstance, TweakFloat(value));
        break;
    case 6:
        fogMaps->SetTop(mpFogMapInstance, TweakFloat(value));
        break;
    case 7:
        fogMaps->SetRadius(mpFogMapInstance, TweakFloat(value));
        break;
    case 8:
        // The same percentage conversion as in Init, so seed and tweak values share one unit.
        fogMaps->SetFalloffStart(mpFogMapInstance, kPercent * TweakFloat(value));
        break;
    default:
        break;
    }
}

void cPluginFogMap::DeInit()
{
    if (mpFogMapInstance == nullptr)
        return;
    FogMaps()->DestroyFogMap(mpFogMapInstance);
    // Makes a repeated DeInit or a late Tweak return early instead of using the destroyed
    // instance.
    mpFogMapInstance = nullptr;
}
