#include "game/world/Modules/Shared/ModuleMoney.h"

#include <algorithm>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/Trace.h"

namespace Entities
{
namespace
{

// A bill count from data, held to 0-64.
s32 HeldCount(s32 count, const char* what)
{
    const s32 held = std::clamp(count, 0, BlueprintModuleMoney::kMaxCount);
    if (held != count)
        Trace::Line(Trace::kEntities, "money pool: %s %d held to %d", what, count, held);
    return held;
}

} // namespace

void ModuleMoney::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

s32 ModuleMoney::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    if (IsActivated() && !mIsInitialized)
        BuildPool();
    return 0;
}

void ModuleMoney::BuildPool()
{
    mIsInitialized = true;
    const auto& data = *static_cast<const BlueprintModuleMoney*>(m_pBlueprint);
    const s32 denominations = std::min(HeldCount(data.m_NumberOfDenominations, "denominations"),
                                       static_cast<s32>(data.m_BlueprintIdArray.GetCount()));
    m_BillsPerDenomination = HeldCount(data.m_NumberOfBillsPerDenomination, "bills per denomination");
    mBills.reserve(static_cast<size_t>(denominations) * static_cast<size_t>(m_BillsPerDenomination));
    mLeastRecentlyUsedBills.reserve(static_cast<size_t>(denominations));
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    for (s32 i = 0; i < denominations; ++i)
    {
        mLeastRecentlyUsedBills.push_back(0);
        for (s32 n = 0; n < m_BillsPerDenomination; ++n)
        {
            const u32 id = manager != nullptr
                               ? manager->CreateEntity(data.m_BlueprintIdArray[static_cast<u32>(i)], nullptr,
                                                       true, true, false)
                               : kNoEntity;
            Entity* bill = manager != nullptr ? manager->FindEntity(id) : nullptr;
            if (bill != nullptr)
                bill->OnRemoveFromWorld(false);
            mBills.push_back(bill != nullptr ? id : kNoEntity);
        }
    }
}

Entity* ModuleMoney::TakeBill(s32 denomination)
{
    if (denomination < 0 || denomination >= GetDenominationCount() || m_BillsPerDenomination == 0)
        return nullptr;
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (manager == nullptr)
        return nullptr;
    s32& next = mLeastRecentlyUsedBills[static_cast<size_t>(denomination)];
    // The bills of the denomination in turn, passing over those that are gone.
    for (s32 tries = 0; tries < m_BillsPerDenomination; ++tries)
    {
        const size_t slot = static_cast<size_t>(denomination) * static_cast<size_t>(m_BillsPerDenomination) +
                            static_cast<size_t>(next);
        next = (next + 1) % m_BillsPerDenomination;
        Entity* bill = manager->FindEntity(mBills[slot]);
        if (bill == nullptr)
            continue;
        mDenomination = denomination;
        bill->OnAddToWorld(true);
        return bill;
    }
    return nullptr;
}

} // namespace Entities
