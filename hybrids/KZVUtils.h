// Setting animation views up for game objects and releasing them, and two
// direction helpers.
#pragma once

#include "charanim/ChrCntl.h"
#include "foundation/math/Vector.h"

namespace KZVUtils
{

// Does nothing: the helpers need no set-up.
inline void Init() {}
// Does nothing: a game object's banks come through the data manager.
inline void BindCurrentEntityAnimationBanks(ChrCntl_AnimViewInfo_s*) {}

// The view made anew for the character with the parent object and event
// handler, one identity bone matrix per bone. False when the view's variable
// sets or matrices could not be had (the view is then left clear).
bool SetupAnimViewInfo(ChrCntl_AnimViewInfo_s* view, ChrCntl_ChrInfo_s* character, void* parent,
                       IKZVEventHandler* handler, unsigned long flags, const char* modelName);
// The secondary view set up with the primary's parent and handler, chained at
// the end of the primary's views and reset. False, and nothing chained, when
// it could not be set up.
bool SetupSecondaryAnimViewInfo(ChrCntl_AnimViewInfo_s* secondary, ChrCntl_AnimViewInfo_s* primary,
                                ChrCntl_ChrInfo_s* character, const char* name);
void DeinitAnimViewInfo(ChrCntl_AnimViewInfo_s* view);

// The heading of the direction in the ground plane in degrees: -Z is 0, +X
// 90, +Z 180, -X 270; 0 for a vertical or zero direction.
[[nodiscard]] f32 CalculateCompassHeadingDegrees(const cVector& direction);
// The direction's elevation in degrees (-90 to 90); the direction is not zero.
[[nodiscard]] f32 CalculatePitchInDegrees(const cVector& direction);

} // namespace KZVUtils
