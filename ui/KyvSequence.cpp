/*
 * Keeps the queued steps in a ring, runs them from the front on each UI tick, and lets two
 * sequences meet at a shared heap item. AddToSequence links the sequence to the tick when the
 * first step goes in, and Run unlinks it once the ring is empty. The delays, stalls and sync
 * points are ordinary steps whose static functions get their state through the instance and data
 * pointers. A step may queue more steps or clear the queue while it runs, so Run works on a copy
 * and watches m_Clears.
 */
#include "ui/KyvSequence.h"

#include <cstdint>

#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalOperators.h"
#include "ui/KyvTick.h"

namespace Mirel::Kyv
{

namespace
{
constexpr unsigned short kTickPriority = 0x8000;

// The number travels in the pointer itself, so a step's data needs no allocation and nothing has
// to free it; FromData reads it back.
void* AsData(u32 value)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
}

u32 FromData(const void* data)
{
    return static_cast<u32>(reinterpret_cast<std::uintptr_t>(data));
}
} // namespace

KyvSequence::KyvSequence(const char* name, u32 size)
    : m_Sequence(size != 0 ? size : kDefaultSize), m_Name(name != nullptr ? name : "")
{
}

KyvSequence::~KyvSequence()
{
    Clear();
}

// Sync items are shared with another sequence, so this side is marked ready and released here. The
// partner then passes at its next poll instead of waiting for a step that is gone, and whichever
// side releases last frees the item.
void KyvSequence::Clear()
{
    UnLinkMsg(KyvTickMessage());
    for (u32 i = 0; i < m_Steps; ++i)
    {
        const KyvSequenceItem& step = m_Sequence[(m_Front + i) % m_Sequence.size()];
        if (step.m_Function == &SyncStep)
        {
            auto* item = static_cast<KyvSyncItem*>(step.m_Data);
            item->ready[SideOf(*item)] = true;
            Release(item);
        }
    }
    m_Front = 0;
    m_Steps = 0;
    m_Count = 0;
    m_Stalled = 0;
    // Stall numbers keep counting across a clear, so the next stall gets a number above this mark
    // and still waits.
    m_StallsCancelled = m_StallsQueued;
    m_timeLastCalled = kNoTime;
    ++m_Clears;
}

bool KyvSequence::AddToSequence(void* instance, KyvSequenceFunction function, void* data)
{
    if (function == nullptr)
        return false;
    if (m_Steps == m_Sequence.size())
        Grow();
    if (m_Steps == 0 && !IsLinked(KyvTickMessage()))
        LinkMsg(KyvTickMessage(), nullptr, kTickPriority);
    // The index wraps round the ring: with 16 places, m_Front 14 and 3 steps queued, the new step
    // lands in place 17 % 16 = 1.
    m_Sequence[(m_Front + m_Steps) % m_Sequence.size()] = {instance, function, data};
    ++m_Steps;
    return true;
}

bool KyvSequence::AddStall()
{
    // The stall takes the next number, but m_StallsQueued moves only once the step is in, so a
    // refused step uses up no number.
    if (!AddToSequence(this, &StallStep, AsData(m_StallsQueued + 1)))
        return false;
    ++m_StallsQueued;
    return true;
}

// Unrolls the ring so that the front step sits at place 0; copying the places as they lie would
// break the order of a wrapped queue. Doubling works because the constructor never leaves the ring
// with size 0.
void KyvSequence::Grow()
{
    std::vector<KyvSequenceItem> steps(m_Sequence.size() * 2);
    for (u32 i = 0; i < m_Steps; ++i)
        steps[i] = m_Sequence[(m_Front + i) % m_Sequence.size()];
    m_Sequence.swap(steps);
    m_Front = 0;
}

void KyvSequence::CancelStalls()
{
    m_Stalled = 0;
    m_StallsCancelled = m_StallsQueued;
}

// Side 0 is this sequence and side 1 the other. With thisReady true, side 0 counts as arrived from
// the start, so the other passes its sync step without waiting while this one still waits for
// ready[1].
void KyvSequence::Join(KyvSequence& other, bool thisReady)
{
    if (&other == this)
        return;
    auto* item =
        new ("Mirel::Kyv::KyvSyncItem") KyvSyncItem{{this, &other}, {thisReady, false}, {false, false}};
    if (!AddSync(item))
    {
        delete item;
        return;
    }
    if (!other.AddSync(item))
    {
        // The other side cannot meet: let this side pass.
        item->ready[1] = true;
        // Counts the other side as passed, so this side's Release is the one that frees the item.
        item->released[1] = true;
    }
}

void KyvSequence::WaitFor(KyvSequence& other)
{
    Join(other, true);
}

void KyvSequence::Synchronize(KyvSequence& other)
{
    Join(other, false);
}

