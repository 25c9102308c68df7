/*
 * Keeps a model prop in step with its entity: where it stands, whether it shows, how far it has
 * faded and what shadow it casts. The constructor attaches the model under the node name in
 * m_Node, and OnAddToWorld then sets the shadow and writes a first frame. From there each Update
 * follows activation, passes on the fade, builds the frames with BuildFrames, writes them with
 * WriteFrames and moves a fast shadow's locator. The separable module reuses these steps but
 * starts from a matrix of its own. The mesh must be attached before SetShadow, which gives the
 * managers nothing without a valid mesh.
 */
#include "entities/modules/Render/ModuleRender3DNonSkinned.h"

#include "entities/Entity.h"
#include "entities/modules/EntityViewTest.h"
#include "entities/modules/ManagerEntityFader.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "entities/modules/Render/MeshFrame.h"
#include "foundation/loop/Clocks.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "renderframework/Pruvo/Pruvo.h"

namespace Entities
{
namespace
{

using B = BlueprintModuleRender3DNonSkinned;
using BS = BlueprintModuleRender3DNonSkinnedSeparable;

// The rows both blueprints share are written once and take the blueprint type as a parameter, so a
// field added here reaches both tables.
KILNOR_ROWS_BEGIN
#define KILNOR_NONSKINNED_ROWS(T)                                                                            \
    KILNOR_RENDER_3D_ROWS(T), KILNOR_ROW(T, "ModelId", m_ModelId, "ResourceIdentifier"),                     \
        KILNOR_ROW(T, "SpecularLevel", m_SpecularLevel, "FP32"),                                             \
        KILNOR_ROW(T, "FogEnabled", m_FogEnabled, "bool"),                                                   \
        KILNOR_ROW(T, "CullingEnabled", m_CullingEnabled, "bool"),                                           \
        KILNOR_ROW(T, "ReceiveShadows", m_ReceiveShadows, "bool"),                                           \
        KILNOR_ROW(T, "FrustrumClippingEnabled", m_FrustrumClippingEnabled, "bool"),                         \
        KILNOR_ROW(T, "FrustrumClippingRange", m_FrustrumClippingRange, "FP32"),                             \
        KILNOR_ROW(T, "ClippingDistance", m_ClippingDistance, "FP32")
MetaBlueprintModuleVar s_VarsNonSkinned[] = {
    KILNOR_NONSKINNED_ROWS(B),
    KILNOR_END_ROW,
};
// The shared rows plus the two fields that only the separable blueprint has.
MetaBlueprintModuleVar s_VarsSeparable[] = {
    KILNOR_NONSKINNED_ROWS(BS),
    KILNOR_ROW(BS, "CollideRegion", m_CollideRegion, "EntityID"),
    KILNOR_ROW(BS, "RemoveRenderWithRigidBody", m_RemoveRenderWithRigidBody, "bool"),
    KILNOR_END_ROW,
};
#undef KILNOR_NONSKINNED_ROWS
KILNOR_ROWS_END

InfoBlueprintModule s_InfoNonSkinned;
InfoBlueprintModule s_InfoSeparable;

const Registration::ModuleTypeRow kMeshTypes[] = {
    KILNOR_TYPE_ROW(6, 8, BlueprintModuleRender3DNonSkinned, s_InfoNonSkinned, s_VarsNonSkinned),
    KILNOR_TYPE_ROW(7, 6, BlueprintModuleRender3DNonSkinnedSeparable, s_InfoSeparable, s_VarsSeparable),
};

// UpdateFade ignores fade values below this.
constexpr f32 kLeastFade = 0.0001f;

// The shadow writer is created, updated and destroyed with times from this one clock, so its
// samples share a time line.
const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

// May be null. The constructor, SetMeshResource and SetShadow test for that; other methods test
// the mesh's IsValid() instead.
cModelPropManager* Props()
{
    return cModelPropManager::GetSingleton();
}

} // namespace

std::span<const Registration::ModuleTypeRow> RenderMeshModuleTypes()
{
    return kMeshTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleRender3DNonSkinned, ModuleRender3DNonSkinned)
KILNOR_MODULE_FACTORY(BlueprintModuleRender3DNonSkinnedSeparable, ModuleRender3DNonSkinnedSeparable)

// ---- ModuleRender3DNonSkinned ----------------------------------------------------------------

ModuleRender3DNonSkinned::ModuleRender3DNonSkinned(BlueprintModuleRender3DNonSkinned* blueprint,
                                                   Entity& entity)
    : ModuleRender3DBase(blueprint, entity)
{
    // The model is attached first because the settings below go through the mesh.
    SetMeshResource(&m_DynamicMesh, blueprint->m_ModelId, 0);
    if (Props() != nullptr)
    {
        m_DynamicMesh.SetWorldFrame(entity.GetWorldMatrix());
        m_DynamicMesh.SetHidden(m_Hidden);
        m_DynamicMesh.SetWorldIndex(0);
        m_DynamicMesh.SetShadowReceive(blueprint->m_ReceiveShadows);
        m_DynamicMesh.SetSpecularLevel(WholePart(blueprint->m_SpecularLevel));
    }
    // The subordinate mesh starts with no model and hidden. WriteFrames still gives it frames,
    // while the fade code passes it over as long as it isn't valid.
    m_MeshSubordinate.RemoveResource();
    m_MeshSubordinate.SetHidden(true);
}

ModuleRender3DNonSkinned::~ModuleRender3DNonSkinned()
{
    // The writer exists only if SetShadow once met a fast shadow kind with a valid mesh.
    if (m_pPruvoWriter != nullptr)
        PRUVO::WriterDestroy(m_pPruvoWriter, Now());
    m_pPruvoWriter = nullptr;
}

void ModuleRender3DNonSkinned::SetMeshResource(DynamicMesh* mesh, const ResourceIdentifier& id,
                                               long worldIndex)
{
    // The node name is built before any early return because SetResource takes it, and SetShadow
    // later uses the same name for the shadow locator.
    RenderDataNodeName(m_Entity, static_cast<u32>(m_pBlueprint->m_Seed), id.m_Data[0], m_Node);
    cModelInstanceManager* instances = cModelInstanceManager::GetSingleton();
    // A mesh gets its model here only when both managers exist. Code that calls Props() after
    // checking only IsValid() leans on this.
    if (id.IsNull() || Props() == nullptr || instances == nullptr)
        return;
    mesh->SetResource(id, m_Node, 0, static_cast<u32>(worldIndex));
    // The instance can be looked up only after SetResource, since it is found through the mesh's
    // m_pModel. Layer, fog and culling are set on this instance, so they have to be set again
    // whenever another model is attached.
    cModelInstance* instance = Props()->GetModelInstance(mesh->m_pModel);
    if (instance == nullptr)
        return;
    (void)instances->SetBaseLayer(instance, GetGroupName(), instance->mModel.base_layer);
    instance->mFogEnable = Data().m_FogEnabled;
    instance->EnableCulling(Data().m_CullingEnabled);
}

void ModuleRender3DNonSkinned::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_RENDER;
}

