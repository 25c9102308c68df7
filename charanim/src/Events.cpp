/*
 * Reads animation events and locators out of big-endian image data and acts on them for a view.
 * For each step of a motion, the previous frame is first brought into the clip's range, then every
 * event the step passes is handed on, unless its exclusion slot in the view still blocks it.
 * Delivery goes to one process-wide callback and then to the view's own handler. Locators are
 * found by name hash and placed by combining their local transform with their bone's matrix.
 */
#include "charanim/src/Events.h"

#include <cmath>

#include "charanim/src/BoneMatrices.h"
#include "charanim/src/FrameConstruction.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrameBlend.h"
#include "foundation/math/FloatArrayMath.h"
#include "foundation/memory/SdbmHash.h"
#include "foundation/services/RandFloat.h"

namespace
{

ChrCntl_EventHandlerFn g_evHandler = nullptr;

// Steps shorter than this fire nothing.
constexpr f32 kMinStep = 0.001f;
constexpr f32 kFloatEpsilon = 1.1920929e-07f;

struct Locator
{
    // Bytes per record in the image; the hash search reads 4 and skips the other 44 to reach the
    // next one.
    static constexpr u32 kSize = 48;
};

// The view's model's locator list: its count and where it lies; false when
// the model has none.
bool LocatorList(const ChrCntl_AnimViewInfo_s* view, s32& count, Bytes::ConsolePtr<Locator>& list)
{
    if (view == nullptr || view->character == nullptr || view->modelIndex < 0)
        return false;
    const ChrCntl_ChrInfo_s& chr = *view->character;
    if (chr.locatorTable.IsNull())
        return false;
    // Both outputs are written before the final check, so they mean something only when true is
    // returned.
    Bytes::ByteReader header = Jx::KZV::Character_Element(chr.locatorTable, view->modelIndex).Get(chr.image);
    count = header.bes32();
    list = Bytes::ConsolePtr<Locator>::Read(header);
    return header.ok() && count > 0 && Jx::KZV::ArrayInside(chr.image, list, count);
}

// Whether event frame e is passed by the step from prev to cur.
bool Passed(f32 e, f32 prev, f32 cur, bool backward)
{
    // Playing backward, the step covers cur up to but not including prev. When cur is not below
    // prev the clip has wrapped, and the range is the two outer pieces.
    if (backward)
        return cur < prev ? (cur <= e && e < prev) : (e < prev || e >= cur);
    // The start is left out and the end included: 10 to 12 passes 12, and the step from 12 does
    // not pass it again. Frame 0 has its own case, because a clip starting at prev = 0 would
    // otherwise miss an event there.
    if (prev < cur)
        return (prev < e && e <= cur) || (e == 0.0f && prev <= 0.0f && 0.0f <= cur);
    // Wrapped past the end: from 28 to 1, events at 29, 0 and 1 are passed.
    return e > prev || e <= cur;
}

} // namespace

void ChrCntl_EventsOut_RegisterEventHandler(ChrCntl_EventHandlerFn callback)
{
    g_evHandler = callback;
}

void ChrCntl_EventsOut_ClearEventHistory(ChrCntl_AnimViewInfo_s* viewInfo)
{
    // At 0 a slot blocks nothing as long as the view's time is not negative.
    for (ChrCntl_EventHistory_s& slot : viewInfo->eventHistory)
        slot.excludeUntil = 0.0f;
}

