/*
 * Implements what render modules share: the layer group they draw in, a modifier matrix received
 * by message and, for 3-D models, tints, shadow settings and sampled light. LoadPostProcess has to
 * come first, since it registers the module for its messages and collects the material modules
 * that Activate and Deactivate carry along. Tints come from the blueprint when the entity enters
 * the world and later from the change-colour message; both paths end in SetColor, which writes to
 * the loaded model's material. Script reads and writes climb the class chain until a class
 * recognises the table hash.
 */
#include "entities/modules/Render/ModuleRenderBase.h"

#include <algorithm>
#include <cmath>

#include "effects/Vraners/Vraner.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/modules/Contain/ModuleContain.h"
#include "entities/modules/ManagerEntityFader.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/loop/Clocks.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Lights.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/EngineMaterialManager.h"

namespace Entities
{
namespace
{

// Each table repeats the rows of the bases below it through its macro, so a row added to a base
// macro in the header shows up in the derived tables too. KILNOR_END_ROW has to stay last.
KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsRenderBase[] = {
    KILNOR_RENDER_ROWS(BlueprintModuleRenderBase),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsRender2DBase[] = {
    KILNOR_RENDER_2D_ROWS(BlueprintModuleRender2DBase),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsRender3DBase[] = {
    KILNOR_RENDER_3D_ROWS(BlueprintModuleRender3DBase),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoRenderBase;
InfoBlueprintModule s_InfoRender2DBase;
InfoBlueprintModule s_InfoRender3DBase;

const Registration::ModuleTypeRow kRenderBaseTypes[] = {
    KILNOR_ABSTRACT_TYPE_ROW(1, 9, BlueprintModuleRenderBase, s_InfoRenderBase, s_VarsRenderBase),
    KILNOR_ABSTRACT_TYPE_ROW(4, 8, BlueprintModuleRender3DBase, s_InfoRender3DBase, s_VarsRender3DBase),
    KILNOR_ABSTRACT_TYPE_ROW(9, 8, BlueprintModuleRender2DBase, s_InfoRender2DBase, s_VarsRender2DBase),
};

// Masked off a pixel shader handle in SetColor, so that a handle of 0x8005 compares as type 5.
constexpr u32 kPixelShaderFlag = 0x8000u;

// One component of a packed colour: the integer part, its low 8 bits.
u32 ColourByte(f32 value)
{
    // Converting NaN or infinity to an integer is undefined in C++, so such values become 0 first.
    if (!std::isfinite(value))
        return 0;
    // 2147483520 is the largest float below 2^31. A bound of 2147483647 would round up to 2^31 as
    // a float and overflow the cast to s32.
    const f32 clamped = std::clamp(value, -2147483648.0f, 2147483520.0f);
    // Keeps the low byte rather than saturating: 255.9 gives 255, 256 gives 0 and -1 gives 255.
    return static_cast<u32>(static_cast<s32>(clamped)) & 0xFFu;
}

} // namespace

std::span<const Registration::ModuleTypeRow> RenderModuleTypes()
{
    return kRenderBaseTypes;
}

u32 PackModulationColour(const cVector& factor)
{
    // A factor of 1.0 becomes 128, so (1.0, 0.5, 0.0) packs to 0xFF004080: red 0x80 in the lowest
    // byte, green 0x40, blue 0 and alpha 0xFF on top.
    return ColourByte(factor.x * 128.0f) | (ColourByte(factor.y * 128.0f) << 8) |
           (ColourByte(factor.z * 128.0f) << 16) | (ColourByte(255.0f) << 24);
}

// ---- ModuleRenderBase ------------------------------------------------------------------------

ModuleRenderBase::ModuleRenderBase(BlueprintModuleRenderBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    // Identity until a modifier arrives, so applying the matrix early changes nothing.
    mtxModify.BuildIdentity();
}

bool ModuleRenderBase::HandleMessage(const Message& message, u32)
{
    // A modifier message without a cMatrix payload leaves the current matrix as it is.
    if (message.GetId() == KilnorMessage::MESSAGE_RENDER_MODIFIER)
    {
        if (const cMatrix* modifier = GetPayload<cMatrix>(message))
            SetRenderModifier(*modifier);
    }
    return false;
}

s32 ModuleRenderBase::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    return -1;
}

void ModuleRenderBase::LoadPostProcess()
{
    // Without this registration the entity has no record that the module wants modifiers.
    // ModuleRender2DBase overrides the method with an empty body, which is how 2-D modules stay
    // out.
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_RENDER_MODIFIER, this);
}

void ModuleRenderBase::SetRenderModifier(const cMatrix& modifier)
{
    // Replaces the earlier modifier instead of multiplying onto it, so a sender may repeat its
    // message every frame without the effect building up.
    mtxModify = modifier;
    m_UsesModifierMatrix = true;
}

GroupLayer::GroupLayer ModuleRenderBase::GetGroupLayerEnum() const
{
    return static_cast<GroupLayer::GroupLayer>(
        static_cast<const BlueprintModuleRenderBase*>(m_pBlueprint)->m_GroupLayer);
}

const char* ModuleRenderBase::GetGroupName() const
{
    // The default world group is the answer both when there is no blueprint manager and when the
    // map has no entry for the layer.
    if (const ManagerBlueprint* blueprints = ManagerBlueprint::GetSingleton())
    {
        const auto& map = blueprints->GetGroupLayerMap();
        const auto it = map.find(GetGroupLayerEnum());
        if (it != map.end())
            return it->second;
    }
    return LayerManager::GROUP_DEFAULT_WORLD;
}

bool ModuleRenderBase::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32& kilnishParam)
{
    // The hash is built once, on the first call. A foreign table goes on to the base class, while
    // an unknown attribute of this table ends here with false; the other script accessors follow
    // the same pattern.
    static const u32 kGet = ELFHASH::BuildHash("ModuleRenderBaseGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    kilnishParam = static_cast<s32>(GetGroupLayerEnum());
    return true;
}

bool ModuleRenderBase::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRenderBaseSet");
    // This table has no attribute a script may write, so a match is refused here and only other
    // tables reach the base.
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

// ---- ModuleRender2DBase ----------------------------------------------------------------------

s32 ModuleRender2DBase::Update(const cTime& time)
{
    (void)ModuleRenderBase::Update(time);
    return -1;
}

bool ModuleRender2DBase::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleRender2DBaseGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleRenderBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                      kilnishParam);
    // The layer number, attribute 0, is the one value this table offers; it is read straight from
    // the blueprint.
    if (variableEnumAttributeId != 0)
        return false;
    kilnishParam = static_cast<const BlueprintModuleRender2DBase*>(m_pBlueprint)->m_LayerNumber;
    return true;
}

