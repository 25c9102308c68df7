// The pool of bank notes that fly across the board. The money module (kind
// money) builds the pool once, on its first active update: for each
// denomination that has a bill blueprint, NumberOfBillsPerDenomination bill
// entities, each taken out of the world again at once. Both counts come from
// data and are held to 0-64 (one "entities" trace line when held); a
// BlueprintIdArray shorter than NumberOfDenominations makes bills only for the
// blueprints it has. TakeBill hands out a bill: the least recently used one of
// its denomination goes into the world, and its money locomotor plays the
// flight. Script access: "ModuleMoneyGet" 0 StartPayment (the module's copy), 1
// and 2 the counts as the blueprint holds them, 3 (the array) refused;
// "ModuleMoneySet" 0 StartPayment. Main thread only.
#pragma once

#include <vector>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/ModuleDeclare.h"

namespace Entities
{

class BlueprintModuleMoney final : public BlueprintModuleBase
{
public:
    static constexpr s32 kMaxCount = 64;

    BlueprintModuleMoney() { SetKindOf(KindOf::KINDOF_MONEY); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_NumberOfDenominations = 7;
    s32 m_NumberOfBillsPerDenomination = 10;
    KilnorArray<u32> m_BlueprintIdArray;
    bool m_StartPayment = false;
};

class ModuleMoney final : public ModuleBase
{
public:
    ModuleMoney(BlueprintModuleMoney* blueprint, Entity& entity)
        : ModuleBase(blueprint, entity), m_StartPayment(blueprint->m_StartPayment)
    {
    }

    bool HandleMessage(const Message&, u32) override { return true; }
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    // Puts the least recently used bill of the denomination into the world
    // (its flight starts again) and answers its entity; null for a
    // denomination without bills or before the pool exists.
    Entity* TakeBill(s32 denomination);

    // The pool's shape as built: denominations with bills and bills of each.
    [[nodiscard]] s32 GetDenominationCount() const
    {
        return static_cast<s32>(mLeastRecentlyUsedBills.size());
    }
    [[nodiscard]] s32 GetBillsPerDenomination() const { return m_BillsPerDenomination; }

    bool mIsInitialized = false;
    s32 mDenomination = 0;
    std::vector<u32> mBills;                  // entity ids (kNoEntity: none), denomination by denomination
    std::vector<s32> mLeastRecentlyUsedBills; // per denomination: the bill handed out next
    bool m_StartPayment;

private:
    void BuildPool();
    s32 m_BillsPerDenomination = 0;
};

} // namespace Entities