bool Jx::KZV::Motion_ReadEvent(const ChrCntl_MotionRef_s& motionRef, s32 index, ChrCntl_EventInfo_s& out)
{
    if (motionRef.bank == nullptr || index < 0 || index >= motionRef.numEvents)
        return false;
    const Bytes::ConsoleImage& image = motionRef.bank->image;
    Bytes::ByteReader r = Character_Element(motionRef.events, index).Get(image);
    out.frameNum = r.befloat();
    out.eventName = MotionBank_StringAt(image, r.be32());
    ChrCntl_EventParamBlock& block = out.paramBlock;
    block.numParams = r.u8v();
    block.exclusionTimeIdx = static_cast<s8>(r.u8v());
    block.exclusionHistoryIdx = static_cast<s8>(r.u8v());
    (void)r.u8v();
    const auto params = Bytes::ConsolePtr<ChrCntl_EventParam>::Read(r);
    // The parameter count comes from the image, so the whole list is checked to lie inside it
    // before any parameter is read.
    if (!r.ok() || out.eventName == nullptr || !ArrayInside(image, params, block.numParams))
        return false;
    Bytes::ByteReader p = params.Get(image, block.numParams);
    for (u32 i = 0; i < block.numParams; ++i)
    {
        ChrCntl_EventParam& param = block.params[i];
        param.type = p.bes32();
        param.bits = p.be32();
        // For a string parameter the bits are the string's position in the bank; for other types
        // they are the value itself.
        param.string =
            param.type == CHRCNTL_EVENT_PARAM_STRING ? MotionBank_StringAt(image, param.bits) : nullptr;
    }
    return block.numParams == 0 || p.ok();
}

void ChrCntl_Motion_ProcessEvents(ChrCntl_MotionRef_s* motionRef, ChrCntl_AnimViewInfo_s* viewInfo,
                                  f32 frameNum, f32 prevFrameNum, f32 numFrames, long flags)
{
    // Equal frames must stop here, since Passed would take them for a wrapped step and accept
    // every event. The negated comparison also turns away a NaN difference.
    if (motionRef == nullptr || viewInfo == nullptr || motionRef->numEvents <= 0 ||
        !(std::fabs(prevFrameNum - frameNum) >= kMinStep) ||
        (viewInfo->flags & CHRCNTL_VIEW_REEVALUATING) != 0 || (flags & CHRCNTL_EVAL_NO_EVENTS) != 0)
    {
        return;
    }
    f32 prev = prevFrameNum;
    if (prev > numFrames - 1.0f)
    {
        // A state held at its first frame while it blended in runs that much
        // longer.
        prev = Jx::KZV::WrapLoopFrame(prev, numFrames + ChrCntl_AnimView_HeldFirstFrames(viewInfo));
    }
    else if (prev < 0.0f)
    {
        // A one-frame clip has a loop length of numFrames - 1 = 0, which the division below could
        // not take. Only the fraction is kept: -0.25 becomes 0.75.
        if (numFrames == 1.0f)
            prev = 1.0f + (prev - std::trunc(prev));
        else if ((flags & CHRCNTL_EVAL_ANIM_STARTED) == 0 && numFrames > 1.0f)
            prev = prev - std::floor(prev / (numFrames - 1.0f)) * (numFrames - 1.0f);
    }
    // Either flag is enough, and both together still mean backward; they do not cancel out.
    const bool backward =
        (viewInfo->flags & CHRCNTL_VIEW_PLAY_BACKWARD) != 0 || (flags & CHRCNTL_EVAL_REVERSED) != 0;
    for (s32 i = 0; i < motionRef->numEvents; ++i)
    {
        ChrCntl_EventInfo_s event;
        // An event that cannot be read is passed over and the rest are still tried.
        if (Jx::KZV::Motion_ReadEvent(*motionRef, i, event) &&
            Passed(event.frameNum, prev, frameNum, backward))
            ChrCntl_EventsOut_ProcessEvent(viewInfo, &event);
    }
}