bool ModuleRender2DBase::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRender2DBaseSet");
    // Nothing on the 2-D table can be written either.
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleRenderBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                  kilnishParam);
}

// ---- ModuleRender3DBase ----------------------------------------------------------------------

ModuleRender3DBase::ModuleRender3DBase(BlueprintModuleRender3DBase* blueprint, Entity& entity)
    : ModuleRenderBase(blueprint, entity), m_ShadowScale(blueprint->m_ShadowScale),
      m_ShadowsType(blueprint->m_ShadowsType), m_ShadowHeightOffset(blueprint->m_ShadowHeightOffset),
      m_ShadowUsesRayCast(blueprint->m_ShadowUsesRayCast),
      m_ShadowRayCastTopOffset(blueprint->m_ShadowRayCastTopOffset),
      m_ShadowRayCastBottomOffset(blueprint->m_ShadowRayCastBottomOffset),
      m_ShadowModifyOpacity(blueprint->m_ShadowModifyOpacity)
{
    // Stays null when there is no fader manager, so users of the link must test it. SetEntityFader
    // and RemoveEntityFader can change it later.
    if (ManagerEntityFader* faders = ManagerEntityFader::GetSingleton())
        m_pEntityFader = faders->FindSceneFader();
}

void ModuleRender3DBase::LoadPostProcess()
{
    // Emptied first so that a repeated call does not list the same modules twice. The pointers are
    // borrowed from the entity's module map and are not deleted here.
    m_pVraners.clear();
    const auto end = m_Entity.GetModuleMapUpperBound(KindOf::KINDOF_VRANER);
    for (auto it = m_Entity.GetModuleMapLowerBound(KindOf::KINDOF_VRANER); it != end; ++it)
    {
        // An entity can carry several render modules; the seed decides which material modules
        // belong to this one.
        if (it->second->m_pBlueprint->m_Seed == m_pBlueprint->m_Seed)
            m_pVraners.push_back(it->second);
    }
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_RENDER_CHANGECOLOR, this);
    ModuleRenderBase::LoadPostProcess();
}

