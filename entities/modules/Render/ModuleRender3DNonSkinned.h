// The rigid-mesh render modules: an entity drawn as one model prop.
//
// ModuleRender3DNonSkinned places its model at the entity's world matrix
// (scaled by the entity's scale and by the render modifier's diagonal) every
// render update while it is shown and in view (the entities' shared view
// test): beyond ClippingDistance from the camera, or outside the view volume
// when FrustrumClippingEnabled, the model keeps its last frame. Visibility
// follows activation: an active module of an entity in the world is shown,
// any other hidden, whatever a script set in between. The first frame after
// entering the world or a teleport is written without interpolation. A linked
// fade is passed on as the model's fade level; the two fast shadow kinds
// write a shadow locator under the entity ("shadowLoc").
//
// ModuleRender3DNonSkinnedSeparable follows a matrix of its own instead of
// the entity's (set through SetWorldMatrix; it starts at the entity's), always
// scaled, with no view test and no initial tints.
//
// The model's render data lives under the node "<blueprint>//<entity object
// identity>//<seed>//<first word of ModelId>", each part but the first as 8
// hex digits (the node the entity's animated-material modules write to).
// A model id that names no loaded model leaves a module that draws nothing.
// Main thread only.
#pragma once

#include "entities/modules/Render/ModuleRenderBase.h"
#include "entities/modules/RenderDataNode.h"
#include "foundation/services/ResourceIdentifier.h"

class cPruvoWriter;

namespace Entities
{

class BlueprintModuleRender3DNonSkinned : public BlueprintModuleRender3DBase
{
public:
    BlueprintModuleRender3DNonSkinned() { SetKindOf(KindOf::KINDOF_RENDER_3D_NONSKINNED); }
    KILNOR_MODULE_FACTORY_DECL;

    ResourceIdentifier m_ModelId;
    f32 m_SpecularLevel = 0.0f;
    bool m_FogEnabled = true;
    bool m_CullingEnabled = true;
    bool m_ReceiveShadows = false;
    bool m_FrustrumClippingEnabled = false;
    f32 m_FrustrumClippingRange = 1.0f;
    f32 m_ClippingDistance = 3000.0f;
};

class BlueprintModuleRender3DNonSkinnedSeparable final : public BlueprintModuleRender3DNonSkinned
{
public:
    BlueprintModuleRender3DNonSkinnedSeparable() { SetKindOf(KindOf::KINDOF_RENDER_3D_NONSKINNED_SEPARABLE); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_CollideRegion = kNoEntity;
    bool m_RemoveRenderWithRigidBody = true;
};

class ModuleRender3DNonSkinned : public ModuleRender3DBase
{
public:
    ModuleRender3DNonSkinned(BlueprintModuleRender3DNonSkinned* blueprint, Entity& entity);
    ~ModuleRender3DNonSkinned() override;

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void OnAddToWorld() override;
    void OnRemoveFromWorld(Entity* entity, bool destroy) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    void SetHiddenFlag(bool hidden) override;
    void SetShadow(u32 type) override;
    void SetHideShadowsFlag(bool hide) override;
    void RemoveEntityFader() override;
    cModelRender* GetModelRender() override;
    void UpdateModMapLighting(u32 colour) override;
    virtual void HideSubordinate(bool hide);
    virtual void SetSubordinateScale(f32 x, f32 y, f32 z);

    // The next frame write is a teleport.
    void OnTeleport() { m_Teleport = true; }
    [[nodiscard]] bool IsInView();

    [[nodiscard]] const BlueprintModuleRender3DNonSkinned& Data() const
    {
        return *static_cast<const BlueprintModuleRender3DNonSkinned*>(m_pBlueprint);
    }

    DynamicMesh m_DynamicMesh;
    DynamicMesh m_MeshSubordinate; // never given a model here
    bool m_Teleport = false;
    bool m_InViewCone = false;
    cPruvoWriter* m_pPruvoWriter = nullptr;
    cVector m_SubordinateScale = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    bool m_UsesSubordinateScale = false;

protected:
    // The module's render-data node ("" before the model is set).
    char m_Node[kRenderDataNodeSize] = {};

    void SetMeshResource(DynamicMesh* mesh, const ResourceIdentifier& id, long worldIndex);
    void UpdateFade();
    // Which parts of a frame apply whether or not they are set: the entity's
    // scale, the modifier's diagonal, the subordinate scale.
    struct FrameParts
    {
        bool scale = false;
        bool modifier = false;
        bool subordinate = false;
    };
    static constexpr FrameParts kAllFrameParts{true, true, true};

    // The model's frame and the subordinate's from base: the entity's scale
    // (the translation kept), the modifier's diagonal, the subordinate scale,
    // each where it is set or always asked for.
    void BuildFrames(const cMatrix& base, FrameParts always, cMatrix& model, cMatrix& subordinate) const;
    void WriteFrames(const cMatrix& model, const cMatrix& subordinate);
    void ProcessBlobShadow();
    [[nodiscard]] bool UsesFastShadow() const
    {
        return m_ShadowsType == SHADOW_FAST_BLOB || m_ShadowsType == SHADOW_FAST_SQUARE;
    }
};

class ModuleRender3DNonSkinnedSeparable final : public ModuleRender3DNonSkinned, public ISeparableRenderModel
{
public:
    ModuleRender3DNonSkinnedSeparable(BlueprintModuleRender3DNonSkinnedSeparable* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void OnAddToWorld() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    virtual void SetWorldMatrix(const cMatrix& matrix) { m_SeparatedWorldMatrix = matrix; }
    // The entity named by CollideRegion, or kNoEntity when it does not exist.
    [[nodiscard]] u32 GetRigidBodyEntityID() const override;
    [[nodiscard]] bool ShouldRemoveWithRigidBody() const override;
    void SetRenderWorldMatrix(const cMatrix& world) override { SetWorldMatrix(world); }
    void OnTeleport() override { ModuleRender3DNonSkinned::OnTeleport(); }

    cMatrix m_SeparatedWorldMatrix;
};

std::span<const Registration::ModuleTypeRow> RenderMeshModuleTypes();

} // namespace Entities