void ChrCntl_EventsOut_ProcessEvent(ChrCntl_AnimViewInfo_s* viewInfo, ChrCntl_EventInfo_s* eventInfo)
{
    // A negative blend direction ends it before the history is touched, so such a view neither
    // delivers the event nor starts an exclusion.
    if (viewInfo == nullptr || eventInfo == nullptr || viewInfo->secBlendDirection < 0)
        return;
    const ChrCntl_EventParamBlock& block = eventInfo->paramBlock;
    const s32 slot = block.exclusionHistoryIdx;
    const bool hasSlot = slot >= 0 && slot < static_cast<s32>(std::size(viewInfo->eventHistory));
    // The slot, not the event, is what is blocked: events sharing a slot in this view hold each
    // other back.
    if (hasSlot && viewInfo->curTime < viewInfo->eventHistory[slot].excludeUntil)
        return;
    const s32 timeParam = block.exclusionTimeIdx;
    if (hasSlot && timeParam >= 0 && timeParam < block.numParams)
    {
        const f32 frames = block.params[timeParam].AsFloat();
        // The parameter is in frames and curTime in seconds, hence the division. The slot is set
        // before the handlers run, so an event raised from inside one at the same time already
        // finds it blocked.
        if (frames > kFloatEpsilon)
            viewInfo->eventHistory[slot].excludeUntil =
                viewInfo->curTime + frames / Jx::KZV::kFramesPerSecond;
    }
    // During motion processing the event is a local of the calling loop, so a handler must copy
    // whatever it wants to keep.
    if (g_evHandler != nullptr)
        g_evHandler(viewInfo, eventInfo);
    if (viewInfo->pKZVEventHandler != nullptr)
        viewInfo->pKZVEventHandler->HandleEvent(const_cast<char*>(eventInfo->eventName),
                                                &eventInfo->paramBlock);
}

long ChrCntl_Locator_IndexFromHashedName(const ChrCntl_AnimViewInfo_s* viewInfo, unsigned long hash)
{
    s32 count = 0;
    Bytes::ConsolePtr<Locator> list;
    if (!LocatorList(viewInfo, count, list))
        return -1;
    Bytes::ByteReader r = list.Get(viewInfo->character->image, static_cast<u32>(count));
    for (s32 i = 0; i < count; ++i)
    {
        const u32 id = r.be32();
        (void)r.skip(Locator::kSize - 4);
        // Only the low 32 bits of the hash count, as unsigned long may be wider. The first match
        // wins, and a record cut short by the end of the data never matches.
        if (r.ok() && id == static_cast<u32>(hash))
            return i;
    }
    return -1;
}

long ChrCntl_Locator_IndexFromName(const ChrCntl_AnimViewInfo_s* viewInfo, const char* name)
{
    return name != nullptr
               ? ChrCntl_Locator_IndexFromHashedName(viewInfo, PELK::Common::HashString_SDBM(name))
               : -1;
}

bool ChrCntl_Locator_GetMatrix(const ChrCntl_AnimViewInfo_s* viewInfo, long index, f32 out[4][4])
{
    s32 count = 0;
    Bytes::ConsolePtr<Locator> list;
    // The range test is made on the long, so narrowing the index to s32 afterwards loses nothing.
    if (index < 0 || !LocatorList(viewInfo, count, list) || index >= count)
        return false;
    Bytes::ByteReader r =
        Jx::KZV::Character_Element(list, static_cast<s32>(index)).Get(viewInfo->character->image);
    (void)r.skip(16); // the id
    const ChrCntl_Transform local = Jx::KZV::ReadTransform(r);
    const s32 bone = r.bes32();
    f32 boneMatrix[4][4];
    if (!r.ok() ||
        (!ChrCntl_BuildMatrices_GetBoneMatrix(viewInfo, bone, boneMatrix) &&
         ((viewInfo->flags & CHRCNTL_VIEW_SKIP_ADVANCE) == 0 || bone < 0 || bone >= viewInfo->maxBones)))
    {
        return false;
    }
    f32 localMatrix[4][4];
    ChrCntl_BuildMatrices_LocalMatrix(local, localMatrix);
    // Each of the four rows of the local matrix is taken through the bone matrix, giving the
    // locator in the bone matrix's target space.
    vec4flt_mat44fltMultiplyList44(boneMatrix, &localMatrix[0][0], &out[0][0], 4);
    return true;
}

bool ChrCntl_Locator_GetPosition(const ChrCntl_AnimViewInfo_s* viewInfo, long index, f32 out[3])
{
    f32 m[4][4];
    if (!ChrCntl_Locator_GetMatrix(viewInfo, index, m))
        return false;
    // Translation is in the fourth row. On failure out is left untouched.
    out[0] = m[3][0];
    out[1] = m[3][1];
    out[2] = m[3][2];
    return true;
}

f32 ChrCntl_RandFloatZeroToOne()
{
    return RandFloat();
}