void ModuleRender3DBase::Activate(bool deactivateOthers)
{
    ModuleBase::Activate(deactivateOthers);
    // The linked modules get false whatever the caller passed, so switching them on never asks
    // them to deactivate others.
    for (ModuleBase* vraner : m_pVraners)
        vraner->Activate(false);
}

void ModuleRender3DBase::Deactivate()
{
    ModuleBase::Deactivate();
    for (ModuleBase* vraner : m_pVraners)
        vraner->Deactivate();
}

void ModuleRender3DBase::OnAddToWorld()
{
    const BlueprintModuleRender3DBase& b = Data3D();
    // Bounded by both the slot limit and the list length: with a limit of 2 and three listed
    // colours, slots 0 and 1 are set and the third colour is unused.
    const u32 count = std::min(b.m_TintMaxColors, b.m_TintColors.GetCount());
    for (u32 i = 0; i < count; ++i)
    {
        if (b.m_TintColors[i] != ColorTints::MESSAGE_ONLY)
            SetColor(b.m_TintTextureIdx, i, b.m_TintColors[i]);
    }
}

bool ModuleRender3DBase::HandleMessage(const Message& message, u32 sender)
{
    (void)sender;
    bool answer = false;
    // An inactive module ignores colour changes, yet the base call at the end still takes render
    // modifiers for it.
    if (IsActivated() && message.GetId() == KilnorMessage::MESSAGE_RENDER_CHANGECOLOR)
    {
        if (const ChangeColorsTo* payload = GetPayload<ChangeColorsTo>(message))
        {
            const ChangeColorsTo change = *payload;
            const BlueprintModuleRender3DBase& b = Data3D();
            // The blueprint's list acts as a switch here: if it is empty the model is not tintable
            // by message. Its values are not used, since the colours come from the payload.
            if (b.m_TintColors.GetCount() != 0)
            {
                // Limiting by kMaxColors keeps the loop inside the payload array: a count of 255
                // with a slot limit of 4 still reads only 2 colours.
                const u32 count =
                    std::min({b.m_TintMaxColors, static_cast<u32>(change.count), ChangeColorsTo::kMaxColors});
                for (u32 i = 0; i < count; ++i)
                {
                    if (change.colors[i] != ColorTints::SKIP)
                        SetColor(b.m_TintTextureIdx, i, change.colors[i]);
                }
                // Counts as handled even if every slot was SKIP or SetColor turned the change
                // down.
                answer = true;
            }
            // The whole message is passed on, depth included, so the contained entities can pass
            // it further. This happens even when this module has no tints of its own.
            if (change.depth == ChangeColors_Depth::DEPTH_CONTAINED)
            {
                auto* contain = dynamic_cast<ModuleContainGeneric*>(
                    m_Entity.FindModuleOfType(KindOf::KINDOF_CONTAIN, ModuleSearchType::MS_ACTIVE_ONLY, 0));
                if (contain != nullptr && contain->SendMessageToContained(message))
                    answer = true;
            }
        }
    }
    (void)ModuleRenderBase::HandleMessage(message, kNoEntity);
    return answer;
}

s32 ModuleRender3DBase::Update(const cTime& time)
{
    (void)ModuleRenderBase::Update(time);
    if (Data3D().m_UseLightModulationMap)
        SampleLightModulation();
    return -1;
}

void ModuleRender3DBase::FollowActivation()
{
    // Keeps m_Hidden equal to the opposite of shouldShow, but calls the virtual SetHiddenFlag only
    // when the value changes, so overrides do not repeat their work on each call.
    const bool shouldShow = IsActivated() && m_Entity.IsInWorld();
    if (m_Hidden && shouldShow)
        SetHiddenFlag(false);
    else if (!m_Hidden && !shouldShow)
        SetHiddenFlag(true);
}

void ModuleRender3DBase::SampleLightModulation()
{
    const cModelRender* model = GetModelRender();
    const cLights* lights = cLights::GetSingleton();
    // Without a model or lights the last colour sent stays in force.
    if (model == nullptr || lights == nullptr)
        return;
    const cMatrix& world = m_Entity.GetWorldMatrix();
    // The light is sampled at the middle of the model's box, moved into the world: corners (0, 0,
    // 0) and (2, 4, 6) give the local point (1, 2, 3).
    const cVector centre = world.Apply((model->bounds.min + model->bounds.max) * 0.5f);
    UpdateModMapLighting(PackModulationColour(lights->GetModulationFactor(model->bounds, world, &centre)));
}

