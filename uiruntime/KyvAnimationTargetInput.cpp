// The movie target's input: the queue, the analogue records and the routing
// of each word to clips, listeners, pointer tracking, buttons and focus.
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/KyvValue/KyvScriptFunction.h"
#include "uiruntime/Movie/KyvCIH.h"

// Set when a pointer word is routed, not when it is queued, so hit tests and dragging see the
// position as of the word being processed.
long KyvAnimationTarget::snXMousePos = 0;
long KyvAnimationTarget::snYMousePos = 0;

namespace
{
namespace W = KyvInputWord;

// One bit per event, so several can be combined in a mask and tested together.
constexpr u32 kMouseMove = 0x8, kMouseDown = 0x10, kMouseUp = 0x20, kKeyDown = 0x40, kKeyUp = 0x80,
              kPress = 0x400, kRelease = 0x800, kReleaseOutside = 0x1000, kRollOver = 0x2000,
              kRollOut = 0x4000, kDragOver = 0x8000, kDragOut = 0x10000, kKeyPress = 0x20000,
              kMouseWheel = 0x80000;

struct ListenerRow
{
    u32 flag;
    const char* name;
};
// Maps an event bit to the method name looked up on a listener. A bit without a row here, such as
// kPress, queues nothing through AddListenerToQueue.
constexpr ListenerRow kListenerEvents[] = {
    {kKeyUp, "onKeyUp"},     {kKeyDown, "onKeyDown"},     {kMouseDown, "onMouseDown"},
    {kMouseUp, "onMouseUp"}, {kMouseMove, "onMouseMove"}, {kMouseWheel, "onMouseWheel"},
};

bool IsWheel(s32 state)
{
    return state == KyvInputState_WheelUp || state == KyvInputState_WheelDown;
}
} // namespace

long unpackSignedBitField(long word, unsigned long shift)
{
    // Bit 14 of the field is its sign, giving a range of -16384 to 16383. A field of 0x7FFF
    // becomes 0x7FFF - 0x8000 = -1, and 0x3FFF stays 16383.
    const long v = (static_cast<unsigned long>(word) >> shift) & 0x7FFF;
    return v & 0x4000 ? v - 0x8000 : v;
}

void KyvAnimationTarget::SetRef(KyvValue*& slot, KyvValue* v)
{
    // Null is stored as the undefined value, which KyvDefinedClip then reports as no clip.
    if (!v)
        v = gpUndefinedValue;
    if (slot == v)
        return;
    // The slot takes the new value and its reference before the old one is released, so anything
    // the release sets off already finds the slot updated.
    KyvValue* old = slot;
    slot = v;
    if (v)
        v->AddRef();
    if (old)
        old->Release();
}

// The queue --------------------------------------------------------------------

bool KyvAnimationTarget::AddInput(u32 word)
{
    if (!maQueuedInputs)
        return false;
    // The full test comes before the repeat test, so at a full queue even a repeated word is
    // reported as an overflow.
    if (mnQueuedInputs >= miMaxQueuedInputs)
    {
        KyvHighwaterMemoryMetricsImpl::ReportOverflow(KyvHighwaterMemoryMetrics::TYPE_QUEUED_INPUTS,
                                                      maQueuedInputs, &word);
        return false;
    }
    // quirk: a word equal to the last queued one is dropped, so repeats
    // within a frame collapse (a second press after a missed release too).
    if (mnQueuedInputs > 0 && maQueuedInputs[mnQueuedInputs - 1] == word)
        return false;
    maQueuedInputs[mnQueuedInputs++] = word;
    return true;
}

bool KyvAnimationTarget::AddInput(KyvInputType type, KyvInputState state, KyvInputController controller)
{
    return AddInput(W::Key(type, state, controller));
}

bool KyvAnimationTarget::AddInput(long x, long y)
{
    return AddInput(W::Pointer(x, y));
}

void KyvAnimationTarget::AddAnalogInput(const KyvAnalogStickInfo& info)
{
    const u8 c = info.nController;
    if (c >= kNumAnalogControllers)
        return; // the records hold ten controllers
    switch (info.nSide)
    {
    case KyvInputType_LeftAnalogStick:
    case KyvInputType_RightAnalogStick:
        (info.nSide == KyvInputType_LeftAnalogStick ? sgAStickLeft : sgAStickRight)[c] = {info.fXAxisValue,
                                                                                          info.fYAxisValue};
        // The word holds only side, state and controller; the axis values are read from the
        // record. Two readings of one stick queued in a row therefore leave one word and the
        // second reading's values.
        AddInput(W::Key(info.nSide, KyvInputState_Pressed, c));
        break;
    case KyvInputType_PadL2:
        // quirk: a released left trigger (0) leaves the stored values, where
        // the right trigger stores its 0.
        if (info.fXAxisValue != 0.0f)
        {
            sgATriggers[c] = {info.fXAxisValue, 0.0f};
        }
        break;
    case KyvInputType_PadR2:
        sgATriggers[c] = {0.0f, info.fYAxisValue};
        break;
    default:
        break;
    }
}

