/*
 * Turns a light blueprint into an entry of the shared world light table and looks after that entry
 * while its entity is in the world. The constructor fixes the light sets, OnAddToWorld creates and
 * configures the entry, Update moves it, and OnRemoveFromWorld or the destructor gives it back
 * through DestroyLight. The link between these steps is m_LightHandle, which is kNoLight whenever
 * the module holds nothing. The table is looked up again by handle on later use, so no light
 * pointer is kept between calls.
 */
#include "entities/modules/Lights/ModuleLight.h"

#include <cmath>

#include "entities/Entity.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/math/Colour8.h"
#include "renderframework/Lights.h"
#include "renderframework/Visibility/VisibilityModule.h"

namespace Entities
{

namespace
{

using B = BlueprintModuleLight;

// The rows stand in the same order as the attribute ids 0 to 16 that GetKilnishModuleData answers,
// so a new attribute is easiest to follow when it is added at the same place in both.
KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsLight[] = {
    KILNOR_BASE_ROWS(B),
    KILNOR_ROW(B, "Type", m_Type, "S32"),
    KILNOR_ROW(B, "ShadowCast", m_ShadowCast, "bool"),
    KILNOR_ROW(B, "ShadowLevel", m_ShadowLevel, "FP32"),
    KILNOR_ROW(B, "Modulation", m_Modulation, "FP32"),
    KILNOR_ROW(B, "Radius", m_Radius, "FP32"),
    KILNOR_ROW(B, "FallOffStart", m_FallOffStart, "FP32"),
    KILNOR_ROW(B, "LSGlobal", m_LSGlobal, "bool"),
    KILNOR_ROW(B, "LSPeople", m_LSPeople, "bool"),
    KILNOR_ROW(B, "LSCreature", m_LSCreature, "bool"),
    KILNOR_ROW(B, "LSProp", m_LSProp, "bool"),
    KILNOR_ROW(B, "OffsetH", m_OffsetH, "FP32"),
    KILNOR_ROW(B, "OffsetV", m_OffsetV, "FP32"),
    KILNOR_ROW(B, "RimAsKey", m_RimAsKey, "bool"),
    KILNOR_ROW(B, "Colour", m_Colour, "U32"),
    KILNOR_ROW(B, "Intensity", m_Intensity, "FP32"),
    KILNOR_ROW(B, "LocalLight", m_LocalLight, "S32"),
    KILNOR_ROW(B, "MixGroup", m_MixGroup, "LightMixGroup::LightMixGroup"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoLight;

const Registration::ModuleTypeRow kLightTypes[] = {
    KILNOR_TYPE_ROW(2, 4, BlueprintModuleLight, s_InfoLight, s_VarsLight),
};

// The low 8 bits of the value truncated to an integer; 0 for a value that is
// not a number or too large for one (a damaged intensity).
u8 TruncatedByte(f32 value)
{
    // The test is negated so that NaN, which fails every comparison, also returns 0. The limit
    // lies just under 2^63 (about 9.22e18), beyond which the cast to s64 would be undefined.
    if (!(std::fabs(value) < 9.0e18f))
        return 0;
    // Going through s64 keeps the low bits of values above 255 or below 0: 382.5 becomes 382 and
    // gives 126, and -1.0 gives 255.
    return static_cast<u8>(static_cast<s64>(value) & 0xFF);
}

// A blueprint number, or the attribute's default when it is not finite.
f32 FiniteOr(f32 value, f32 fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// The blueprint's local-mask kind; values past ON_WITH_RADIUS light the
// cells at the position, as ON does.
cLight::LocalMaskType LocalMaskOf(s32 localLight)
{
    // LocalMaskType and cLight::LocalMaskType are separate enums, so the value is mapped by name
    // and not cast. Negative values take the default branch too.
    switch (localLight)
    {
    case LocalMaskType::OFF:
        return cLight::LOCALMASK_OFF;
    case LocalMaskType::ON_WITH_RADIUS:
        return cLight::LOCALMASK_WITH_RADIUS;
    default:
        return cLight::LOCALMASK_ON;
    }
}

} // namespace

std::span<const Registration::ModuleTypeRow> LightModuleTypes()
{
    // The span points into a static array and stays valid for the whole run.
    return kLightTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleLight, ModuleLight)

ModuleLight::ModuleLight(BlueprintModuleBase* blueprint, Entity& entity) : ModuleBase(blueprint, entity)
{
    // Data() can be used here because the ModuleBase constructor has already run with the
    // blueprint.
    const BlueprintModuleLight& b = Data();
    // The four flags combine freely, and with none set the mask is 0. It is worked out once, and
    // OnAddToWorld copies it to every light this module makes.
    m_LightSet =
        (b.m_LSGlobal ? cLight::LIGHTSET_GLOBAL : 0u) | (b.m_LSPeople ? cLight::LIGHTSET_PEOPLE : 0u) |
        (b.m_LSCreature ? cLight::LIGHTSET_CREATURE : 0u) | (b.m_LSProp ? cLight::LIGHTSET_PROP : 0u);
}

ModuleLight::~ModuleLight()
{
    DestroyLight();
}

void ModuleLight::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

// With Colour 0xFFFFFFFF and Intensity 1, each byte is 255 / 255 x 127.5 = 127.5, truncated to
// 127, so the result is 0x7F7F7F7F. Intensity 2 gives 255 per byte, and above that the bytes wrap
// instead of clamping. Alpha is scaled like the other channels.
u32 ModuleLight::GetRGBA() const
{
    const BlueprintModuleLight& b = Data();
    u32 packed = 0;
    for (u32 channel = 0; channel < 4; ++channel)
    {
        const f32 byte = static_cast<f32>((b.m_Colour >> (8 * channel)) & 0xFFu);
        packed |= static_cast<u32>(TruncatedByte(byte / 255.0f * 127.5f * b.m_Intensity)) << (8 * channel);
    }
    return packed;
}

void ModuleLight::OnAddToWorld()
{
    cLights* lights = cLights::GetSingleton();
    if (lights == nullptr)
        return;
    // A second add without a removal keeps one light.
    DestroyLight();
    const BlueprintModuleLight& b = Data();
    // Damaged numbers of the blueprint fall back to their defaults.
    static const BlueprintModuleLight defaults;
    // A radius of infinity or NaN becomes 100, a modulation 0 and a shadow level 0.5. The cleaned
    // copies must be used from here on, since b still holds the raw numbers.
    const f32 radius = FiniteOr(b.m_Radius, defaults.m_Radius);
    const f32 modulation = FiniteOr(b.m_Modulation, defaults.m_Modulation);
    const f32 shadowLevel = FiniteOr(b.m_ShadowLevel, defaults.m_ShadowLevel);
    const cVector position = m_Entity.GetPosition();
    // The result of SafeNormalise is ignored, so direction starts as a defined zero vector.
    cVector direction(0.0f, 0.0f, 0.0f);
    (void)SafeNormalise(m_Entity.GetDirection(), direction);
    cColour8 rgba;
    rgba.m_RGBA = GetRGBA();
    // 128 stands for full strength: a byte of 127 gives about 0.99 and 255 about 1.99, so an
    // intensity above 1 can push a channel past 1. The packed alpha is not used here.
    cVector colour(static_cast<f32>(rgba.GetR()) / 128.0f, static_cast<f32>(rgba.GetG()) / 128.0f,
                   static_cast<f32>(rgba.GetB()) / 128.0f, 0.0f);

    cLightSettings& table = lights->world_lights;
    m_LightHandle = table.CreateLight();
    cLight* light = table.GetLight(m_LightHandle);
    // The handle is reset when no light came back, so that OnRemoveFromWorld and DestroyLight
    // later see that there is nothing to release.
    if (light == nullptr)
    {
        m_LightHandle = kNoLight;
        return;
    }
    // Modulation is tested after its fallback: a NaN has become 0 by now and does not set the
    // modulated flag.
    const u32 flags =
        (b.m_ShadowCast ? cLight::kFlagShadow : 0u) | (modulation != 0.0f ? cLight::kFlagModulated : 0u);
    Visibility::CellMask cells;
    if (b.m_LocalLight != LocalMaskType::OFF && Visibility::VisibilityModule::IsLevelLoaded())
    {
        // The fourth component of the vector carries the sphere's radius. ON asks for radius 0,
        // which is the position alone, while ON_WITH_RADIUS uses the light's own radius.
        const f32 sphere = b.m_LocalLight == LocalMaskType::ON_WITH_RADIUS ? radius : 0.0f;
        cells = Visibility::VisibilityModule::CellMaskFromSphere(
            cVector(position.x, position.y, position.z, sphere));
    }
    light->lightset = m_LightSet;
    // The range is checked before the cast, so a stray blueprint number never reaches the light as
    // an enum value.
    light->mix_group =
        b.m_MixGroup >= LightMixGroup::LIGHTMIXGROUP_KEY && b.m_MixGroup <= LightMixGroup::LIGHTMIXGROUP_FX
            ? static_cast<cLight::MixGroup>(b.m_MixGroup)
            : cLight::MIXGROUP_FX;
    // FallOffStart is a percentage: 25 with a radius of 200 starts the falloff at about 50 units.
    const f32 falloffStart = 0.01f * FiniteOr(b.m_FallOffStart, defaults.m_FallOffStart) * radius;
    // The settings every configured kind but the ambient one takes after its
    // setter.
    const auto finish = [&]
    {
        light->modulation = modulation;
        light->shadow_level = shadowLevel;
        light->localmask_type = LocalMaskOf(b.m_LocalLight);
        light->localmask = cells;
    };
    switch (b.m_Type)
    {
    case LightType::AMBIENT:
        // The ambient setter takes no flags, so they are written to the light directly below. The
        // shadow level is not set for this kind.
        colour.w = 1.0f;
        table.SetAmbientLight(m_LightHandle, colour);
        light->modulation = modulation;
        light->flags = flags;
        light->localmask_type = LocalMaskOf(b.m_LocalLight);
        light->localmask = cells;
        break;
    case LightType::DIRECTIONAL:
        table.SetDirectionalLight(m_LightHandle, colour, -direction, flags);
        finish();
        // The directional setter takes neither position nor size, so these are filled in by hand;
        // the point setter receives them as arguments.
        light->position = position;
        light->size = radius;
        light->falloff_start = falloffStart;
        break;
    case LightType::POINT:
        table.SetPointLight(m_LightHandle, colour, position, radius, falloffStart, flags);
        finish();
        break;
    case LightType::RIM:
        // Only a rim light with RimAsKey set follows the entity's facing; otherwise a zero
        // direction is passed and the two offsets go along in both cases.
        table.SetRimLight(m_LightHandle, colour, b.m_RimAsKey ? -direction : cVector(0.0f, 0.0f, 0.0f),
                          FiniteOr(b.m_OffsetH, defaults.m_OffsetH),
                          FiniteOr(b.m_OffsetV, defaults.m_OffsetV), flags);
        finish();
        break;
    case LightType::EMISSIVE:
        // The light sets and mix group written above still apply to an emissive light, but colour,
        // flags and mask are not passed on.
        break;
    default:
        table.SetLightType(m_LightHandle, cLight::eNONE);
        break;
    }
    cLights::SetChanged(true);
}

s32 ModuleLight::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    // Both lookups are tested every frame, because the module may be updated while it holds no
    // light.
    if (cLights* lights = cLights::GetSingleton())
    {
        if (cLight* light = lights->world_lights.GetLight(m_LightHandle))
            light->position = m_Entity.GetPosition();
    }
    return Data().m_Type == LightType::AMBIENT ? -1 : 0;
}

void ModuleLight::OnRemoveFromWorld(Entity*, bool)
{
    // The change flag is raised only if a light was really held.
    if (m_LightHandle == kNoLight)
        return;
    DestroyLight();
    cLights::SetChanged(true);
}

void ModuleLight::DestroyLight()
{
    if (m_LightHandle == kNoLight)
        return;
    if (cLights* lights = cLights::GetSingleton())
        lights->world_lights.DestroyLight(m_LightHandle);
    // The handle is cleared even when the light table no longer exists, which makes a second call
    // do nothing.
    m_LightHandle = kNoLight;
}

bool ModuleLight::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                       s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLightGet");
    // Requests for another table go to the base class. An unknown id within this table returns
    // false and leaves kilnishParam untouched.
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const BlueprintModuleLight& b = Data();
    const auto flag = [](bool value) { return value ? 1 : 0; };
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = b.m_Type;
        return true;
    case 1:
        kilnishParam = flag(b.m_ShadowCast);
        return true;
    case 2:
        // Floats pass through FloatBits because the output is an s32. The raw blueprint value is
        // reported, without the fallback that the light itself gets.
        kilnishParam = FloatBits(b.m_ShadowLevel);
        return true;
    case 3:
        kilnishParam = FloatBits(b.m_Modulation);
        return true;
    case 4:
        kilnishParam = FloatBits(b.m_Radius);
        return true;
    case 5:
        kilnishParam = FloatBits(b.m_FallOffStart);
        return true;
    case 6:
        kilnishParam = flag(b.m_LSGlobal);
        return true;
    case 7:
        kilnishParam = flag(b.m_LSPeople);
        return true;
    case 8:
        kilnishParam = flag(b.m_LSCreature);
        return true;
    case 9:
        kilnishParam = flag(b.m_LSProp);
        return true;
    case 10:
        kilnishParam = FloatBits(b.m_OffsetH);
        return true;
    case 11:
        kilnishParam = FloatBits(b.m_OffsetV);
        return true;
    case 12:
        kilnishParam = flag(b.m_RimAsKey);
        return true;
    case 13:
        // The cast keeps the bit pattern, so the default colour 0xFFFFFFFF reads as -1.
        kilnishParam = static_cast<s32>(b.m_Colour);
        return true;
    case 14:
        kilnishParam = FloatBits(b.m_Intensity);
        return true;
    case 15:
        kilnishParam = b.m_LocalLight;
        return true;
    case 16:
        kilnishParam = b.m_MixGroup;
        return true;
    default:
        return false;
    }
}

} // namespace Entities
