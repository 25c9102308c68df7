// The bases every render module shares, and their blueprints.
//
// ModuleRenderBase holds the hidden flag and the render-modifier matrix (set
// by MESSAGE_RENDER_MODIFIER; the concrete modules apply it on top of the
// entity's world matrix). ModuleRender2DBase draws on a numbered layer of its
// group and ignores render modifiers. ModuleRender3DBase adds what the scene's
// models share: the link to the fade that drives the module, the shadow
// settings (copied from the blueprint, changeable by scripts), the entity's
// animated-material modules of the same seed (activated and deactivated with
// this one), the colour tints of one texture slot of the model (set when the
// entity enters the world and by MESSAGE_RENDER_CHANGECOLOR) and, when the
// blueprint asks, the light-modulation colour sampled every update.
//
// A tint is ignored when its slot, colour or texture index is out of range,
// when the model is not loaded yet, and always on a skinned model. Main thread
// only.
#pragma once

#include <span>
#include <vector>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ModuleBase.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ManagerEntityFader.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Matrix.h"
#include "hybrids/PluginRender.h"
#include "registration/RegistrationTables.h"

// The attribute rows of the render bases, first in the table of every render
// module type (with ModuleRows.h): the render base's, the 2-D base's and the
// 3-D base's, each with the rows of the bases below it.
#define KILNOR_RENDER_ROWS(T)                                                                                \
    KILNOR_BASE_ROWS(T), KILNOR_ROW(T, "GroupLayer", m_GroupLayer, "S32"),                                   \
        KILNOR_ROW(T, "Pivot", m_Pivot, "cVector")
#define KILNOR_RENDER_2D_ROWS(T) KILNOR_RENDER_ROWS(T), KILNOR_ROW(T, "LayerNumber", m_LayerNumber, "S32")
#define KILNOR_RENDER_3D_ROWS(T)                                                                             \
    KILNOR_RENDER_ROWS(T), KILNOR_ROW(T, "TintTextureIdx", m_TintTextureIdx, "U32"),                         \
        KILNOR_ROW(T, "TintMaxColors", m_TintMaxColors, "U32"),                                              \
        KILNOR_ROW(T, "TintColors", m_TintColors, "KilnorArray< ColorTints::ColorTints >"),                  \
        KILNOR_ROW(T, "UseLightModulationMap", m_UseLightModulationMap, "bool"),                             \
        KILNOR_ROW(T, "ShadowScale", m_ShadowScale, "FP32"),                                                 \
        KILNOR_ROW(T, "ShadowsType", m_ShadowsType, "ShadowsType::ShadowsType"),                             \
        KILNOR_ROW(T, "ShadowHeightOffset", m_ShadowHeightOffset, "FP32"),                                   \
        KILNOR_ROW(T, "ShadowUsesRayCast", m_ShadowUsesRayCast, "bool"),                                     \
        KILNOR_ROW(T, "ShadowRayCastTopOffset", m_ShadowRayCastTopOffset, "FP32"),                           \
        KILNOR_ROW(T, "ShadowRayCastBottomOffset", m_ShadowRayCastBottomOffset, "FP32"),                     \
        KILNOR_ROW(T, "ShadowModifyOpacity", m_ShadowModifyOpacity, "bool")

class cModelRender;

namespace Entities
{

namespace ColorTints
{
// COLOR_01 to COLOR_32 are the entries of the back end's tint colour table.
enum ColorTints : u32
{
    COLOR_01 = 0,
    COLOR_32 = 31,
    MESSAGE_ONLY = 32, // set only by message, not when the entity enters the world
    SKIP = 33,         // a change-colour message leaves the slot as it is
};
} // namespace ColorTints

namespace ChangeColors_Depth
{
enum ChangeColors_Depth : u32
{
    DEPTH_JUST_ME = 0,
    DEPTH_CONTAINED = 1,
};
} // namespace ChangeColors_Depth

// The payload of MESSAGE_RENDER_CHANGECOLOR.
struct ChangeColorsTo
{
    static constexpr u32 kMaxColors = 2;

