// A step queue that spreads work over UI ticks: each tick (KyvTickMessage)
// runs the front step; a step answers wait (polled again next tick, with a
// count of the polls that waited), complete (the next step runs next tick) or
// complete-and-continue (the next step runs in the same tick). A sequence is
// linked to the tick only while it holds steps.
//
// Besides the callers' own steps it offers a stall (waits until released),
// a delay of frames or of seconds of the active game clock, a trace mark and
// a sync point shared with another sequence (each side stops there until the
// other has reached its own). The queue starts with room for the size given
// and grows when a flow queues more before the tick runs them (a screen
// opened and closed many times between two ticks). A destroyed sequence lets every sequence synced with
// it go on. Main thread only.
#pragma once

#include <vector>

#include "foundation/events/EventHandler.h"
#include "platform/os/OSTypes.h"

namespace Mirel::Kyv
{

enum eKyvSequenceStatus : s32
{
    KYVSEQUENCE_WAIT = 0,
    KYVSEQUENCE_COMPLETE = 1,
    KYVSEQUENCE_COMPLETEANDCONTINUE = 2,
};

using KyvSequenceFunction = eKyvSequenceStatus (*)(void* instance, u32 count, void* data);

struct KyvSequenceItem
{
    void* m_Instance;
    KyvSequenceFunction m_Function;
    void* m_Data;
};

class KyvSequence;

// The meeting point of two sequences; freed when both have passed it.
struct KyvSyncItem
{
    KyvSequence* seq[2];
    bool ready[2];
    bool released[2];
};

class KyvSequence final : public QXS::CEventHandler
{
public:
    static constexpr u32 kDefaultSize = 16;
    static constexpr u32 kNoTime = 0xFFFFFFFFu;

    // size 0 gives kDefaultSize steps; name is not copied.
    KyvSequence(const char* name, u32 size);
    ~KyvSequence() override;
    KyvSequence(const KyvSequence&) = delete;
    KyvSequence& operator=(const KyvSequence&) = delete;

    // False (nothing queued) when function is null.
    bool AddToSequence(void* instance, KyvSequenceFunction function, void* data);
    bool AddStall();
    // Clears a stall being waited on.
    void ReleaseStall() { m_Stalled = 0; }
    // Clears a stall being waited on and lets every stall queued so far pass.
    void CancelStalls();
    // This sequence stops at the sync point until other has reached its own;
    // other does not wait for this one. Nothing for this sequence itself.
    void WaitFor(KyvSequence& other);
    // Each stops at its sync point until the other has reached its own.
    void Synchronize(KyvSequence& other);
    // A sync point on an item this sequence is a side of.
    bool AddSync(KyvSyncItem* item);
    bool AddTrace(const char* text);
    // Holds the sequence for frames + 1 ticks.
    bool AddFramesDelay(u32 frames);
    // Holds the sequence until seconds have passed on the active game clock
    // since the step was first polled.
    bool AddSecondsDelay(u32 seconds);

    // Drops every queued step (sequences synced with this one go on); a step
    // may drop its own queue.
    void Clear();

    void HandleEvents(QXS::CMsg& msg) override;
    // One tick's steps.
    void Run();

    [[nodiscard]] bool IsEmpty() const { return m_Steps == 0; }
    [[nodiscard]] u32 GetStepCount() const { return m_Steps; }
    [[nodiscard]] u32 GetCapacity() const { return static_cast<u32>(m_Sequence.size()); }
    [[nodiscard]] bool IsStalled() const { return m_Stalled != 0; }
    [[nodiscard]] const char* GetName() const { return m_Name; }
    [[nodiscard]] u32 GetTimeLastCalled() const { return m_timeLastCalled; }

private:
    static eKyvSequenceStatus StallStep(void* instance, u32 count, void* data);
    static eKyvSequenceStatus SyncStep(void* instance, u32 count, void* data);
    static eKyvSequenceStatus TraceStep(void* instance, u32 count, void* data);
    static eKyvSequenceStatus FramesDelayStep(void* instance, u32 count, void* data);
    static eKyvSequenceStatus SecondsDelayStep(void* instance, u32 count, void* data);
    // This sequence's side of item (0 or 1).
    u32 SideOf(const KyvSyncItem& item) const { return item.seq[0] == this ? 0 : 1; }
    // Passes item on this side; frees it once both sides have.
    void Release(KyvSyncItem* item);
    void Join(KyvSequence& other, bool thisReady);
    void Grow();

    std::vector<KyvSequenceItem> m_Sequence;
    u32 m_Front = 0;
    u32 m_Steps = 0;
    u32 m_Count = 0;
    u32 m_Stalled = 0;
    // Stalls are numbered as queued; those up to m_StallsCancelled pass.
    u32 m_StallsQueued = 0;
    u32 m_StallsCancelled = 0;
    const char* m_Name;
    u32 m_timeLastCalled = kNoTime;
    // Counts Clear calls, so a run sees a step that dropped the queue.
    u32 m_Clears = 0;
    bool m_bRunning = false;
};

} // namespace Mirel::Kyv
