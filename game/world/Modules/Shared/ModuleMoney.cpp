/*
 * Keeps a fixed pool of bill entities and flies each bill through a timed path. ModuleMoney fills
 * the pool on its first active update, and TakeBill then puts bills into the world in turn.
 * ModuleLocomotorMoney moves a bill that is in the world and takes it out again when its time is
 * up, which leaves the entity ready for reuse. The two halves share no state beyond the bill
 * entity itself.
 */
#include "game/world/Modules/Shared/ModuleMoney.h"

#include <algorithm>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/Trace.h"
#include "foundation/math/FastMath.h"

namespace Entities
{
namespace
{

// A bill count from data, held to 0-64.
s32 HeldCount(s32 count, const char* what)
{
    // Keeping counts at 0 or above matters for BuildPool, where a negative one cast to size_t
    // would ask for an enormous reserve.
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
    // Set before any work, so the pool is built once only; bills that could not be created are not
    // tried again later.
    mIsInitialized = true;
    const auto& data = *static_cast<const BlueprintModuleMoney*>(m_pBlueprint);
    // With 7 denominations asked for and 5 blueprints, 5 are built. This shortening writes no
    // trace line, unlike a held count.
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
            // A failed bill still takes its place as kNoEntity. TakeBill computes positions from
            // equal-sized blocks, so a left-out entry would shift the bills behind it into the
            // wrong denomination.
            mBills.push_back(bill != nullptr ? id : kNoEntity);
        }
    }
}

Entity* ModuleMoney::TakeBill(s32 denomination)
{
    // Before the pool is built the denomination count is 0, so each request ends here.
    if (denomination < 0 || denomination >= GetDenominationCount() || m_BillsPerDenomination == 0)
        return nullptr;
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (manager == nullptr)
        return nullptr;
    s32& next = mLeastRecentlyUsedBills[static_cast<size_t>(denomination)];
    // The bills of the denomination in turn, passing over those that are gone.
    for (s32 tries = 0; tries < m_BillsPerDenomination; ++tries)
    {
        // With 10 bills each, denomination 2 and next 3 give slot 23.
        const size_t slot = static_cast<size_t>(denomination) * static_cast<size_t>(m_BillsPerDenomination) +
                            static_cast<size_t>(next);
        // Moved on before the lookup, so a missing bill is passed over as well; after bill 9 of 10
        // it returns to 0.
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

// The flight reads these copies and not the blueprint, so a change to one bill's settings leaves
// the others alone.
ModuleLocomotorMoney::ModuleLocomotorMoney(BlueprintModuleLocomotorMoney* blueprint, Entity& entity)
    : ModuleLocomotorGeneric(blueprint, entity), m_StartPosition(blueprint->m_StartPosition),
      m_EndPosition(blueprint->m_EndPosition), m_StartScale(blueprint->m_StartScale),
      m_EndScale(blueprint->m_EndScale), m_DurationMS(blueprint->m_DurationMS),
      m_HangTimeMS(blueprint->m_HangTimeMS), m_StartDurationMS(blueprint->m_StartDurationMS),
      m_FinalDurationMS(blueprint->m_FinalDurationMS), m_FinalPosition(blueprint->m_FinalPosition),
      m_FinalScale(blueprint->m_FinalScale)
{
}

void ModuleLocomotorMoney::HideBill()
{
    // Clearing the flag makes the next update take a new start time, so a reused bill does not
    // continue the old flight.
    mIsInitialized = false;
    m_Entity.OnRemoveFromWorld(false);
}

void ModuleLocomotorMoney::DoUpdateLocomotor(const cTime& now)
{
    if (!mIsInitialized)
    {
        mIsInitialized = true;
        mStartTime = now;
    }
    // Four ticks make a millisecond, the unit of the duration settings. The first step of a flight
    // has e = 0 and so shows the start position, even with no start delay.
    const f32 e = static_cast<f32>((now - mStartTime).m_Ticks) / 4.0f;
    if (e < 0.0f)
        HideBill();
    // The phases follow one another on one time line. With s 100, d 1000, h 200 and f 400 they end
    // at 100, 1100, 1300 and 1700.
    const f32 s = m_StartDurationMS;
    const f32 d = m_DurationMS;
    const f32 h = m_HangTimeMS;
    const f32 f = m_FinalDurationMS;
    // The final values are the default, so the step that runs past the last phase places the bill
    // exactly at its end.
    f32 scale = m_FinalScale;
    cVector position = m_FinalPosition;
    bool done = false;
    // quirk: a phase of length 0 is never entered, as the one before it
    // already covers its end, so neither fraction divides by 0.
    if (e <= s)
    {
        scale = m_StartScale;
        position = m_StartPosition;
    }
    else if (e <= s + d)
    {
        // With the times above, e = 600 is halfway through the flight, but t is 0.25, so only a
        // quarter of the way is covered.
        const f32 t = ((e - s) / d) * ((e - s) / d);
        scale = Lerp(m_StartScale, m_EndScale, t);
        position = m_StartPosition + (m_EndPosition - m_StartPosition) * t;
    }
    else if (e <= s + d + h)
    {
        scale = m_EndScale;
        position = m_EndPosition;
    }
    else if (e <= s + d + h + f)
    {
        const f32 t = ((e - s - d - h) / f) * ((e - s - d - h) / f);
        scale = Lerp(m_EndScale, m_FinalScale, t);
        position = m_EndPosition + (m_FinalPosition - m_EndPosition) * t;
    }
    else
    {
        done = true;
    }
    // Built from scale and position alone, so the bill gets no rotation from its flight.
    cMatrix world;
    world.BuildScale(scale);
    world.SetTrans(position);
    SetWorldMatrix(world);
    // Hidden only after the final matrix is set, so the bill leaves the world in its end position.
    if (done)
        HideBill();
}

} // namespace Entities