    u32 depth = ChangeColors_Depth::DEPTH_JUST_ME;
    u32 colors[kMaxColors] = {};
    u8 count = 0; // colors meaningful; more than kMaxColors counts as kMaxColors
};

class BlueprintModuleRenderBase : public BlueprintModuleBase
{
public:
    s32 m_GroupLayer = GroupLayer::GROUPLAYER_WORLD;
    cVector m_Pivot = cVector(0.0f, 0.0f, 0.0f, 0.0f);

protected:
    BlueprintModuleRenderBase() { SetKindOf(KindOf::KINDOF_RENDER); }
};

class BlueprintModuleRender2DBase : public BlueprintModuleRenderBase
{
public:
    s32 m_LayerNumber = 2;

protected:
    BlueprintModuleRender2DBase() { SetKindOf(KindOf::KINDOF_RENDER_2D); }
};

class BlueprintModuleRender3DBase : public BlueprintModuleRenderBase
{
public:
    u32 m_TintTextureIdx = 0;
    u32 m_TintMaxColors = 2;
    KilnorArray<u32> m_TintColors; // ColorTints values, one per tint slot
    bool m_UseLightModulationMap = false;
    f32 m_ShadowScale = 1.0f;
    u32 m_ShadowsType = SHADOW_NONE;
    f32 m_ShadowHeightOffset = 0.01f;
    bool m_ShadowUsesRayCast = false;
    f32 m_ShadowRayCastTopOffset = 0.1f;
    f32 m_ShadowRayCastBottomOffset = 8.0f;
    bool m_ShadowModifyOpacity = true;

protected:
    BlueprintModuleRender3DBase() { SetKindOf(KindOf::KINDOF_RENDER_3D); }
};

class ModuleRenderBase : public ModuleBase
{
public:
    ModuleRenderBase(BlueprintModuleRenderBase* blueprint, Entity& entity);

    // MESSAGE_RENDER_MODIFIER sets the modifier; every message answers false.
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    virtual void SetHiddenFlag(bool hidden) { m_Hidden = hidden; }
    [[nodiscard]] virtual bool IsHidden() const { return m_Hidden; }
    // Kept for good: nothing clears m_UsesModifierMatrix.
    virtual void SetRenderModifier(const cMatrix& modifier);

    [[nodiscard]] GroupLayer::GroupLayer GetGroupLayerEnum() const;
    // The render layer-group name of the blueprint's group layer; "WORLD" for
    // a layer without one.
    [[nodiscard]] const char* GetGroupName() const;

    bool m_Hidden = false;
    cMatrix mtxModify;
    bool m_UsesModifierMatrix = false;
};

class ModuleRender2DBase : public ModuleRenderBase
{
public:
    ModuleRender2DBase(BlueprintModuleRender2DBase* blueprint, Entity& entity)
        : ModuleRenderBase(blueprint, entity)
    {
    }

    bool HandleMessage(const Message&, u32) override { return false; }
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;
};

class ModuleRender3DBase : public ModuleRenderBase, public EntityFadeLink, public IRenderPivot
{
public:
    // Tint shader types the tinted material takes.
    static constexpr u32 kTintShader = 26;
    static constexpr u32 kTintShaderForType5 = 27;

    ModuleRender3DBase(BlueprintModuleRender3DBase* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void Activate(bool deactivateOthers) override;
    void Deactivate() override;
    void LoadPostProcess() override;
    void OnAddToWorld() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    void RemoveEntityFader() override { m_pEntityFader = nullptr; }
    virtual void SetShadow(u32 type) { m_ShadowsType = type; }
    virtual void SetHideShadowsFlag(bool hide) { m_HideShadows = hide; }
    [[nodiscard]] virtual bool GetHideShadowsFlag() const { return m_HideShadows; }
    // The render-side model, or null while there is none.
    virtual cModelRender* GetModelRender() = 0;
    virtual void UpdateModMapLighting(u32 colour) = 0;

    // The blueprint's Pivot: the point of the model the locomotors turn it about.
    [[nodiscard]] cVector GetRenderPivot() const override { return Data3D().m_Pivot; }
    void SetEntityFader(EntityFader* fader) override { m_pEntityFader = fader; }
    [[nodiscard]] EntityFader* GetEntityFader() const override { return m_pEntityFader; }
    // Tint table entry colorIdx of the material of texture slot materialIdx.
    void SetColor(u32 materialIdx, u32 colorIdx, u32 aValue);

    [[nodiscard]] const BlueprintModuleRender3DBase& Data3D() const
    {
        return *static_cast<const BlueprintModuleRender3DBase*>(m_pBlueprint);
    }

    EntityFader* m_pEntityFader = nullptr;
    bool m_HideShadows = false;
    std::vector<ModuleBase*> m_pVraners;
    f32 m_ShadowScale;
    u32 m_ShadowsType;
    f32 m_ShadowHeightOffset;
    bool m_ShadowUsesRayCast;
    f32 m_ShadowRayCastTopOffset;
    f32 m_ShadowRayCastBottomOffset;
    bool m_ShadowModifyOpacity;

protected:
    // Shown while active in the world, hidden otherwise, whatever a script
    // set in between.
    void FollowActivation();

private:
    void SampleLightModulation();
};

// The light-modulation factor as the packed colour the models take: each
// component times 128 (alpha 255), truncated to 8 bits; red lowest.
[[nodiscard]] u32 PackModulationColour(const cVector& factor);

std::span<const Registration::ModuleTypeRow> RenderModuleTypes();

} // namespace Entities
