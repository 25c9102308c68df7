// The animation natives: the entity's active animation module.
#include <cstring>

#include "script/Intrinsic/ActionIntrinsics.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/Intrinsic/IntrinsicArgs.h"

namespace Script
{

using namespace Args;
namespace KindOf = Entities::KindOf;

namespace
{

// Looked up afresh on each call, so no module pointer is held between natives. Null covers an
// unknown entity, no active module and a module without the view.
IAnimateView* Animation(RegisterSlot** args)
{
    return Active<IAnimateView>(EntityArg(args, 0), KindOf::KINDOF_ANIMATE);
}

// Setters answer 1 whether or not there is a module to set.
template <typename F> s32 Set(RegisterSlot** args, F call)
{
    if (IAnimateView* animation = Animation(args))
        call(*animation);
    return 1;
}

// Getters write slot 1 and answer 1 only with a module.
template <typename F> s32 Get(RegisterSlot** args, F read)
{
    const IAnimateView* animation = Animation(args);
    if (animation == nullptr)
        return 0;
    // Reached only with a module, so after an answer of 0 slot 1 still holds its earlier value.
    SetFloat(args, 1, read(*animation));
    return 1;
}

} // namespace

s32 SetAnimationState(RegisterSlot** args)
{
    // Goes out as a message instead of through the view, so this native does no module lookup
    // itself. The payload type is deduced as const char*, so the message is built from the
    // pointer. The send result is dropped and the answer is 1 either way.
    SendData<Entities::KilnorMessage::MESSAGE_ANIMATION_SETSTATE>(Id(args, 0), Text(args, 1));
    return 1;
}

s32 RestartAnimation(RegisterSlot** args)
{
    // Passes the module's own current id back to it with restart true and blend false.
    return Set(args, [](IAnimateView& a) { a.StartAnimationById(a.GetCurrentAnimation(), true, false); });
}

s32 SetAnimSpeed(RegisterSlot** args)
{
    // Read once here and captured by value; the lambda runs only if a module is found.
    const f32 factor = Float(args, 1);
    return Set(args, [factor](IAnimateView& a) { a.SetAnimSpeed(factor); });
}

s32 ResetAnimSpeed(RegisterSlot** args)
{
    return Set(args, [](IAnimateView& a) { a.SetAnimSpeed(1.0f); });
}

s32 GetAnimSpeed(RegisterSlot** args)
{
    return Get(args, [](const IAnimateView& a) { return a.GetAnimSpeed(); });
}

s32 GetNumAnimFrames(RegisterSlot** args)
{
    return Get(args, [](const IAnimateView& a) { return a.GetNumFrames(); });
}

s32 GetCurrentAnimFrameNumber(RegisterSlot** args)
{
    // With a module but no loaded animation this writes -1 and still answers 1, so a script has to
    // check the value as well as the answer.
    return Get(args, [](const IAnimateView& a) { return a.GetCurrentFrame(); });
}

s32 GetAnimFPS(RegisterSlot** args)
{
    return Get(args, [](const IAnimateView& a) { return a.GetAnimRawFPS(); });
}

s32 SetAnimScale(RegisterSlot** args)
{
    // Slot 1 is an input here, while GetAnimScale uses the same slot as its output.
    const f32 scale = Float(args, 1);
    return Set(args, [scale](IAnimateView& a) { a.SetScale(scale); });
}

s32 GetAnimScale(RegisterSlot** args)
{
    return Get(args, [](const IAnimateView& a) { return a.GetScale(); });
}

s32 PauseAnimation(RegisterSlot** args)
{
    return Set(args, [](IAnimateView& a) { a.PauseAnimation(); });
}

s32 UnpauseAnimation(RegisterSlot** args)
{
    return Set(args, [](IAnimateView& a) { a.UnpauseAnimation(); });
}

s32 IsAnimationComplete(RegisterSlot** args)
{
    // A missing module answers 0, the same as an animation still running, so a script polling for
    // 1 does not get it while the module is absent.
    const IAnimateView* animation = Animation(args);
    return Answer(animation != nullptr && animation->IsAnimationComplete());
}

s32 IsTransitionComplete(RegisterSlot** args)
{
    const IAnimateView* animation = Animation(args);
    return Answer(animation != nullptr && animation->IsTransitionComplete());
}

s32 IsTransitionLastFrame(RegisterSlot** args)
{
    // The frame is compared with the frame count itself: with 30 frames, 29.5 answers 0 and 30.0
    // answers 1.
    const IAnimateView* animation = Animation(args);
    // Without a loaded animation (frame -1) no frame is the last.
    return Answer(animation != nullptr && animation->GetCurrentFrame() >= 0.0f &&
                  animation->GetCurrentFrame() >= animation->GetNumFrames());
}

s32 IsCurrentAnimationNamed(RegisterSlot** args)
{
    const IAnimateView* animation = Animation(args);
    if (animation == nullptr)
        return 0;
    // The name may be null when there is no current state, so it is tested before strcmp, which
    // needs two valid strings. The match is exact and case-sensitive.
    const char* current = animation->GetCurrentAnimationName();
    return Answer(current != nullptr && std::strcmp(current, Text(args, 1)) == 0);
}

} // namespace Script
