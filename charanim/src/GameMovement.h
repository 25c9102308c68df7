// Game movement: the motion an animation gives the whole character.
//
// A motion's game-movement bone is split, under the motion's flags, into the
// movement the game applies and what stays in the pose; two successive
// samples give a step's movement. Rotations are unit quaternions (x, y, z, w)
// and translations 4-vectors with w = 1. Angles are the maths library's Euler
// decomposition.
#pragma once

#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "platform/os/OSTypes.h"

// Game-movement flags of a motion.
enum ChrCntl_GameMovementFlags : u32
{
    CHRCNTL_GM_TRANSLATE_X = 0x1,
    CHRCNTL_GM_TRANSLATE_Y = 0x2,
    CHRCNTL_GM_TRANSLATE_Z = 0x4,
    CHRCNTL_GM_PITCH = 0x8,
    CHRCNTL_GM_YAW = 0x10,
    CHRCNTL_GM_ROLL = 0x20,
    CHRCNTL_GM_IGNORE_INITIAL_X = 0x200,
    CHRCNTL_GM_IGNORE_INITIAL_Y = 0x400,
    CHRCNTL_GM_IGNORE_INITIAL_Z = 0x800,
    CHRCNTL_GM_IGNORE_INITIAL_PITCH = 0x1000,
    CHRCNTL_GM_IGNORE_INITIAL_YAW = 0x2000,
    CHRCNTL_GM_IGNORE_INITIAL_ROLL = 0x4000,
};

// Splits src (the bone at the sampled frame) against init (the bone at the
// motion's first frame): the movement goes to trg, src keeps what stays in
// the pose. Translation components of trg whose flag is clear are left as
// they were. Returns trg.
ChrCntl_Transform* ChrCntl_GameMovement_Extract(ChrCntl_Transform* trg, ChrCntl_Transform* src,
                                                const ChrCntl_Transform* init, long flags);
// The movement from prev to curr (re-based on first once started), in
// curr's frame. Returns trg.
ChrCntl_Transform* ChrCntl_GameMovement_Apply(ChrCntl_Transform* trg, const ChrCntl_Transform* curr,
                                              const ChrCntl_Transform* prev, const ChrCntl_Transform* first,
                                              bool started);
void ChrCntl_GameMovement_ScaleTranslation(ChrCntl_Transform* t, f32 x, f32 y, f32 z);
void ChrCntl_GameMovement_SetFromFrame(ChrCntl_Transform& trg, const ChrCntl_AnimFrame& frame);
