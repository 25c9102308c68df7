// Unlocks: the unlock manager, a module that keeps the unlockable entities, the
// saved lock state by entity id and the items picked for unlocking, and the
// unlock module that marks an entity as unlockable.
//
// Items go from locked to pending (QueryUnlock picks one at random from the
// critical stream) to unlocked (AwardUnlock); nothing relocks an item. The
// manager's state travels in the player profile as one 1,608-byte record of
// big-endian words, the same bytes on any host: the play time, the true entry
// count, then 200 {entity id, status} pairs (the first 200 entries, zeros
// after). Serialise answers 0 when more than 200 entries did not fit (the
// record is still written). Deserialise reads the whole record first and
// changes nothing unless all of it was there (answer 0); a status it does not
// know reads as locked. Unlockables are held by entity id; an entity that is
// gone resolves to nothing. Main thread only.
#pragma once

#include <span>
#include <vector>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "foundation/core/IInputStream.h"
#include "foundation/core/IOutputStream.h"
#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "foundation/services/GameTimer.h"
#include "registration/RegistrationTables.h"

enum LockStatus : u32
{
    LOCKSTATUS_LOCKED = 0,
    LOCKSTATUS_PENDING = 1,
    LOCKSTATUS_UNLOCKED = 2,
};

struct SavedUnlockInfo
{
    u32 mEntityId;
    LockStatus mLockStatus;
};

struct UnlockableInfo
{
    u32 m_EntityId;         // the unlockable entity
    bool m_IsLocked;        // still locked
    bool m_IsDefaultUnlock; // its blueprint had it unlocked already
};

namespace Entities
{

class ModuleUnlockExplicit;

class BlueprintModuleUnlockExplicit : public BlueprintModuleBase
{
public:
    BlueprintModuleUnlockExplicit() { SetKindOf(KindOf::KINDOF_UNLOCK); }
    static BlueprintModuleBase* Construct();
    ModuleBase* InstantiateModule(Entity& entity) override;

    bool IsLocked = true;
};

class ModuleUnlockExplicit : public ModuleBase
{
public:
    ModuleUnlockExplicit(BlueprintModuleUnlockExplicit* blueprint, Entity& entity)
        : ModuleBase(blueprint, entity), m_IsLocked(blueprint->IsLocked)
    {
    }

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32&, UpdateChannelId::UpdateChannelId&) override {}
    void LoadPostProcess() override;
    bool GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                              s32& kilnishParam) override;
    bool SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                              s32 kilnishParam) override;

    [[nodiscard]] bool GetIsLocked() const { return m_IsLocked; }

    bool m_IsLocked;
};

std::span<const Registration::ModuleTypeRow> UnlockModuleTypes();

} // namespace Entities

class ManagerEntityUnlock final : public iModule, public BasicSingleton<ManagerEntityUnlock>
{
public:
    static constexpr u32 kRecordEntries = 200;
    static constexpr u32 kRecordSize = 8 + kRecordEntries * 8; // 1,608 bytes

    ManagerEntityUnlock() : BasicSingleton<ManagerEntityUnlock>(this) {}

    const char* GetpModuleName() const override { return "ManagerEntityUnlock"; }
    eCallResult Init() override { return eCALL_SUCCESS; }
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    eCallResult SimUpdate(const cTime& time) override;
    // Clears the game-play time and the pending unlocks; the lists stay.
    void Initialise();

    void RegisterUnlockable(Entities::Entity& entity);
    // True for an id no unlockable has.
    [[nodiscard]] bool IsEntityLocked(u32 entityId) const;
    // Picks a locked item of the kind (KINDOF_NONE: any) and id (0: any) for
    // unlocking; false when there is no candidate.
    bool QueryUnlock(Entities::KindOf::KindOf kind, u32 entityId);
    // Awards the pending item at index: its id, or 0 when there is none.
    u32 AwardUnlock(u32 index);
    void UnlockItem(UnlockableInfo& info, bool flag);
    u32 AddToPendingList(u32 entityId);
    void SendUnlockMessage(u32 entityId);
    [[nodiscard]] Entities::ModuleUnlockExplicit*
    GetTargetUnlockable(const UnlockableInfo& info, u32 entityId, Entities::KindOf::KindOf kind) const;
    void FixUpUnlocks();

    [[nodiscard]] u32 GetLastPendingIdx() const { return m_LastPendingIdx; }
    [[nodiscard]] static f32 GetUnlockInterval() { return 600.0f; }
    [[nodiscard]] u32 GetTotalPlayTime() const;
    [[nodiscard]] u32 GetGamePlayTime() const { return m_GamePlayTime; }
    [[nodiscard]] const std::vector<SavedUnlockInfo>& GetSavedUnlockInfo() const { return m_SavedUnlockInfo; }
    [[nodiscard]] const std::vector<UnlockableInfo>& GetUnlockables() const { return m_Unlockables; }
    [[nodiscard]] const std::vector<u32>& GetPendingUnlocks() const { return m_PendingUnlock; }

    // 1 when every entry fit, 0 when there were more than 200 or the stream
    // refused the record.
    s32 Serialise(IOutputStream& stream) const;
    // 1 when a whole record was read and applied, 0 (nothing changed) otherwise.
    s32 Deserialise(IInputStream& stream);

private:
    GameTimer m_UnlockTimer;
    u32 m_GamePlayTime = 0;
    std::vector<SavedUnlockInfo> m_SavedUnlockInfo;
    std::vector<UnlockableInfo> m_Unlockables;
    std::vector<u32> m_PendingUnlock;
    u32 m_LastPendingIdx = 0;
};