bool ModuleRender3DNonSkinned::HandleMessage(const Message& message, u32 sender)
{
    return ModuleRender3DBase::HandleMessage(message, sender);
}

void ModuleRender3DNonSkinned::SetHiddenFlag(bool hidden)
{
    ModuleRender3DBase::SetHiddenFlag(hidden);
    // Both meshes must follow the flag. The subordinate goes through the virtual HideSubordinate,
    // so a derived class can treat it differently.
    m_DynamicMesh.SetHidden(hidden);
    HideSubordinate(hidden);
}

void ModuleRender3DNonSkinned::HideSubordinate(bool hide)
{
    m_MeshSubordinate.SetHidden(hide);
}

void ModuleRender3DNonSkinned::SetSubordinateScale(f32 x, f32 y, f32 z)
{
    // The scale starts at zero and counts in ordinary updates only after this call. Nothing here
    // clears the flag, so the scale stays in use from then on.
    m_SubordinateScale.Set(x, y, z, 0.0f);
    m_UsesSubordinateScale = true;
}

bool ModuleRender3DNonSkinned::IsInView()
{
    const B& b = Data();
    // The result is also kept in m_InViewCone. Update asks only while the module is shown and
    // active, so the stored value can be older than the current frame.
    m_InViewCone = IsPositionInView(m_Entity.GetPosition(), b.m_ClippingDistance, b.m_FrustrumClippingEnabled,
                                    b.m_FrustrumClippingRange);
    return m_InViewCone;
}

void ModuleRender3DNonSkinned::UpdateFade()
{
    if (m_pEntityFader == nullptr || !IsActivated() || m_Hidden || !m_DynamicMesh.IsValid())
        return;
    const f32 percent = m_pEntityFader->GetFadePercent();
    // Below kLeastFade nothing is passed on and the models keep the level they had.
    if (percent < kLeastFade)
        return;
    for (DynamicMesh* mesh : {&m_DynamicMesh, &m_MeshSubordinate})
    {
        if (mesh->IsValid())
        {
            Props()->SetFadeEnable(mesh->m_pModel, true);
            Props()->SetFadeLevel(mesh->m_pModel, percent);
        }
    }
}

