// The effects manager: the service module that owns every visual effect
// started for an entity, from an emitter module or an effect blueprint.
//
// Each effect plays in a record: started on demand at its owner, at a bone of
// the owner's animation or at a fixed position, moved with its owner every
// simulation step, finished when its lifetime runs out, its effect ends or
// (DestroyWithEntity) its owner goes, and stopped on request. An effect
// started before its file has loaded stays in use while it waits (within its
// lifetime) and plays from the step the file arrives; a refused file ends it,
// as does an unload once it has played. A start takes a
// record of the same effect that is not in use; while fewer than the request's
// instance count are in use it makes a new one (after the effect's records),
// otherwise it takes over the longest-playing one. An emitter entity never
// starts a second copy of a permanent (lifetime 0) effect at the same bone.
// A finished record stays for reuse; stopping a permanent effect destroys its
// record, and ClearAllEffects destroys them all (the chapter clean-up does).
// A record keeps its own copy of its bone name and finds its owner and the
// owner's animation by id each step, so owners and blueprints may go first.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/TarskInstance.h"
#include "foundation/core/Singleton.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "foundation/services/ResourceIdentifier.h"

namespace Entities
{
class Entity;
class ModuleEmitterTarsk;
class BlueprintModuleFXTarskGeneric;
} // namespace Entities

namespace Tarsk
{

// One effect record.
struct TarskFX
{
    bool m_IsUsed = false; // playing
    bool m_Attached = false;
    bool m_UsesBone = false;
    bool m_UsesAttachmentRotation = false;
    bool m_DestroyWithEntity = false;
    bool m_UsesOverridePosition = false;
    ResourceIdentifier m_Lef;
    cTarskInstance m_Effect;
    u32 m_Entity = 0xFFFFFFFFu;            // the owner's id
    bool m_HasAnimate = false;             // the owner had an active animation module at the start
    std::optional<std::string> m_BoneName; // none once stopped or finished
    s32 m_Delay = -1;                      // steps before a delayed start; -1 none due
    cVector m_PositionOffset{0.0f, 0.0f, 0.0f, 0.0f};
    u32 m_ColorRGBA = 0xFFFFFFFFu; // the particle tint, packed RGBA
    cTime m_StartStamp;            // the first step after the start; 0 not yet
    f32 m_LifeDuration = 0.0f;     // seconds; 0 until the effect ends
    cMatrix m_Locator;
    cVector m_OverridePosition{0.0f, 0.0f, 0.0f, 0.0f};
};

class ManagerTarsk final : public iModule, public BasicSingleton<ManagerTarsk>
{
public:
    static constexpr u32 kReservedRecords = 384;
    // The bone of a stop request that names none; no character has it.
    static const char* const NOT_A_BONE_NAME;

    ManagerTarsk();
    ~ManagerTarsk() override;

    const char* GetpModuleName() const override { return "Tarsk::ManagerTarsk"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override { return eCALL_SUCCESS; }
    eCallResult Init() override { return eCALL_SUCCESS; }
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    eCallResult PostDeInit() override { return eCALL_SUCCESS; }
    eCallResult Render(sRenderView&, const cTime&) override { return eCALL_SUCCESS; }
    eCallResult SimUpdate(const cTime& time) override;

    // An emitter's start: its bone (when named), counts, lifetime and flags.
    void StartEffect(const ResourceIdentifier& lefId, const Entities::ModuleEmitterTarsk& module,
                     Entities::Entity& owner);
    // An effect action's start: the request's bone when one is named, else the
    // blueprint's; delay in steps; the colour as packed RGBA.
    void StartEffect(const ResourceIdentifier& lefId,
                     const Entities::BlueprintModuleFXTarskGeneric& blueprint, Entities::Entity& owner,
                     s32 seed, const std::string* pBoneName, const cVector* pOverride, u32 delay,
                     u32 colorRGBA, const cVector& positionOffset);
    // Stops the owner's records of the effect at that bone, marking them
    // finished at once with finishNow, else leaving that to the next step.
    void StopEffect(const ResourceIdentifier& lefId, const Entities::BlueprintModuleFXTarskGeneric& blueprint,
                    Entities::Entity& owner, const std::string& boneName, bool finishNow);
    void ClearAllEffects();

    [[nodiscard]] const std::vector<std::unique_ptr<TarskFX>>& GetEffects() const { return m_EffectsVec; }

private:
    struct Start
    {
        const ResourceIdentifier& lefId;
        std::optional<std::string> boneName;
        bool usesBone;
        bool attached;
        f32 lifeDuration;
        bool destroyWithEntity;
        bool usesAttachmentRotation;
        Entities::Entity& owner;
        s32 instanceCount;
        const cVector* pOverride;
        u32 delay;
        u32 colorRGBA;
        cVector positionOffset;
    };
    void StartEffectInternal(const Start& start);
    TarskFX* FindOrCreateEffect(const Start& start);
    TarskFX* NewRecord(size_t at);

    std::vector<std::unique_ptr<TarskFX>> m_EffectsVec;
};

} // namespace Tarsk
