// The movie target's script scheduling: the action queue, the interval timers
// and the drag state.
//
// Frame actions and handler functions never run when they are found: they are
// queued and run in one batch per frame step (RunActions), in queue order.
// The queue is a ring of fixed capacity with insertion at both ends; one slot
// always stays empty, so a queue of N slots holds N - 1 entries, and a full
// queue reports ACTIONPOOL and drops the new entry. Entries added at the back
// during a batch run in it; entries added at the front lie before the walk
// and are released unrun when the batch ends.
//
// Interval timers advance by the frame time and call their function when due,
// at most once per step; a timer whose function's clip is gone cancels itself.
// A timer keeps at most six extra arguments: more are reported
// (INTERVAL_PARAMS) and dropped.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/Display/KyvDisplayList.h"

struct KyvInitParmsT;
class KyvValue;
class KyvCIH;
class IKyvScriptRunner;

class KyvActionQueueC
{
public:
    enum KYV_ACTION_TYPE : u8
    {
        AAT_NONE,
        AAT_ACTION,
        AAT_FUNCTION,
    };
    struct Entry
    {
        KYV_ACTION_TYPE eActionType = AAT_NONE;
        u32 input = 0;
        // An action: the stream (console address) and its clip.
        long nFrame = 0;
        u32 stream = 0;
        KyvValue* pCIH = nullptr; // a clip handle, or the empty clip
        // A function: this, the function and its argument count.
        KyvValue* pContext = nullptr;
        KyvValue* pFuncDef = nullptr;
        int nParams = 0;
    };

    // False when the pool cannot hold size entries.
    bool Initialize(s32 size);
    void Shutdown();

    bool AddActionBack(u32 stream, KyvCIH* clip, u32 input);
    bool AddActionFront(u32 stream, KyvCIH* clip, u32 input);
    bool AddFunctionBack(KyvValue* pContext, KyvValue* pFuncDef, int nParams, u32 input);
    bool AddFunctionFront(KyvValue* pContext, KyvValue* pFuncDef, int nParams, u32 input);
    // Removes the first queued action of clip (not the one running).
    void RemoveActionFor(const KyvCIH* clip);
    void ClearActions();

    s32 GetDequeSize() const;
    s32 Capacity() const { return miActionPoolSize; }
    const Entry* GetDequeLocation(s32 i) const;
    s32 Increment(s32 at) const { return at + 1 == miActionPoolSize ? 0 : at + 1; }
    s32 Decrement(s32 at) const { return at == 0 ? miActionPoolSize - 1 : at - 1; }
    bool IsLastItemOrBeyond(s32 at) const;
    void RegisterReferences();
    // Runs the queued entries as one batch (see the file comment).
    void RunActions();

private:
    Entry* Reserve(bool front);
    static void Release(Entry& e);

    Entry* maActionPool = nullptr;
    s32 mpStartDeque = 0;
    s32 mpEndDeque = 0;
    s32 mpCurDeque = -1;
    s32 miActionPoolSize = 0;
};

struct KyvIntervalTimer
{
    static constexpr s32 kMaxParams = 6;

    long bValid = 0;
    KyvValue* pCBFunction = nullptr;
    float fInterval = 0.0f;
    float fCurTime = 0.0f;
    KyvValue* pContext = nullptr; // null: the function's clip is this
    KyvValue* pParams[kMaxParams] = {};
    s32 nParams = 0;
    long nIntervalId = 0;

    // Releases the function, the context and the parameters; inactive.
    void Cancel();
    void CleanParams();
    static long GenerateId();
    static long snNextId;
};

class KyvAnimationTarget
{
public:
    bool Initialize(const KyvInitParmsT& parms);
    void Shutdown();

    KyvActionQueueC& Queue() { return mQueue; }
    void RunActions() { mQueue.RunActions(); }
    void TickIntervalTimers(long nMilliseconds);
    void RemoveTimerFunctions(KyvCIH* pAnimCIH);
    void RegisterReferences();
    void RemoveClipFromSets(KyvCIH* clip);

    // setInterval's record: the id, or 0 when every slot is in use (reported).
    long AddIntervalTimer(KyvValue* pFunction, KyvValue* pContext, float fInterval, KyvValue* const* params,
                          s32 nParams);
    void ClearInterval(long id);
    s32 MaxIntervalTimers() const { return miMaxIntervalTimers; }
    const KyvIntervalTimer* Timer(s32 i) const
    {
        return i >= 0 && i < miMaxIntervalTimers ? &maIntervalTimers[i] : nullptr;
    }

    // The dragged clip (one reference; null when none) and the constraint
    // rectangle and grab offset: left, top, right, bottom, offset x, y.
    KyvValue* mpDragMC = nullptr;
    float mDragPos[6] = {};

    // The level list: the level roots in depth order (the depth is the level).
    KyvDisplayList mDisplayList;
    // The caches new clips join (buttons, clips with input events, text
    // fields that hear the wheel).
    KyvValueSet mButtonSet;
    KyvValueSet mInputSet;
    KyvValueSet mMouseListenerSet;
    // Key's listener objects.
    KyvValueSet mListenerSet;
    // The input word being routed (what Key answers about), when
    // mbHasCurrentInput.
    u32 mnCurrentInput = 0;
    bool mbHasCurrentInput = false;
    // The last stick and trigger values of each controller (by controller
    // number, 0-9).
    static constexpr s32 kNumAnalogControllers = 10;
    struct AnalogStick
    {
        float fXAxisValue = 0.0f, fYAxisValue = 0.0f;
    };
    struct AnalogTriggers
    {
        float fLeft = 0.0f, fRight = 0.0f;
    };
    static AnalogStick sgAStickLeft[kNumAnalogControllers];
    static AnalogStick sgAStickRight[kNumAnalogControllers];
    static AnalogTriggers sgATriggers[kNumAnalogControllers];

private:
    KyvActionQueueC mQueue;
    KyvIntervalTimer* maIntervalTimers = nullptr;
    s32 miMaxIntervalTimers = 0;
};

// The simulation target's animation target (null before start-up).
extern KyvAnimationTarget* gpKyvAnimationTarget;

// The runner that queues frame scripts on the animation target's queue.
IKyvScriptRunner* KyvQueueingScriptRunner();
