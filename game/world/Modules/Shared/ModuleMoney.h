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
// "ModuleMoneySet" 0 StartPayment.
//
// The money locomotor (kind money locomotor) flies one bill each time it
// enters the world: it waits StartDurationMS at the start position and scale,
// flies to the end position in DurationMS while its scale goes to EndScale,
// hangs there HangTimeMS, flies to the final position and scale in
// FinalDurationMS, and then takes its entity out of the world. Both flights
// start slowly: the fraction covered is the square of the time fraction. A
// flight of length 0 is passed over; a clock that went back before the start
// hides the bill. The generic locomotor's own motion does not run. Script
// access "ModuleLocomotorMoneyGet"/"Set" 0-9 the ten settings in attribute
// order as 32-bit patterns, the three positions (0, 1, 8) refused. Main
// thread only.
#pragma once

#include <vector>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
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

class BlueprintModuleLocomotorMoney final : public BlueprintModuleLocomotorGeneric
{
public:
    BlueprintModuleLocomotorMoney() { SetKindOf(KindOf::KINDOF_LOCOMOTORMONEY); }
    KILNOR_MODULE_FACTORY_DECL;

    cVector m_StartPosition{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_EndPosition{0.0f, 100.0f, 0.0f, 0.0f};
    f32 m_StartScale = 1.0f;
    f32 m_EndScale = 1.0f;
    f32 m_DurationMS = 1000.0f;
    f32 m_HangTimeMS = 0.0f;
    f32 m_StartDurationMS = 0.0f;
    f32 m_FinalDurationMS = 0.0f;
    cVector m_FinalPosition{0.0f, 100.0f, 0.0f, 0.0f};
    f32 m_FinalScale = 1.0f;
};

class ModuleLocomotorMoney final : public ModuleLocomotorGeneric
{
public:
    ModuleLocomotorMoney(BlueprintModuleLocomotorMoney* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override
    {
        static_cast<void>(ModuleLocomotorGeneric::HandleMessage(message, senderId));
        return true;
    }
    void OnAddToWorld() override { mIsInitialized = false; }
    void DoUpdateLocomotor(const cTime& now) override;
    // Ends the flight: the entity leaves the world (not destroyed).
    void HideBill();
    KILNOR_SCRIPT_ACCESS_DECL;

    cTime mStartTime;
    bool mIsInitialized = false;
    cVector m_StartPosition;
    cVector m_EndPosition;
    f32 m_StartScale;
    f32 m_EndScale;
    f32 m_DurationMS;
    f32 m_HangTimeMS;
    f32 m_StartDurationMS;
    f32 m_FinalDurationMS;
    cVector m_FinalPosition;
    f32 m_FinalScale;
};

} // namespace Entities