// Builds in three steps, each on the result of the one before: entity scale, modifier, subordinate
// scale. With an entity scale of 2, a modifier of 0.5 and a subordinate scale of 3 along x, the
// model ends at 1 times base and the subordinate at 3 times. base and model must be different
// objects, because base.wa is read again after model has been written.
void ModuleRender3DNonSkinned::BuildFrames(const cMatrix& base, FrameParts always, cMatrix& model,
                                           cMatrix& subordinate) const
{
    model = base;
    const cVector& scale = m_Entity.GetScale();
    // The exact comparison with 1 skips the work for an unscaled entity, unless the caller asks
    // for the step anyway.
    if (always.scale || scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f)
    {
        model = ScaledRows(base, scale.x, scale.y, scale.z);
        model.SetTrans(base.wa);
    }
    // Only the three diagonal entries of mtxModify count; any rotation or translation in it is
    // ignored.
    if (always.modifier || m_UsesModifierMatrix)
        model = ScaledRows(model, mtxModify.xa.x, mtxModify.ya.y, mtxModify.za.z);
    // Starting from the finished model frame, the subordinate inherits the entity's scale and the
    // modifier.
    subordinate = model;
    if (always.subordinate || m_UsesSubordinateScale)
        subordinate = ScaledRows(model, m_SubordinateScale.x, m_SubordinateScale.y, m_SubordinateScale.z);
}

void ModuleRender3DNonSkinned::WriteFrames(const cMatrix& model, const cMatrix& subordinate)
{
    // The flag is spent by one write that covers both meshes. An Update that returns early doesn't
    // reach this point, so a teleport made while hidden or out of view still takes effect at the
    // next frame written.
    if (m_Teleport)
    {
        m_DynamicMesh.SetWorldFrameForTeleport(model);
        m_MeshSubordinate.SetWorldFrameForTeleport(subordinate);
        m_Teleport = false;
        return;
    }
    m_DynamicMesh.SetWorldFrame(model);
    m_MeshSubordinate.SetWorldFrame(subordinate);
}

s32 ModuleRender3DNonSkinned::Update(const cTime& time)
{
    (void)ModuleRender3DBase::Update(time);
    // This may change m_Hidden, so it has to run before the test below.
    FollowActivation();
    // Returning here leaves fade, frame and shadow locator as they last were. IsInView comes last
    // so that the view test runs only for modules that could be drawn.
    if (m_Hidden || !IsActivated() || !IsInView())
        return 0;
    UpdateFade();
    cMatrix model;
    cMatrix subordinate;
    BuildFrames(m_Entity.GetWorldMatrix(), {}, model, subordinate);
    WriteFrames(model, subordinate);
    // ProcessBlobShadow sets the shadow level back to 1, so calling it while shadows are hidden
    // would bring them back.
    if (!m_HideShadows && UsesFastShadow())
        ProcessBlobShadow();
    return 0;
}

void ModuleRender3DNonSkinned::OnAddToWorld()
{
    ModuleRender3DBase::OnAddToWorld();
    SetShadow(Data().m_ShadowsType);
    // OnRemoveFromWorld hid the module; an active one is shown again at once instead of waiting
    // for the next Update.
    if (m_Hidden && IsActivated())
        SetHiddenFlag(false);
    // Set just before the write that spends it, so the model appears in place instead of sliding
    // there from an older frame.
    m_Teleport = true;
    cMatrix model;
    cMatrix subordinate;
    BuildFrames(m_Entity.GetWorldMatrix(), kAllFrameParts, model, subordinate);
    WriteFrames(model, subordinate);
}

void ModuleRender3DNonSkinned::OnRemoveFromWorld(Entity*, bool)
{
    // The shadow writer is kept while the entity is out of the world, and SetShadow finds it again
    // on return.
    SetHiddenFlag(true);
    m_Teleport = true;
}

