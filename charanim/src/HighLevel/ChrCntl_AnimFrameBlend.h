// Frame blending: interpolating, adding, subtracting, scaling and laying frames
// over one another, entry by entry.
//
// Every bone entry and the game-movement entry carry their own connected bit:
// an entry that only one input holds passes through unchanged, and one that
// neither holds becomes the identity with its bit clear. Each operation takes
// its result from the blend stack and leaves its inputs untouched; the caller
// releases them. A null input gives a null result. The counts of bones and
// blend shapes to walk are the view's (its current skeleton's bone count and
// its blend-shape count); they are held to the frame's 130 bones and 64
// weights. A result carries its first input's absoluteGM (the root movement
// accumulated over the motion). Main thread only.
#pragma once

#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "platform/os/OSTypes.h"

// The evaluation flags the animation tree passes down.
enum : int
{
    CHRCNTL_EVAL_BACKWARD = 0x0001,
    CHRCNTL_EVAL_REVERSED = 0x0002,
    CHRCNTL_EVAL_GAME_MOVEMENT_ONLY = 0x0004, // only the game-movement entry is computed
    CHRCNTL_EVAL_ANIM_STARTED = 0x0010,
    CHRCNTL_EVAL_GM_FROM_SECOND = 0x0080, // slerp takes the second frame's game movement as it is
    CHRCNTL_EVAL_NO_EVENTS = 0x0100,
    CHRCNTL_EVAL_NO_GAME_MOVEMENT = 0x0200, // the game-movement entry is not computed
    CHRCNTL_EVAL_ANIMATED_UV = 0x0400,
};

// What a view gives the frame operations: how many bone entries and blend-shape
// weights to walk.
struct ChrCntl_FrameCounts
{
    s32 numBones = 0;
    s32 numBlendShapes = 0;
};

// Transform operations; each writes trg (which may be a source) and returns it.
// Slerp: rotations slerped, positions interpolated. Add: srcA's rotation times
// srcB's (srcA on the left), positions summed. Scale: the rotation slerped from
// the identity by factor, the position scaled. The position's w becomes 1.
ChrCntl_Transform* ChrCntl_Transform_Slerp(ChrCntl_Transform* trg, const ChrCntl_Transform* srcA,
                                           const ChrCntl_Transform* srcB, float factor);
ChrCntl_Transform* ChrCntl_Transform_Add(ChrCntl_Transform* trg, const ChrCntl_Transform* srcA,
                                         const ChrCntl_Transform* srcB);
ChrCntl_Transform* ChrCntl_Transform_Scale(ChrCntl_Transform* trg, const ChrCntl_Transform* src,
                                           float factor);

// Entry operations on cursors over three frames (one entry each).
void _SlerpFrameEntries(ChrCntl_AnimFrameCursor& trg, const ChrCntl_AnimFrameCursor& srcA,
                        const ChrCntl_AnimFrameCursor& srcB, float factor);
void _AddFrameEntries(ChrCntl_AnimFrameCursor& trg, const ChrCntl_AnimFrameCursor& srcA,
                      const ChrCntl_AnimFrameCursor& srcB);
// The rotation inverse(srcB) * srcA and the position srcA - srcB: adding srcB
// (first) and the difference gives srcA back.
void _SubtractFrameEntries(ChrCntl_AnimFrameCursor& trg, const ChrCntl_AnimFrameCursor& srcA,
                           const ChrCntl_AnimFrameCursor& srcB);
void _OverlayFrameEntries(ChrCntl_AnimFrameCursor& trg, const ChrCntl_AnimFrameCursor& srcA,
                          const ChrCntl_AnimFrameCursor& srcB);
void _ScaleFrameEntries(ChrCntl_AnimFrameCursor& trg, const ChrCntl_AnimFrameCursor& src, float factor);

// Frame operations. The result's flags are the AND of the inputs' (the input's
// for scale). Weights: slerp and blended overlay interpolate, add sums up to 1,
// subtract takes the difference down to 0, overlay keeps the larger, scale
// scales up to 1.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_SlerpFrames(const ChrCntl_FrameCounts& counts,
                                                    ChrCntl_AnimFrameRef* frameRefA,
                                                    ChrCntl_AnimFrameRef* frameRefB, float ratioAB,
                                                    int flags);
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_AddFrames(const ChrCntl_FrameCounts& counts,
                                                  ChrCntl_AnimFrameRef* frameRefA,
                                                  ChrCntl_AnimFrameRef* frameRefB, int flags);
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_SubtractFrames(const ChrCntl_FrameCounts& counts,
                                                       ChrCntl_AnimFrameRef* frameRefA,
                                                       ChrCntl_AnimFrameRef* frameRefB, int flags);
// B's entries over A's.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_OverlayFrames(const ChrCntl_FrameCounts& counts,
                                                      ChrCntl_AnimFrameRef* frameRefA,
                                                      ChrCntl_AnimFrameRef* frameRefB, int flags);
// The bones slerped by ratioAB and the weights interpolated; the game-movement
// entry and its bit are not written.
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_BlendedOverlayFrames(const ChrCntl_FrameCounts& counts,
                                                             ChrCntl_AnimFrameRef* frameRefA,
                                                             ChrCntl_AnimFrameRef* frameRefB, float ratioAB);
ChrCntl_AnimFrameRef* ChrCntl_AnimFrame_ScaleFrame(const ChrCntl_FrameCounts& counts,
                                                   ChrCntl_AnimFrameRef* frameRef, float scaleFactor,
                                                   int flags);