void ModuleRender3DBase::SetColor(u32 materialIdx, u32 colorIdx, u32 aValue)
{
    // The last test also stops MESSAGE_ONLY (32) and SKIP (33), which are instructions and not
    // entries of the colour table.
    if (GetKindOfBitSet().test(KindOf::KINDOF_RENDER_3D_SKINNED) || colorIdx >= Data3D().m_TintMaxColors ||
        aValue > ColorTints::COLOR_32)
        return;
    const cModelRender* model = GetModelRender();
    if (model == nullptr || model->vraner == nullptr || materialIdx >= model->GetMaterialCount())
        return;
    cVranerIterator iterator;
    u32 handle = 0;
    bool built = false;
    // When Init succeeds the passes have to be built one by one, and the handle of the last pass
    // is the one tinted. When it fails, the iterator already holds the handle to use. If Init
    // succeeds but no pass is built, built stays false and the tint is dropped.
    if (iterator.Init(model->GetMaterialSlot(static_cast<u16>(materialIdx)),
                      KESTRA::Clocks::GetActiveGameClock(), nullptr))
    {
        while (iterator.PassBuild())
        {
            handle = iterator.mMaterialHandle;
            built = true;
        }
    }
    else
    {
        handle = iterator.mMaterialHandle;
        built = true;
    }
    const short material = built ? EngineHandle(handle) : EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    if (material == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        return;
    const u32 type = EngineMaterialManager::GetPixelShaderHandle(material) & ~kPixelShaderFlag;
    // Type 5 goes to its own tint shader and all others to kTintShader. Testing for
    // kTintShaderForType5 as well keeps later tints stable: the first turns 5 into 27, and the
    // next must find 27 and leave it there.
    const u32 tintType = type == 5 || type == kTintShaderForType5 ? kTintShaderForType5 : kTintShader;
    EngineMaterialManager::SetTableColorsForMaterial(material, colorIdx, aValue);
    EngineMaterialManager::SetPixelShaderHandle(material, tintType);
}

bool ModuleRender3DBase::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleRender3DBaseGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleRenderBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                      kilnishParam);
    // Shadow values are read from the module, where scripts may have changed them; tint limits and
    // the light-map switch come from the blueprint. Attribute 9 has no case and answers false.
    const BlueprintModuleRender3DBase& b = Data3D();
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = FloatBits(m_ShadowScale);
        return true;
    case 1:
        kilnishParam = static_cast<s32>(m_ShadowsType);
        return true;
    case 2:
        kilnishParam = FloatBits(m_ShadowHeightOffset);
        return true;
    case 3:
        kilnishParam = m_ShadowUsesRayCast ? 1 : 0;
        return true;
    case 4:
        kilnishParam = FloatBits(m_ShadowRayCastTopOffset);
        return true;
    case 5:
        kilnishParam = FloatBits(m_ShadowRayCastBottomOffset);
        return true;
    case 6:
        kilnishParam = m_ShadowModifyOpacity ? 1 : 0;
        return true;
    case 7:
        kilnishParam = static_cast<s32>(b.m_TintTextureIdx);
        return true;
    case 8:
        kilnishParam = static_cast<s32>(b.m_TintMaxColors);
        return true;
    case 10:
        kilnishParam = b.m_UseLightModulationMap ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ModuleRender3DBase::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRender3DBaseSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleRenderBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                      kilnishParam);
    // Writes touch only this module's copies of the shadow settings, never the blueprint.
    // Attributes 7, 8 and 10 can be read but not written, and for the flags any nonzero value
    // means true.
    switch (variableEnumAttributeId)
    {
    case 0:
        m_ShadowScale = BitsFloat(kilnishParam);
        return true;
    case 1:
        m_ShadowsType = static_cast<u32>(kilnishParam);
        return true;
    case 2:
        m_ShadowHeightOffset = BitsFloat(kilnishParam);
        return true;
    case 3:
        m_ShadowUsesRayCast = kilnishParam != 0;
        return true;
    case 4:
        m_ShadowRayCastTopOffset = BitsFloat(kilnishParam);
        return true;
    case 5:
        m_ShadowRayCastBottomOffset = BitsFloat(kilnishParam);
        return true;
    case 6:
        m_ShadowModifyOpacity = kilnishParam != 0;
        return true;
    default:
        return false;
    }
}

} // namespace Entities