void ModuleRender3DNonSkinned::SetShadow(u32 type)
{
    // A type from data that names no shadow kind draws none.
    ModuleRender3DBase::SetShadow(type <= SHADOW_SQUARE ? type : SHADOW_NONE);
    cModelPropManager* props = Props();
    // Without a mesh the base class still gets the type, but neither manager is told.
    if (props == nullptr || !m_DynamicMesh.IsValid())
        return;
    // The kind is read back from m_ShadowsType, not from the argument, which may have been out of
    // range. The cast needs both enumerations to number their kinds alike.
    const auto kind = static_cast<cModelInstanceManager::eShadowType>(m_ShadowsType);
    props->SetShadowType(m_DynamicMesh.m_pModel, kind);
    // The writer is made once and kept through later changes of type until the destructor. It and
    // the model's locator must name the same node and "shadowLoc", or the shadow wouldn't follow
    // what ProcessBlobShadow writes.
    if (UsesFastShadow() && m_pPruvoWriter == nullptr)
    {
        m_pPruvoWriter =
            PRUVO::WriterCreate(nullptr, m_Node, "shadowLoc", "cMatrix", Now(), 64, false, false);
        props->SetShadowLocator(m_DynamicMesh.m_pModel, m_Node, "shadowLoc", Now());
    }
    if (cModelInstanceManager* instances = cModelInstanceManager::GetSingleton())
    {
        cModelInstance* instance = props->GetModelInstance(m_DynamicMesh.m_pModel);
        instances->SetShadowLocator(instance, m_Entity.GetWorldMatrix());
        instances->SetShadowType(instance, kind);
        instances->SetShadowReceive(instance, Data().m_ReceiveShadows);
    }
}

void ModuleRender3DNonSkinned::ProcessBlobShadow()
{
    cMatrix locator;
    locator.BuildIdentity();
    if (!m_ShadowUsesRayCast)
    {
        const cVector& position = m_Entity.GetPosition();
        // The scale is applied first and the translation set afterwards, so the shadow's position
        // is never scaled. An entity at height 10 with an offset of 0.5 puts the locator at 10.5.
        locator = ScaledRows(m_Entity.GetWorldMatrix(), m_ShadowScale, m_ShadowScale, m_ShadowScale);
        locator.SetTrans(position.x, position.y + m_ShadowHeightOffset, position.z);
    }
    if (m_DynamicMesh.IsValid())
        Props()->SetShadowLevel(m_DynamicMesh.m_pModel, 1.0f);
    if (UsesFastShadow())
        PRUVO::WriterUpdate(m_pPruvoWriter, &locator, Now());
}

void ModuleRender3DNonSkinned::SetHideShadowsFlag(bool hide)
{
    ModuleRender3DBase::SetHideShadowsFlag(hide);
    // The level drops to 0 at once because Update stops calling ProcessBlobShadow. For fast
    // shadows, clearing the flag lets the next ProcessBlobShadow raise the level to 1 again.
    if (hide && m_DynamicMesh.IsValid())
        Props()->SetShadowLevel(m_DynamicMesh.m_pModel, 0.0f);
}

void ModuleRender3DNonSkinned::RemoveEntityFader()
{
    // Only a fade-in ends by switching the fade off. After any other method the models keep the
    // fade and the level last set, so a model that faded out doesn't pop back. The base call comes
    // last, since the fader's method has to be read first.
    if (m_pEntityFader != nullptr && m_pEntityFader->GetFaderMethod() == EFADE_METHOD_ALPHAFADING_IN)
    {
        for (DynamicMesh* mesh : {&m_DynamicMesh, &m_MeshSubordinate})
        {
            if (mesh->IsValid())
            {
                Props()->SetFadeEnable(mesh->m_pModel, false);
                Props()->SetFadeLevel(mesh->m_pModel, 0.0f);
            }
        }
    }
    ModuleRender3DBase::RemoveEntityFader();
}

cModelRender* ModuleRender3DNonSkinned::GetModelRender()
{
    // Gives null without a valid mesh or instance, so callers must test the result. The pointer
    // leads into the instance and isn't the caller's to free.
    if (!m_DynamicMesh.IsValid())
        return nullptr;
    cModelInstance* instance = Props()->GetModelInstance(m_DynamicMesh.m_pModel);
    return instance != nullptr ? &instance->mModel : nullptr;
}

void ModuleRender3DNonSkinned::UpdateModMapLighting(u32 colour)
{
    // The colour isn't stored in the module: with no model at the time of the call it is lost.
    if (cModelRender* model = GetModelRender())
        model->mModulateColor = colour;
}