bool KyvSequence::AddSync(KyvSyncItem* item)
{
    // SideOf answers 1 for any sequence that is not side 0, so a stranger to the item has to be
    // refused here.
    if (item == nullptr || (item->seq[0] != this && item->seq[1] != this))
        return false;
    return AddToSequence(this, &SyncStep, item);
}

bool KyvSequence::AddTrace(const char* text)
{
    return AddToSequence(this, &TraceStep, const_cast<char*>(text));
}

bool KyvSequence::AddFramesDelay(u32 frames)
{
    return AddToSequence(this, &FramesDelayStep, AsData(frames));
}

bool KyvSequence::AddSecondsDelay(u32 seconds)
{
    return AddToSequence(this, &SecondsDelayStep, AsData(seconds));
}

void KyvSequence::HandleEvents(QXS::CMsg& msg)
{
    if (msg.Is(KyvTickMessage()))
        Run();
}

void KyvSequence::Run()
{
    // A step that itself causes a tick would otherwise run the same front step again from inside
    // itself.
    if (m_bRunning)
        return;
    m_bRunning = true;
    while (m_Steps != 0)
    {
        // A copy, since the step may queue more and make Grow replace the storage.
        const KyvSequenceItem step = m_Sequence[m_Front];
        const u32 clears = m_Clears;
        const eKyvSequenceStatus status = step.m_Function(step.m_Instance, m_Count, step.m_Data);
        if (clears != m_Clears)
            break; // the step dropped the queue, itself with it; what it queued since runs next tick
        if (status == KYVSEQUENCE_WAIT)
        {
            ++m_Count;
            break;
        }
        m_Front = (m_Front + 1) % static_cast<u32>(m_Sequence.size());
        --m_Steps;
        m_Count = 0;
        if (status != KYVSEQUENCE_COMPLETEANDCONTINUE)
            break;
    }
    if (m_Steps == 0)
        UnLinkMsg(KyvTickMessage());
    m_bRunning = false;
}

// The first poll raises m_Stalled and later polls wait until it drops, so ReleaseStall has no
// effect on a stall not yet polled. CancelStalls works by number: with two stalls queued it sets
// the mark to 2, both pass, and a third queued later still waits.
eKyvSequenceStatus KyvSequence::StallStep(void* instance, u32 count, void* data)
{
    auto* self = static_cast<KyvSequence*>(instance);
    if (FromData(data) <= self->m_StallsCancelled)
        return KYVSEQUENCE_COMPLETEANDCONTINUE;
    if (count == 0)
    {
        self->m_Stalled = 1;
        return KYVSEQUENCE_WAIT;
    }
    return self->m_Stalled != 0 ? KYVSEQUENCE_WAIT : KYVSEQUENCE_COMPLETEANDCONTINUE;
}

void KyvSequence::Release(KyvSyncItem* item)
{
    item->released[SideOf(*item)] = true;
    if (item->released[0] && item->released[1])
        delete item;
}

// The side that arrives second passes at once; the first passes at its next poll. The item may be
// freed by Release, so it is not touched after that.
eKyvSequenceStatus KyvSequence::SyncStep(void* instance, u32, void* data)
{
    auto* self = static_cast<KyvSequence*>(instance);
    auto* item = static_cast<KyvSyncItem*>(data);
    item->ready[self->SideOf(*item)] = true;
    if (!item->ready[0] || !item->ready[1])
        return KYVSEQUENCE_WAIT;
    self->Release(item);
    return KYVSEQUENCE_COMPLETEANDCONTINUE;
}

eKyvSequenceStatus KyvSequence::TraceStep(void*, u32, void*)
{
    return KYVSEQUENCE_COMPLETEANDCONTINUE;
}

// The count starts at 0, so a delay of 2 waits at counts 0, 1 and 2 and passes at 3.
eKyvSequenceStatus KyvSequence::FramesDelayStep(void*, u32 count, void* data)
{
    return count <= FromData(data) ? KYVSEQUENCE_WAIT : KYVSEQUENCE_COMPLETEANDCONTINUE;
}

// The start time belongs to the sequence, not to the step; that is enough because only the front
// step is polled. It goes back to kNoTime on passing, so the next delay starts its own count.
eKyvSequenceStatus KyvSequence::SecondsDelayStep(void* instance, u32, void* data)
{
    auto* self = static_cast<KyvSequence*>(instance);
    const u32 now = KESTRA::Clocks::GetActiveGameClockMs();
    if (self->m_timeLastCalled == kNoTime)
        self->m_timeLastCalled = now;
    if (now - self->m_timeLastCalled < FromData(data) * 1000u)
        return KYVSEQUENCE_WAIT;
    self->m_timeLastCalled = kNoTime;
    return KYVSEQUENCE_COMPLETEANDCONTINUE;
}

} // namespace Mirel::Kyv
