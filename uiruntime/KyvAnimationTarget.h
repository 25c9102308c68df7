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
//
// It is also the input hub: the host's input words wait in a fixed queue
// until the frame step routes them, in order, to the clips that take input,
// the Key and Mouse listeners, the pointer's press, roll-over and drag
// tracking, the buttons' state machine and focus navigation. A word equal to
// the last queued one is dropped (repeats within a frame collapse); a full
// queue reports QUEUED_INPUTS and drops the word. With an input mask set only
// the mask clip and its descendants take input.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvInputTypes.h"
#include "uiruntime/Render/KyvMatrix.h"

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

class KyvCharacter;
class JxStringC;

class KyvAnimationTarget
{
public:
    // The tables every target shares (the button instance list and the
    // analogue records); false without memory.
    [[nodiscard]] static bool SetupStaticData(const KyvInitParmsT& parms);
    static void CleanupStaticData();

    bool Initialize(const KyvInitParmsT& parms);
    // Cancels timers and empties the sets before the level list goes.
    void PreDestroy();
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

    // Input --------------------------------------------------------------
    bool AddInput(u32 word);
    bool AddInput(KyvInputType type, KyvInputState state, KyvInputController controller);
    bool AddInput(long x, long y);
    // A stick reading is stored and queued as a press of the stick; trigger
    // readings are stored; controllers past the last one are ignored.
    void AddAnalogInput(const KyvAnalogStickInfo& info);
    // Routes every queued word (those queued while routing too), then empties
    // the queue. DropInputs empties it unrouted.
    void ProcessInputs();
    void DropInputs() { mnQueuedInputs = 0; }
    void ProcessRirInput(u32 input, bool bCheck);
    void ProcessInputSet(s32 type, s32 state, u32 input, s32 controller, bool bCheckTop);
    void ProcessListenerEvents(s32 type, s32 state, u32 input, s32 controller);
    // Queues the listener's handlers for the events (clip-event flags).
    void AddListenerToQueue(KyvValue* pValue, u32 nEventFlags, u32 input);
    void ProcessMouseState(bool bMouseDown, bool bMouseUp, u32 input);
    // The last pointer position lies in the clip's stage bounds, edges included.
    bool PointHits(KyvCIH* clip) const;
    void DragMovieClip();
    bool IsInputMasked(const KyvCIH* clip) const;
    void SetInputMask(KyvCIH* clip);
    s32 QueuedInputs() const { return mnQueuedInputs; }
    u32 QueuedInput(s32 i) const { return i >= 0 && i < mnQueuedInputs ? maQueuedInputs[i] : 0; }
    // The clip under the pointer with mouse events (the undefined value when
    // none); the pressed and rolled-over clips.
    KyvValue* TopMostSprite() const { return mpTopMostSprite; }
    KyvValue* OnPress() const { return mpOnPress; }
    KyvValue* OnRollOver() const { return mpOnRollOver; }

    // Buttons ------------------------------------------------------------
    // The per-frame list of button clips with their stage matrices, in
    // drawing order (later entries lie above).
    static void AppendButtonToBIL(KyvCIH* clip, const KyvMatrix* matrix);
    static void RemoveFromBIL(const KyvCIH* clip);
    static void ClearBIL();
    static s32 BILCount() { return snBILCount; }
    KyvCIH* GetButton(int x, int y) const;
    static bool IsPointInButtonHitTestRegion(const KyvCharacter& button, const KyvMatrix* m, float x,
                                             float y);
    void ProcessButtonState();
    // What one transition (condition bits) triggers: condition actions,
    // handlers, the transition sound.
    void DoButtonActions(KyvCIH* pInst, u32 nTransition);
    static u32 ActionConditionFlagToActionEventFlags(u32 flags);
    // Sets a button's state (its records of that state shown).
    static void GotoButtonState(KyvCIH* button, u32 state);

    // Focus and navigation -----------------------------------------------
    int HandleFocusButton(s32 type, s32 state, KyvCIH** ppNewButton);
    void HandleAutoNav(KyvCIH* pNewButton, s32 type, s32 state);
    void SetValidFocusButton();
    KyvCIH* FocusButton() const { return mpFocusButton; }
    bool ButtonDown() const { return mbButtonDown; }

    // The last decoded pointer position.
    static long snXMousePos;
    static long snYMousePos;

    // The dragged clip (one reference; null when none); its limits and grab
    // offset: a minimum x, b minimum y, c maximum x, d maximum y, tx and ty
    // the offset (-9999 in a limit: no limit).
    KyvValue* mpDragMC = nullptr;
    KyvMatrix mDragPos{0, 0, 0, 0, 0, 0};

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
    static constexpr s32 kNumAnalogControllers = KyvInputController_NumControllers;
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
    struct ButtonEntry
    {
        KyvCIH* pCIH;
        KyvMatrix matrix;
    };
    static ButtonEntry* saButtonInstanceList;
    static s32 siButtonInstanceListSize;
    static s32 snBILCount;
    static u8* sapCIHMatrixHelper;

    static void SetRef(KyvValue*& slot, KyvValue* v);
    // The first key-press condition of the button naming type: its actions
    // queued for the button's parent; false when it has none.
    bool QueueKeyConditions(KyvCIH* button, s32 type);
    void DropClipReferences(const KyvCIH* clip);

    KyvCIH* mpInputMask = nullptr;
    s32 miMaxQueuedInputs = 0;
    s32 mnQueuedInputs = 0;
    u32* maQueuedInputs = nullptr;
    // Each holds one reference; the undefined value when none.
    KyvValue* mpOnPress = nullptr;
    KyvValue* mpOnRollOver = nullptr;
    KyvValue* mpTopMostSprite = nullptr;
    KyvCIH* mpFocusButton = nullptr; // one reference
    bool mbButtonDown = false;

    KyvActionQueueC mQueue;
    KyvIntervalTimer* maIntervalTimers = nullptr;
    s32 miMaxIntervalTimers = 0;
};

// The simulation target's animation target (null before start-up).
extern KyvAnimationTarget* gpKyvAnimationTarget;

// The runner that queues frame scripts on the animation target's queue.
IKyvScriptRunner* KyvQueueingScriptRunner();

// Input helpers shared by routing, buttons and navigation.
// The 15-bit two's-complement field of an input word starting at shift.
long unpackSignedBitField(long word, unsigned long shift);
// Even-odd crossing test of a triangle (three x, y pairs), each edge counted
// for y from one end (included) to the other (excluded).
bool PointInTri(const float* triangle, float x, float y);
// The grid position an instance name ends in ("Item_3_2": column 3, row 2);
// the row is stored even when the rest fails.
bool GetCharacterGridPosition(const JxStringC& strText, long* pX, long* pY);
// A candidate's score in a direction (-1: no candidate).
float _getButtonScore(s32 dir, int curX, int curY, int x, int y);
// The best clip to move to from pInstStart among pCIH's members (none: the
// first that takes part), climbing to the parents; none past 32 levels.
KyvCIH* GetBestButton(s32 eType, KyvCIH* pCIH, KyvCIH* pInstStart);

// Calls fn with self as this and no arguments now, as an entry of its own.
void KyvCallAtOnce(KyvValue* self, KyvValue* fn);
