// Containment: a container entity carries others, each placed every frame at a
// fixed transform relative to the container (the generic module) or to a bone
// of the container's skeleton (the bone module), until it is released by
// message, by its release time, or when the container is deactivated, removed
// or destroyed.
//
// A contained entity is moved through its active locomotor (SetContainedWorld);
// one without an active locomotor stays listed but is not moved. Pairs whose
// entity is gone are dropped at the next update; the walks survive removals
// made by the release messages they send. The bone module numbers its bone
// pairs first, then its generic pairs (index minus the bone count), and uses
// the identity bone matrix while the container has no animation module.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entities/EntityRef.h"
#include "entities/ModuleBase.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/Animate/ModuleAnimateGeneric.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/IntrinsicModuleViews.h"

namespace Entities
{

class BlueprintModuleContainGeneric : public BlueprintModuleBase
{
public:
    BlueprintModuleContainGeneric() { SetKindOf(KindOf::KINDOF_CONTAIN); }
    KILNOR_MODULE_FACTORY_DECL;

    KilnorArray<u32> m_EntityToContain;
};

class BlueprintModuleContainAtBone final : public BlueprintModuleContainGeneric
{
public:
    BlueprintModuleContainAtBone() { SetKindOf(KindOf::KINDOF_CONTAIN_AT_BONE); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_BoneName;
    KilnorArray<u32> m_EntityToContainOnBone;
};

class ModuleContainGeneric : public ModuleBase,
                             public Script::IContainView,
                             public Script::IContainGenericView
{
public:
    struct ModuleContainPair
    {
        EntityRef containedEntity;
        ModuleRef<ModuleLocomotorGeneric*> containedLocomotor;
        cMatrix posTransform;
        f32 scale = 1.0f;
        f32 releaseTime = -1.0f;
        cTime containTime = cTime(0u);
    };

    ModuleContainGeneric(BlueprintModuleContainGeneric* blueprint, Entity& entity);
    ~ModuleContainGeneric() override;

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void Deactivate() override;
    void OnStreamLoadFinished() override;
    void LoadPostProcess() override;
    void OnRemoveFromWorld(Entity* entity, bool destroy) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    virtual void OnAddToContainer(Entity* entity, const cVector* offset, f32 releaseTime, bool inObjectSpace);
    virtual void OnAddToContainer(u32 entityId, const cVector* offset, f32 releaseTime, bool inObjectSpace);
    // 0xFFFFFFFF releases all.
    void OnReleaseFromContainer(u32 entityId) override;
    virtual bool SendMessageToContained(const Message& message);
    [[nodiscard]] bool IsContainingEntities() const override;
    virtual void OnDestroyContained(u32 deletionDelayMS);
    [[nodiscard]] u32 GetNumberContainedEntites() const override;
    virtual bool GetContainedEntityTransform(s32 index, cMatrix& out) const;
    virtual bool GetContainedEntityID(s32 index, u32& entityId) const;
    // The id at the index in the numbering above (also of an entity that is
    // gone), 0xFFFFFFFF past the end.
    [[nodiscard]] u32 GetContainedEntityID(u32 index) const override;
    virtual void DoContainment(const cTime& now);

    [[nodiscard]] ModuleContainPair* GetPair(u32 entityId) const;
    [[nodiscard]] const std::vector<std::unique_ptr<ModuleContainPair>>& GetPairs() const
    {
        return m_ContainPairs;
    }

    std::vector<std::unique_ptr<ModuleContainPair>> m_ContainPairs;
    cTime m_CurrTime = cTime(0u);

protected:
    void RegisterGenericMessages();
    bool HandleGenericMessage(const Message& message);
};

class ModuleContainAtBone final : public ModuleContainGeneric
{
public:
    struct ModuleContainAtBonePair
    {
        EntityRef containedEntity;
        ModuleRef<ModuleLocomotorGeneric*> containedLocomotor;
        BoneIdentifier m_BoneId;
        f32 scale = 1.0f;
        cMatrix offset;
    };

    ModuleContainAtBone(BlueprintModuleContainAtBone* blueprint, Entity& entity);
    ~ModuleContainAtBone() override;

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void Deactivate() override;
    void OnStreamLoadFinished() override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnReleaseFromContainer(u32 entityId) override;
    bool SendMessageToContained(const Message& message) override;
    [[nodiscard]] bool IsContainingEntities() const override { return !m_ContainAtBonePairs.empty(); }
    [[nodiscard]] u32 GetNumberContainedEntites() const override;
    bool GetContainedEntityTransform(s32, cMatrix&) const override { return false; }
    bool GetContainedEntityID(s32 index, u32& entityId) const override;
    using ModuleContainGeneric::GetContainedEntityID;
    using ModuleContainGeneric::OnAddToContainer;
    using ModuleContainGeneric::OnDestroyContained;

    virtual void OnAddToContainer(Entity* entity, const BoneIdentifier& bone, const cMatrix* offset);
    virtual void OnAddToContainerAtCurrentOffset(Entity* entity, const BoneIdentifier& bone);
    virtual void OnReleaseFromContainer(Entity* entity);
    virtual void OnDestroyContained();

    [[nodiscard]] const std::vector<std::unique_ptr<ModuleContainAtBonePair>>& GetBonePairs() const
    {
        return m_ContainAtBonePairs;
    }

    std::vector<std::unique_ptr<ModuleContainAtBonePair>> m_ContainAtBonePairs;
    ModuleRef<ModuleAnimateGeneric*> m_ActiveAnimate;

private:
    void ReleaseAllBonePairs();
    void PlaceBonePairs();
};

} // namespace Entities
