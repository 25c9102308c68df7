// Animation events, locators and the trees' random source.
//
// Motions carry named events at data frames. As a motion plays, the events
// its playback passes between two frame numbers (forwards or backwards, across
// the wrap of a looping motion) go, in the order the motion lists them, to one
// program-wide callback and to the view's own event handler. An event may name
// a slot of the view's event history and a parameter holding a time in frames:
// once fired it is then dropped until that time has gone by on the view's
// clock. Events are read from the bank where they lie; one that is damaged (a
// name or parameters not inside the image) is not fired.
//
// Locators are named points fixed to skeleton bones, one list per model in the
// character's image; their model-space matrices follow the bones'. Main thread
// only.
#pragma once

#include "charanim/src/AnimView.h"
#include "charanim/src/MotionBank.h"
#include "platform/os/OSTypes.h"

// What a view reports its animation events to (the runtime owns none).
class IKZVEventHandler
{
public:
    virtual ~IKZVEventHandler() = default;
    virtual void HandleEvent(char* name, ChrCntl_EventParamBlock* params) = 0;
};

using ChrCntl_EventHandlerFn = void (*)(ChrCntl_AnimViewInfo_s* viewInfo, ChrCntl_EventInfo_s* eventInfo);

// The program-wide callback (null: none).
void ChrCntl_EventsOut_RegisterEventHandler(ChrCntl_EventHandlerFn callback);
// Every history slot of the view free.
void ChrCntl_EventsOut_ClearEventHistory(ChrCntl_AnimViewInfo_s* viewInfo);
// Fires the events the step from prevFrameNum to frameNum passes (data
// frames of a motion numFrames long; flags: the evaluation's).
void ChrCntl_Motion_ProcessEvents(ChrCntl_MotionRef_s* motionRef, ChrCntl_AnimViewInfo_s* viewInfo,
                                  f32 frameNum, f32 prevFrameNum, f32 numFrames, long flags);
// Delivers one event, unless the view is fading out or the event's history
// slot still excludes it.
void ChrCntl_EventsOut_ProcessEvent(ChrCntl_AnimViewInfo_s* viewInfo, ChrCntl_EventInfo_s* eventInfo);

namespace Jx::KZV
{
// Event `index` of the motion; false when it or its name or parameters are
// not inside the bank's image.
bool Motion_ReadEvent(const ChrCntl_MotionRef_s& motionRef, s32 index, ChrCntl_EventInfo_s& out);
} // namespace Jx::KZV

// The locator of the view's model with the name hash (or name, letters
// compared without case), or -1.
long ChrCntl_Locator_IndexFromHashedName(const ChrCntl_AnimViewInfo_s* viewInfo, unsigned long hash);
long ChrCntl_Locator_IndexFromName(const ChrCntl_AnimViewInfo_s* viewInfo, const char* name);
// The locator's model-space matrix (its local matrix times its bone's); false
// for a locator the model does not have or a bone outside the view's matrices.
bool ChrCntl_Locator_GetMatrix(const ChrCntl_AnimViewInfo_s* viewInfo, long index, f32 out[4][4]);
bool ChrCntl_Locator_GetPosition(const ChrCntl_AnimViewInfo_s* viewInfo, long index, f32 out[3]);

// The next value of the program's shared sequence in [0, 1).
f32 ChrCntl_RandFloatZeroToOne();
