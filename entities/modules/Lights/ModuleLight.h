// The light module (kind KINDOF_LIGHT): one light of the render framework's
// world light table for its entity, made when the entity enters the world,
// kept at the entity's position every frame and destroyed when the entity
// leaves.
//
// The blueprint picks the light's kind (ambient, directional, point, rim; an
// emissive light is made but left as the table makes it; any other value makes
// a light of no kind), its colour (Colour's bytes scaled by Intensity), light
// sets, mix group, shadow and modulation settings and whether it lights only
// the visibility cells around it. A full light table leaves the module without
// a light. Blueprint numbers that are not finite light with their defaults; a
// mix group past 3 is the effects group and a local-light value past 2 lights
// the cells at the position. Main thread only.
#pragma once

#include <span>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "registration/RegistrationTables.h"

namespace Entities
{

namespace LightType
{
enum LightType : s32
{
    AMBIENT = 0,
    DIRECTIONAL = 1,
    EMISSIVE = 2,
    POINT = 3,
    RIM = 4,
};
} // namespace LightType

namespace LocalMaskType
{
enum LocalMaskType : s32
{
    OFF = 0,
    ON = 1,
    ON_WITH_RADIUS = 2,
};
} // namespace LocalMaskType

namespace LightMixGroup
{
enum LightMixGroup : s32
{
    LIGHTMIXGROUP_KEY = 0,
    LIGHTMIXGROUP_FILL = 1,
    LIGHTMIXGROUP_LOW = 2,
    LIGHTMIXGROUP_FX = 3,
};
} // namespace LightMixGroup

class BlueprintModuleLight final : public BlueprintModuleBase
{
public:
    BlueprintModuleLight() { SetKindOf(KindOf::KINDOF_LIGHT); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_Type = LightType::AMBIENT;
    bool m_ShadowCast = false;
    f32 m_ShadowLevel = 0.5f;
    f32 m_Modulation = 0.0f;
    f32 m_Radius = 100.0f;
    f32 m_FallOffStart = 0.0f; // per cent of the radius
    bool m_LSGlobal = true;
    bool m_LSPeople = false;
    bool m_LSCreature = false;
    bool m_LSProp = false;
    f32 m_OffsetH = 45.0f;
    f32 m_OffsetV = 45.0f;
    bool m_RimAsKey = false;
    u32 m_Colour = 0xFFFFFFFFu; // lowest byte red, then green, blue, alpha
    f32 m_Intensity = 1.0f;
    s32 m_LocalLight = LocalMaskType::ON;
    LightMixGroup::LightMixGroup m_MixGroup = LightMixGroup::LIGHTMIXGROUP_FX;
};

class ModuleLight final : public ModuleBase
{
public:
    static constexpr u32 kNoLight = 0xFFFFFFFFu;

    ModuleLight(BlueprintModuleBase* blueprint, Entity& entity);
    // A light still held (its entity never left the world) goes with it.
    ~ModuleLight() override;

    bool HandleMessage(const Message&, u32) override { return false; }
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    // Keeps the light at the entity; an ambient light then sleeps.
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override {}
    void OnAddToWorld() override;
    void OnRemoveFromWorld(Entity* entity, bool destroy) override;
    // The Get table of its blueprint values; nothing is settable.
    bool GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                              s32& kilnishParam) override;

    // Colour's four bytes, each scaled by 127.5 x Intensity / 255, truncated
    // and kept to 8 bits, packed lowest byte first.
    [[nodiscard]] u32 GetRGBA() const;
    [[nodiscard]] u32 GetLightHandle() const { return m_LightHandle; }
    [[nodiscard]] u32 GetLightSet() const { return m_LightSet; }

private:
    [[nodiscard]] const BlueprintModuleLight& Data() const
    {
        return *static_cast<const BlueprintModuleLight*>(m_pBlueprint);
    }
    void DestroyLight();

    u32 m_LightSet = 0;
    u32 m_LightHandle = kNoLight;
};

// The light's module type, as a row for the start-up registration.
std::span<const Registration::ModuleTypeRow> LightModuleTypes();

} // namespace Entities