// Routing ----------------------------------------------------------------------

void KyvAnimationTarget::ProcessInputs()
{
    // The drag runs before any word of this pass is decoded, so the clip is placed by the pointer
    // position from before the pass.
    if (KyvDefinedClip(mpDragMC))
        DragMovieClip();
    // Words queued while routing are routed in the same pass.
    for (s32 i = 0; i < mnQueuedInputs; ++i)
        ProcessRirInput(maQueuedInputs[i], i == 0);
    // The count is cleared only after the loop because handlers may append while it runs, and the
    // loop rereads the count each time. Only the first word (i == 0) looks for the topmost clip;
    // later words in the pass reuse that result.
    mnQueuedInputs = 0;
}

void KyvAnimationTarget::ProcessRirInput(u32 input, bool bCheck)
{
    s32 type, state, controller;
    // A zero tag marks a pointer word: x starts at bit 17 and y at bit 2. For x 100 and y 50 the
    // word is (100 << 17) + (50 << 2) = 13107400, which unpacks to 100 and 50 again. The position
    // must be stored before the routing below, since PointHits reads it.
    if (W::Tag(input) == 0)
    {
        snXMousePos = unpackSignedBitField(static_cast<long>(input), 17);
        snYMousePos = unpackSignedBitField(static_cast<long>(input), 2);
        controller = KyvInputController_Mouse;
        state = KyvInputState_MouseMove;
        type = KyvInputType_MouseMovement;
    }
    else
    {
        controller = W::Controller(input);
        state = W::State(input);
        type = W::Type(input);
    }
    // Clips and buttons are served first, then listeners, then focus. Navigation runs only when
    // HandleFocusButton returns false, and the clip it may hand back in next carries a reference
    // that is released here on both paths.
    ProcessInputSet(type, state, input, controller, bCheck);
    ProcessListenerEvents(type, state, input, controller);
    KyvCIH* next = nullptr;
    if (!HandleFocusButton(type, state, &next))
        HandleAutoNav(next, type, state);
    if (next)
        next->Release();
}

void KyvAnimationTarget::ProcessInputSet(s32 type, s32 state, u32 input, s32 controller, bool bCheckTop)
{
    const bool mouse = controller == KyvInputController_Mouse;
    const bool down = mouse && state == KyvInputState_Pressed;
    const bool up = mouse && state == KyvInputState_Released;
    KyvCIH* top = nullptr;
    bool keyPressQueued = false;
    // The walk goes over slots rather than entries, as a slot may be empty or hold something that
    // is no longer a defined clip.
    for (u16 slot = 0; slot < mInputSet.Capacity(); ++slot)
    {
        KyvCIH* clip = KyvDefinedClip(mInputSet.At(slot));
        if (!clip || IsInputMasked(clip))
            continue;
        // The clip's handlers may take it off the stage: hold it meanwhile.
        clip->AddRef();
        // Picks the topmost visible clip under the pointer that has mouse events. An ancestor
        // never displaces a descendant already chosen; otherwise CheckIfHigher decides.
        if (bCheckTop && clip->IsVisible() && clip->HasMouseEvent() && PointHits(clip) &&
            (!top || (!clip->IsParent(top) && clip->CheckIfHigher(top))))
            top = clip;
        if (mouse)
        {
            if (state == KyvInputState_Pressed)
                clip->queueClipEvents(kMouseDown, input, true);
            else if (state == KyvInputState_Released)
                clip->queueClipEvents(kMouseUp, input, true);
            else if (state == KyvInputState_MouseMove) // a text field queues none
                clip->queueClipEvents(kMouseMove, input, true);
        }
        else if (W::Tag(input) == W::kTagKey)
        {
            if (state == KyvInputState_Pressed)
            {
                clip->queueClipEvents(kKeyDown, input, false);
                // The key-press event goes to clips in slot order until one queues it; after that
                // neither further clips nor the buttons below get it. Stick presses are not
                // offered to clips as key presses.
                if (type != KyvInputType_LeftAnalogStick && type != KyvInputType_RightAnalogStick &&
                    !keyPressQueued)
                    keyPressQueued = clip->queueClipEvents(kKeyPress, input, true);
            }
            else if (state == KyvInputState_Released)
                clip->queueClipEvents(kKeyUp, input, false);
        }
        clip->Release();
    }
    if (state == KyvInputState_Pressed && mButtonSet.Count() && !keyPressQueued)
    {
        // A button's key-press condition ends the clip routing of this input.
        for (u16 slot = 0; slot < mButtonSet.Capacity(); ++slot)
        {
            KyvCIH* button = KyvDefinedClip(mButtonSet.At(slot));
            if (!button || IsInputMasked(button))
                continue;
            // Returning here also skips the update of the topmost clip, the pointer tracking and
            // the button state machine. Listeners and focus still get the word, because
            // ProcessRirInput calls them itself.
            if (QueueKeyConditions(button, type))
                return;
        }
    }
    if (bCheckTop)
        SetRef(mpTopMostSprite, top);
    // Key words come through here too, with both flags false, so roll-over and drag-over changes
    // can be noticed on them as well.
    ProcessMouseState(down, up, input);
    if (mouse)
        ProcessButtonState();
}

