// The render code's small maths: 4x4 transforms in the row-vector convention,
// the clip transform (a transform and a colour transform) and the clip stack.
//
// Mat44_t is row-major and used with row vectors (p' = p x M), translation in
// m[12..14]. MatMul3d(dst, a, b) is b x a: b is applied first, then a; dst may
// alias either input. The clip stack is one 16-byte aligned block from the
// non-collected pool; a push beyond its capacity is refused (null, the count
// unchanged, reported once a frame on the uiruntime trace) so that a walk
// nesting too deep stops there instead of overrunning the block.
#pragma once

#include "platform/os/OSTypes.h"

struct KyvMatrix;

namespace KyvMath
{

struct Mat44_t
{
    float m[16];
};

struct ClipTransform_t
{
    Mat44_t Pos44;
    u32 vColorMul4; // colour multiplier, channels alpha, red, green, blue from the top byte
    u32 vColorAdd4; // colour addend
    u32 padding0;
    u32 padding1;
};
static_assert(sizeof(ClipTransform_t) == 80);

// The clip stack (count is the index of the top entry).
bool ClipStackInit(u16 capacity);
void ClipStackShutdown();
ClipTransform_t* ClipStackPush();
ClipTransform_t* ClipStackPushUnit();
void ClipStackPop();
ClipTransform_t* _ClipStackGetTop();
ClipTransform_t* ClipStackMakeUnit();
u16 ClipStackCount();
u16 ClipStackCapacity();
// A new frame: a refused push may be reported again.
void ClipStackNewFrame();

void MakeUnit(ClipTransform_t& t);
void MatMakeIdentity(Mat44_t& m);
void MatConvert(Mat44_t& out, const KyvMatrix& in);
void MatConvert(KyvMatrix& out, const Mat44_t& in);
void MatMul3d(Mat44_t& dst, const Mat44_t& a, const Mat44_t& b);
void MatMul2d(Mat44_t& dst, const Mat44_t& a, const Mat44_t& b);
// m := p x m for a plane placement p (p applied first): MatMul3d with p's
// matrix, without its zero terms (equal but for the sign of zeros and where m
// holds infinities).
void MatPreMul2d(Mat44_t& m, const KyvMatrix& p);
void MatRotateYAxis(Mat44_t& m, float angle);
void MatRotateXAxis(Mat44_t& m, float angle);

extern const Mat44_t kIdentity;

} // namespace KyvMath