bool ModuleRender3DNonSkinned::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                    s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleRender3DNonSkinnedGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleRender3DBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                        kilnishParam);
    // The answers come from the blueprint, so they are the loaded settings and not the state of
    // the model. Ids 1 to 7 are known; 0 is refused like any other id.
    const B& b = Data();
    switch (variableEnumAttributeId)
    {
    case 1:
        kilnishParam = FloatBits(b.m_SpecularLevel);
        return true;
    case 2:
        kilnishParam = b.m_FogEnabled ? 1 : 0;
        return true;
    case 3:
        kilnishParam = b.m_CullingEnabled ? 1 : 0;
        return true;
    case 4:
        kilnishParam = b.m_ReceiveShadows ? 1 : 0;
        return true;
    case 5:
        kilnishParam = b.m_FrustrumClippingEnabled ? 1 : 0;
        return true;
    case 6:
        kilnishParam = FloatBits(b.m_FrustrumClippingRange);
        return true;
    case 7:
        kilnishParam = FloatBits(b.m_ClippingDistance);
        return true;
    default:
        return false;
    }
}

bool ModuleRender3DNonSkinned::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                    s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRender3DNonSkinnedSet");
    // The module's own table is recognised but refuses every write; other tables go on to the base
    // class.
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleRender3DBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                    kilnishParam);
}

// ---- ModuleRender3DNonSkinnedSeparable -------------------------------------------------------

ModuleRender3DNonSkinnedSeparable::ModuleRender3DNonSkinnedSeparable(
    BlueprintModuleRender3DNonSkinnedSeparable* blueprint, Entity& entity)
    : ModuleRender3DNonSkinned(blueprint, entity), m_SeparatedWorldMatrix(entity.GetWorldMatrix())
{
}

bool ModuleRender3DNonSkinnedSeparable::HandleMessage(const Message& message, u32 sender)
{
    (void)ModuleRender3DBase::HandleMessage(message, sender);
    // The answer is true whatever the base class returned.
    return true;
}

s32 ModuleRender3DNonSkinnedSeparable::Update(const cTime& time)
{
    (void)ModuleRender3DBase::Update(time);
    // The base update is called directly because ModuleRender3DNonSkinned::Update would place the
    // model at the entity's matrix and spend the teleport flag on it.
    FollowActivation();
    if (!IsActivated())
        return 0;
    UpdateFade();
    // The entity's scale is multiplied onto the separated matrix, so a matrix passed to
    // SetWorldMatrix with that scale already in it would be scaled twice.
    cMatrix model;
    cMatrix subordinate;
    // Always scaled, the subordinate always by its own scale; the modifier
    // only once one came.
    BuildFrames(m_SeparatedWorldMatrix, {true, false, true}, model, subordinate);
    WriteFrames(model, subordinate);
    if (!m_HideShadows && UsesFastShadow())
        ProcessBlobShadow();
    return 0;
}

void ModuleRender3DNonSkinnedSeparable::OnAddToWorld()
{
    // No initial tints: straight to the shadow and the frame.
    SetShadow(Data().m_ShadowsType);
    if (m_Hidden && IsActivated())
        SetHiddenFlag(false);
    // m_SeparatedWorldMatrix isn't reset to the entity's here. A module that enters the world
    // again appears where SetWorldMatrix last put it.
    m_Teleport = true;
    cMatrix model;
    cMatrix subordinate;
    BuildFrames(m_SeparatedWorldMatrix, kAllFrameParts, model, subordinate);
    WriteFrames(model, subordinate);
}

u32 ModuleRender3DNonSkinnedSeparable::GetRigidBodyEntityID() const
{
    // The entity is looked up at each call, so the answer turns to kNoEntity once it can no longer
    // be found.
    const u32 id = static_cast<const BS*>(m_pBlueprint)->m_CollideRegion;
    return FindEntity(id) != nullptr ? id : kNoEntity;
}

bool ModuleRender3DNonSkinnedSeparable::ShouldRemoveWithRigidBody() const
{
    return static_cast<const BS*>(m_pBlueprint)->m_RemoveRenderWithRigidBody;
}

bool ModuleRender3DNonSkinnedSeparable::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                             s32 variableEnumAttributeId, s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleRender3DNonSkinnedSeparableGet");
    // A table this class doesn't know is tried in the parent and then in the base, so one call
    // reaches the settings of all three levels.
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleRender3DNonSkinned::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                              kilnishParam);
    const BS& b = *static_cast<const BS*>(m_pBlueprint);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = static_cast<s32>(b.m_CollideRegion);
        return true;
    case 1:
        kilnishParam = b.m_RemoveRenderWithRigidBody ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ModuleRender3DNonSkinnedSeparable::SetKilnishModuleData(s32 variableEnumTypeHash,
                                                             s32 variableEnumAttributeId, s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRender3DNonSkinnedSeparableSet");
    // As in the parent, the class's own table is read-only for scripts.
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleRender3DNonSkinned::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                          kilnishParam);
}

} // namespace Entities