// Each call takes one path: finishing a press, starting one, tracking a held clip, or tracking
// roll-over. mpOnPress is the held clip; while one is held, mpOnRollOver tells whether the pointer
// is inside it.
void KyvAnimationTarget::ProcessMouseState(bool bMouseDown, bool bMouseUp, u32 input)
{
    KyvCIH* pressed = KyvDefinedClip(mpOnPress);
    KyvCIH* top = KyvDefinedClip(mpTopMostSprite);
    KyvCIH* over = KyvDefinedClip(mpOnRollOver);
    if (bMouseUp && pressed)
    {
        // Clearing mpOnPress drops the slot's reference, so the clip is held until its event is
        // queued.
        pressed->AddRef();
        KyvCIH* drag = KyvDefinedClip(mpDragMC);
        bool release;
        // A dragged clip counts as released on itself without a hit test. When nothing is dragged,
        // the pressed clip must be both under the pointer and topmost; otherwise the event is
        // kReleaseOutside.
        if (drag)
            release = pressed == drag;
        else
            release = PointHits(pressed) && pressed == top;
        SetRef(mpOnPress, nullptr);
        pressed->queueClipEvents(release ? kRelease : kReleaseOutside, input, true);
        pressed->Release();
        return;
    }
    if (bMouseDown && top)
    {
        SetRef(mpOnPress, top);
        top->queueClipEvents(kPress, input, true);
        return;
    }
    if (bMouseDown || bMouseUp)
        return;
    // While a clip is held, no other clip gets roll-over events. Moving off it queues kDragOut and
    // empties mpOnRollOver; moving back queues kDragOver and fills it again, so each crossing is
    // reported once.
    if (pressed)
    {
        if (over && !PointHits(pressed))
        {
            SetRef(mpOnRollOver, nullptr);
            pressed->queueClipEvents(kDragOut, input, true);
        }
        else if (!over && PointHits(pressed))
        {
            SetRef(mpOnRollOver, pressed);
            pressed->queueClipEvents(kDragOver, input, true);
        }
        return;
    }
    if (top && top != over)
    {
        // The old clip's roll-out is queued before the new clip's roll-over, and before SetRef
        // drops the slot's reference to the old clip.
        if (over)
            over->queueClipEvents(kRollOut, input, true);
        SetRef(mpOnRollOver, top);
        top->queueClipEvents(kRollOver, input, true);
    }
    else if (!top && over && !PointHits(over))
    {
        over->AddRef();
        SetRef(mpOnRollOver, nullptr);
        over->queueClipEvents(kRollOut, input, true);
        over->Release();
    }
}

bool KyvAnimationTarget::PointHits(KyvCIH* clip) const
{
    if (!clip)
        return false;
    KyvRect r;
    clip->GetGlobalBoundingRect(&r);
    const float x = static_cast<float>(snXMousePos), y = static_cast<float>(snYMousePos);
    return x >= r.fLeft && x <= r.fRight && y >= r.fTop && y <= r.fBottom;
}

