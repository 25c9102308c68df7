#include "entities/modules/Render/ModuleRender3DSkinned.h"

#include <algorithm>

#include "entities/Entity.h"
#include "entities/ScriptHost.h"
#include "entities/modules/Animate/ModuleAnimateGeneric.h"
#include "entities/modules/ManagerEntityFader.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "entities/modules/Render/MeshFrame.h"
#include "foundation/loop/Clocks.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "renderframework/Pruvo/Pruvo.h"

namespace Entities
{
namespace
{

using B = BlueprintModuleRender3DSkinned;

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsSkinned[] = {
    KILNOR_RENDER_3D_ROWS(B),
    KILNOR_ROW(B, "ModelId", m_ModelId, "ResourceIdentifier"),
    KILNOR_ROW(B, "RigidFlag", m_RigidFlag, "bool"),
    KILNOR_ROW(B, "SpecularLevel", m_SpecularLevel, "FP32"),
    KILNOR_ROW(B, "FogEnabled", m_FogEnabled, "bool"),
    KILNOR_ROW(B, "ClipScale", m_ClipScale, "FP32"),
    KILNOR_ROW(B, "ShadowFromBone", m_ShadowFromBone, "bool"),
    KILNOR_ROW(B, "ShadowFromBoneName", m_ShadowFromBoneName, "jxstl::string"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoSkinned;

const Registration::ModuleTypeRow kSkinnedTypes[] = {
    KILNOR_TYPE_ROW(8, 7, BlueprintModuleRender3DSkinned, s_InfoSkinned, s_VarsSkinned),
};

const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

cModelSkinManager& Skins()
{
    return *cModelSkinManager::GetSingleton();
}

} // namespace

std::span<const Registration::ModuleTypeRow> RenderSkinnedModuleTypes()
{
    return kSkinnedTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleRender3DSkinned, ModuleRender3DSkinned)

ModuleRender3DSkinned::ModuleRender3DSkinned(BlueprintModuleRender3DSkinned* blueprint, Entity& entity)
    : ModuleRender3DBase(blueprint, entity), m_ShadowFromBone(blueprint->m_ShadowFromBone),
      m_ShadowFromBoneName(blueprint->m_ShadowFromBoneName)
{
    m_Hidden = false;
    SetMeshResource(blueprint->m_ModelId);
    m_Scale = entity.GetScale().y;
    m_SkinnedMesh.SetWorldFrame(entity.GetWorldMatrix());
    m_SkinnedMesh.SetHidden(false);
    m_SkinnedMesh.SetWorldIndex(0);
    m_SkinnedMesh.SetRigidAnimation(blueprint->m_RigidFlag);
    m_SkinnedMesh.SetSpecularLevel(WholePart(blueprint->m_SpecularLevel));
    if (m_SkinnedMesh.IsValid())
        Skins().SetClipScale(m_SkinnedMesh.m_pSkin, blueprint->m_ClipScale);
}

ModuleRender3DSkinned::~ModuleRender3DSkinned()
{
    if (m_pPruvoWriter != nullptr)
        PRUVO::WriterDestroy(m_pPruvoWriter, Now());
    m_pPruvoWriter = nullptr;
}

void ModuleRender3DSkinned::SetMeshResource(const ResourceIdentifier& id)
{
    RenderDataNodeName(m_Entity, static_cast<u32>(m_pBlueprint->m_Seed), id.m_Data[0], m_Node);
    if (id.IsNull() || cModelSkinManager::GetSingleton() == nullptr)
        return;
    m_SkinnedMesh.SetResource(id, m_Node);
    if (cModelSkin* skin = m_SkinnedMesh.m_pSkin)
    {
        (void)Skins().SetBaseLayer(skin, GetGroupName(), skin->mBaseLayer);
        Skins().SetFogEnable(skin, Data().m_FogEnabled);
    }
}

void ModuleRender3DSkinned::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_RENDER;
}

bool ModuleRender3DSkinned::HandleMessage(const Message& message, u32 sender)
{
    return ModuleRender3DBase::HandleMessage(message, sender);
}

void ModuleRender3DSkinned::SetHiddenFlag(bool hidden)
{
    ModuleRender3DBase::SetHiddenFlag(hidden);
    m_SkinnedMesh.SetHidden(hidden);
}

void ModuleRender3DSkinned::OnAddToWorld()
{
    ModuleRender3DBase::OnAddToWorld();
    if (IsActivated())
        SetHiddenFlag(false);
    SetShadow(Data().m_ShadowsType);
}

void ModuleRender3DSkinned::OnRemoveFromWorld(Entity*, bool)
{
    SetHiddenFlag(true);
}

s32 ModuleRender3DSkinned::Update(const cTime& time)
{
    (void)ModuleRender3DBase::Update(time);
    FollowActivation();
    UpdateFade();
    return 0;
}

void ModuleRender3DSkinned::UpdateFade()
{
    if (m_pEntityFader == nullptr || !IsActivated() || m_Hidden || !m_SkinnedMesh.IsValid())
        return;
    const ManagerEntityFader* faders = ManagerEntityFader::GetSingleton();
    if (faders != nullptr && faders->IsEntityExcludedFromFade(m_Entity.GetId()))
        return;
    Skins().SetFadeEnable(m_SkinnedMesh.m_pSkin, true);
    Skins().SetFadeLevel(m_SkinnedMesh.m_pSkin, m_pEntityFader->GetFadePercent());
}

void ModuleRender3DSkinned::UpdateWorldFrame(const cMatrix* frame)
{
    const cMatrix& base = frame != nullptr ? *frame : m_Entity.GetWorldMatrix();
    const cMatrix scaled = ScaledRows(base, m_Scale, m_Scale, m_Scale);
    m_SkinnedMesh.SetWorldFrame(ScaledRows(scaled, mtxModify.xa.x, mtxModify.ya.y, mtxModify.za.z));
    if (!m_Hidden && !m_HideShadows && UsesFastShadow())
        ProcessBlobShadow();
}

void ModuleRender3DSkinned::SetShadow(u32 type)
{
    // A type from data that names no shadow kind draws none.
    ModuleRender3DBase::SetShadow(type <= SHADOW_SQUARE ? type : SHADOW_NONE);
    cModelSkin* skin = m_SkinnedMesh.m_pSkin;
    if (skin == nullptr)
        return;
    Skins().SetShadowType(skin, static_cast<cModelSkinManager::eShadowType>(m_ShadowsType));
    if (UsesFastShadow() && m_pPruvoWriter == nullptr)
    {
        m_pPruvoWriter =
            PRUVO::WriterCreate(nullptr, m_Node, "shadowLoc", "cMatrix", Now(), 64, false, false);
        Skins().SetShadowLocator(skin, m_Node, "shadowLoc", Now());
    }
}

bool ModuleRender3DSkinned::ShadowBone(cMatrix& rootToBone)
{
    if (!m_ShadowFromBone)
        return false;
    auto* animate = dynamic_cast<ModuleAnimateGeneric*>(m_Entity.FindModuleOfType(
        KindOf::KINDOF_ANIMATE, ModuleSearchType::MS_FIRST_WITH_SEED, m_pBlueprint->m_Seed));
    if (animate == nullptr)
        return false;
    if (m_ShadowBoneId.m_Index == -1)
        (void)animate->GetBoneIdFromName(m_ShadowFromBoneName, m_ShadowBoneId);
    if (m_ShadowBoneId.m_Index == -1)
        return false;
    (void)animate->GetRootToBoneMatrixById(m_ShadowBoneId, rootToBone);
    return true;
}

void ModuleRender3DSkinned::ProcessBlobShadow()
{
    const f32 k = m_ShadowScale * m_Scale;
    const cMatrix& world = m_Entity.GetWorldMatrix();
    const cVector& position = m_Entity.GetPosition();
    cMatrix locator = ScaledRows(world, k, k, k);
    cMatrix bone;
    const bool underBone = ShadowBone(bone);
    f32 level = 1.0f;
    if (!m_ShadowUsesRayCast)
    {
        if (underBone)
        {
            locator = ScaledRows(bone * world, k, k, k);
            locator.SetTrans(locator.wa.x, position.y + m_ShadowHeightOffset, locator.wa.z);
        }
        else
        {
            locator.SetTrans(position.x, position.y + m_ShadowHeightOffset, position.z);
        }
    }
    else
    {
        const cVector from = underBone ? (bone * world).wa : position;
        const cVector top(from.x, from.y + m_ShadowRayCastTopOffset, from.z, 1.0f);
        const cVector bottom(top.x, top.y - m_ShadowRayCastBottomOffset, top.z, 1.0f);
        // No collision geometry is queried: the ground lies at the ray's top.
        const f32 t = 0.0f;
        const cVector hit = top + (bottom - top) * t;
        if (m_ShadowModifyOpacity)
            level = std::min(1.0f, 0.5f + 0.5f * (1.0f - t));
        locator.SetTrans(hit.x, hit.y + m_ShadowHeightOffset, hit.z);
    }
    if (cModelSkin* skin = m_SkinnedMesh.m_pSkin)
        Skins().SetShadowLevel(skin, level);
    if (UsesFastShadow())
        PRUVO::WriterUpdate(m_pPruvoWriter, &locator, Now());
}

void ModuleRender3DSkinned::SetHideShadowsFlag(bool hide)
{
    ModuleRender3DBase::SetHideShadowsFlag(hide);
    if (hide && m_SkinnedMesh.IsValid())
        Skins().SetShadowLevel(m_SkinnedMesh.m_pSkin, 0.0f);
}

void ModuleRender3DSkinned::RemoveEntityFader()
{
    if (m_pEntityFader == nullptr)
        return;
    ModuleRender3DBase::RemoveEntityFader();
    if (cModelSkin* skin = m_SkinnedMesh.m_pSkin)
    {
        Skins().SetFadeEnable(skin, false);
        Skins().SetFadeLevel(skin, 0.0f);
    }
}

cModelRender* ModuleRender3DSkinned::GetModelRender()
{
    return m_SkinnedMesh.IsValid() ? Skins().GetpModel(m_SkinnedMesh.m_pSkin) : nullptr;
}

void ModuleRender3DSkinned::UpdateModMapLighting(u32 colour)
{
    if (m_SkinnedMesh.IsValid())
        Skins().SetModulatedColor(m_SkinnedMesh.m_pSkin, colour);
}

bool ModuleRender3DSkinned::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                 s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleRender3DSkinnedGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleRender3DBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                        kilnishParam);
    const B& b = Data();
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = m_ShadowFromBone ? 1 : 0;
        return true;
    case 1:
        kilnishParam = GetScriptHost().RegisterStringLiteral(m_ShadowFromBoneName.c_str());
        return true;
    case 3:
        kilnishParam = b.m_RigidFlag ? 1 : 0;
        return true;
    case 4:
        kilnishParam = FloatBits(b.m_SpecularLevel);
        return true;
    case 5:
        kilnishParam = b.m_FogEnabled ? 1 : 0;
        return true;
    case 6:
        kilnishParam = FloatBits(b.m_ClipScale);
        return true;
    default:
        return false;
    }
}

bool ModuleRender3DSkinned::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                 s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRender3DSkinnedSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleRender3DBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                        kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        m_ShadowFromBone = kilnishParam != 0;
        return true;
    case 1:
        // A bone already resolved stays in use.
        m_ShadowFromBoneName = GetScriptHost().GetStringLiteral(kilnishParam);
        return true;
    default:
        return false;
    }
}

} // namespace Entities