void KyvAnimationTarget::ProcessListenerEvents(s32 type, s32 state, u32 input, s32 controller)
{
    const bool pressOrRelease = state == KyvInputState_Pressed || state == KyvInputState_Released;
    // Only the first mouse button and the wheel reach the mouse listeners. Presses and releases of
    // other buttons go on to the key listeners below, while pointer moves match neither test and
    // queue nothing.
    if (controller == KyvInputController_Mouse &&
        ((type == KyvInputType_MouseButton0 && pressOrRelease) || IsWheel(state)))
    {
        for (u16 slot = 0; slot < mMouseListenerSet.Capacity(); ++slot)
        {
            KyvValue* l = mMouseListenerSet.At(slot);
            if (!l || !l->getIsDefined())
                continue;
            if (state == KyvInputState_Pressed)
                AddListenerToQueue(l, kMouseDown, input);
            else if (state == KyvInputState_Released)
                AddListenerToQueue(l, kMouseUp, input);
            else if (KyvCIH* field = KyvDefinedClip(l); field && field->GetType() == KyvCIH::kText)
            {
                // A text field scrolls only while it is the topmost clip under the pointer, though
                // other listeners hear the wheel wherever it is.
                if (field != mpTopMostSprite)
                    continue;
                // In a wheel word the type field supplies the amount: 3 with WheelDown stores -3
                // in scroll, with WheelUp 3.
                const s32 amount = state == KyvInputState_WheelDown ? -type : type;
                KyvValue* v = KyvInteger::Create(amount);
                const JxStringC scroll("scroll");
                // The built-in member is tried first; a plain member is set only if the field does
                // not accept it.
                if (v && !field->objectMemberSet(field, &scroll, v))
                    field->Set(&scroll, v);
            }
            else
                AddListenerToQueue(l, kMouseWheel, input);
        }
        return;
    }
    if (!pressOrRelease)
        return;
    for (u16 slot = 0; slot < mListenerSet.Capacity(); ++slot)
    {
        KyvValue* l = mListenerSet.At(slot);
        if (l && l->getIsDefined())
            AddListenerToQueue(l, state == KyvInputState_Pressed ? kKeyDown : kKeyUp, input);
    }
}

void KyvAnimationTarget::AddListenerToQueue(KyvValue* pValue, u32 nEventFlags, u32 input)
{
    if (!pValue)
        return;
    // A cheap test on recorded event bits comes before any lookup by name. For a plain object it
    // covers the object's own table and its direct prototype, no deeper. Values that are neither
    // clips nor have a table are ignored.
    if (KyvCIH* clip = KyvDefinedClip(pValue))
    {
        if (!clip->HasEvent(nEventFlags))
            return;
    }
    else if (const KyvNativeHash* table = pValue->GetNativeHashVirtual())
    {
        const KyvNativeHash* proto =
            table->mp__proto__ ? table->mp__proto__->GetNativeHashVirtual() : nullptr;
        if (!(table->nEventHandlers & nEventFlags) && !(proto && (proto->nEventHandlers & nEventFlags)))
            return;
    }
    else
        return;
    for (const ListenerRow& row : kListenerEvents)
    {
        if (!(row.flag & nEventFlags))
            continue;
        const JxStringC name(row.name);
        KyvValue* fn = pValue->findChild(&name, pValue);
        if (!fn || !fn->getIsDefined() || !fn->isScriptFunction())
            continue;
        // A clip's handler made in another clip runs in the listener clip.
        auto* handler = static_cast<KyvScriptFunctionBase*>(fn);
        KyvScriptFunctionBase* bound = nullptr;
        // With no bound copy, whether none was needed or none was made, the original handler is
        // queued instead.
        if (KyvDefinedClip(pValue) && handler->mpCIH != pValue)
            bound = handler->BoundCopy(pValue, handler->mpCIH);
        if (!bound)
        {
            mQueue.AddFunctionBack(pValue, handler, handler->GetNumArguments(), input);
            continue;
        }
        bound->AddRef(); // the queue's reference keeps it; none is left at a full queue
        mQueue.AddFunctionBack(pValue, bound, bound->GetNumArguments(), input);
        bound->Release();
    }
}

void KyvAnimationTarget::DragMovieClip()
{
    KyvCIH* clip = KyvDefinedClip(mpDragMC);
    if (!clip)
        return;
    // The lower limit is applied first, so the upper one wins if they cross. With pointer x 150,
    // offset 20 and limits 0 to 100, 150 - 20 = 130 is cut to 100.
    const auto limit = [](float v, float lo, float hi)
    {
        if (lo != -9999.0f && v < lo)
            v = lo;
        if (hi != -9999.0f && v > hi)
            v = hi;
        return v;
    };
    const float x = limit(static_cast<float>(snXMousePos) - mDragPos.tx, mDragPos.a, mDragPos.c);
    const float y = limit(static_cast<float>(snYMousePos) - mDragPos.ty, mDragPos.b, mDragPos.d);
    clip->SetProceduralProperty(KyvCIH::kPropX, x, true);
    clip->SetProceduralProperty(KyvCIH::kPropY, y, true);
}

bool KyvAnimationTarget::IsInputMasked(const KyvCIH* clip) const
{
    if (!mpInputMask)
        return false;
    // The mask clip itself and anything below it pass; every other clip is masked.
    return clip != mpInputMask && !mpInputMask->IsParent(clip);
}

void KyvAnimationTarget::SetInputMask(KyvCIH* clip)
{
    // The new clip is referenced before the old one is released, so setting the current mask again
    // cannot drop its last reference. Null removes the mask.
    if (clip)
        clip->AddRef();
    if (mpInputMask)
        mpInputMask->Release();
    mpInputMask = clip;
}
