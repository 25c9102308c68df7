/*
 * Splits movement off a transform and turns it into steps between frames.
 * ChrCntl_GameMovement_Extract first takes out the parts of the initial pose that are to be
 * ignored, then moves the channels named by the flags from the source to the target.
 * ChrCntl_GameMovement_Apply compares two transforms and expresses the change of position in the
 * space of the current one.
 */
#include "charanim/src/GameMovement.h"

#include "foundation/math/FloatArrayMath.h"

namespace
{

struct Angles
{
    f32 yaw = 0.0f;
    f32 pitch = 0.0f;
    f32 roll = 0.0f;
};

Angles Decompose(const f32 q[4])
{
    Angles a;
    Quat_ExtractEulerAngles(q, &a.yaw, &a.pitch, &a.roll);
    return a;
}

void Rebuild(const Angles& a, f32 q[4])
{
    Quat_BuildFromEulerAnglesRPY(a.yaw, a.pitch, a.roll, q);
}

void SetIdentityRotation(f32 q[4])
{
    vec4flt_Set4(0.0f, 0.0f, 0.0f, 1.0f, q);
}

// u applied to (v - offset), w = 1.
void RotateOffset(const f32 u[4], const f32 v[4], const f32 offset[4], f32 out[4])
{
    f32 d[4];
    vec4flt_Subtract3(v, offset, d);
    d[3] = 1.0f;
    Quat_RotateVector4(u, d, out);
    out[3] = 1.0f;
}

void ExtractRotation(f32 trg[4], f32 src[4], const f32 init[4], u32 flags)
{
    const u32 m = flags & (CHRCNTL_GM_PITCH | CHRCNTL_GM_YAW | CHRCNTL_GM_ROLL);
    if (m == 0)
    {
        SetIdentityRotation(trg);
        return;
    }
    // The whole quaternion moves over without a detour through angles, and init plays no part.
    if (m == (CHRCNTL_GM_PITCH | CHRCNTL_GM_YAW | CHRCNTL_GM_ROLL))
    {
        vec4flt_Copy4(src, trg);
        SetIdentityRotation(src);
        return;
    }
    Angles s = Decompose(src);
    const Angles i = Decompose(init);
    Angles out;
    // A chosen angle is split in two: with yaw 0.5 in src and 0.2 in init, trg gets 0.3 and src
    // keeps 0.2. Angles not chosen stay in src and are 0 in trg.
    if ((m & CHRCNTL_GM_PITCH) != 0)
        out.pitch = s.pitch - i.pitch, s.pitch = i.pitch;
    if ((m & CHRCNTL_GM_YAW) != 0)
        out.yaw = s.yaw - i.yaw, s.yaw = i.yaw;
    if ((m & CHRCNTL_GM_ROLL) != 0)
        out.roll = s.roll - i.roll, s.roll = i.roll;
    Rebuild(out, trg);
    Rebuild(s, src);
}

void ExtractTranslation(f32 trg[4], f32 src[4], const f32 init[4], u32 flags)
{
    // The shift needs the x, y and z flags to be adjacent bits in this order. Axes not chosen keep
    // what trg already held.
    for (u32 axis = 0; axis < 3; ++axis)
    {
        if ((flags & (CHRCNTL_GM_TRANSLATE_X << axis)) != 0)
        {
            trg[axis] = src[axis] - init[axis];
            src[axis] = init[axis];
        }
    }
}

} // namespace

ChrCntl_Transform* ChrCntl_GameMovement_Extract(ChrCntl_Transform* trg, ChrCntl_Transform* src,
                                                const ChrCntl_Transform* init, long flags)
{
    const u32 f = static_cast<u32>(flags);
    f32 ignoredRot[4] = {0, 0, 0, 1};
    f32 ignoredTrans[4] = {0, 0, 0, 1};
    // A copy, since the ignored offset is also taken out of the initial position while init stays
    // const.
    ChrCntl_Transform I = *init;

    bool transFilter = false;
    for (u32 axis = 0; axis < 3; ++axis)
    {
        if ((f & (CHRCNTL_GM_IGNORE_INITIAL_X << axis)) != 0)
        {
            ignoredTrans[axis] = init->translation[axis];
            transFilter = true;
        }
    }
    bool rotFilter = false;
    // A w of exactly 1 means no initial rotation, so there is nothing to take out.
    if (init->rotation[3] != 1.0f && (f & (CHRCNTL_GM_IGNORE_INITIAL_PITCH | CHRCNTL_GM_IGNORE_INITIAL_YAW |
                                           CHRCNTL_GM_IGNORE_INITIAL_ROLL)) != 0)
    {
        const Angles a = Decompose(init->rotation);
        Angles kept;
        if ((f & CHRCNTL_GM_IGNORE_INITIAL_PITCH) != 0)
            kept.pitch = a.pitch;
        if ((f & CHRCNTL_GM_IGNORE_INITIAL_YAW) != 0)
            kept.yaw = a.yaw;
        if ((f & CHRCNTL_GM_IGNORE_INITIAL_ROLL) != 0)
            kept.roll = a.roll;
        Rebuild(kept, ignoredRot);
        rotFilter = true;
    }

    if (rotFilter)
    {
        f32 u[4];
        Quat_Invert(ignoredRot, u);
        f32 rotated[4];
        Quat_Multiply(u, src->rotation, rotated);
        vec4flt_Copy4(rotated, src->rotation);
        if (transFilter)
        {
            f32 moved[4];
            // The source and the initial position get the same shift and turn, so
            // ExtractTranslation can still subtract one from the other.
            RotateOffset(u, src->translation, ignoredTrans, moved);
            vec4flt_Copy4(moved, src->translation);
            RotateOffset(u, init->translation, ignoredTrans, I.translation);
        }
    }
    else if (transFilter)
    {
        // With x 7 in src and 5 in init, src becomes 2 and the initial x 0; if x is also
        // extracted, trg gets 2 and src ends at 0.
        vec4flt_Subtract3(src->translation, ignoredTrans, src->translation);
        src->translation[3] = 1.0f;
        vec4flt_Subtract3(init->translation, ignoredTrans, I.translation);
        I.translation[3] = 1.0f;
    }
    ExtractRotation(trg->rotation, src->rotation, I.rotation, f);
    ExtractTranslation(trg->translation, src->translation, I.translation, f);
    return trg;
}

ChrCntl_Transform* ChrCntl_GameMovement_Apply(ChrCntl_Transform* trg, const ChrCntl_Transform* curr,
                                              const ChrCntl_Transform* prev, const ChrCntl_Transform* first,
                                              bool started)
{
    f32 inverse[4];
    Quat_Invert(prev->rotation, inverse);
    f32 r[4];
    // The rotation leading from prev to curr: the identity when nothing turned.
    Quat_Multiply(inverse, curr->rotation, r);
    f32 t[4];
    vec4flt_Subtract3(curr->translation, prev->translation, t);
    t[3] = 1.0f;
    // The step is put on top of first: moving from 4 to 7 with first at 1 gives 4 instead of 3.
    if (started)
    {
        f32 based[4];
        Quat_Multiply(first->rotation, r, based);
        vec4flt_Copy4(based, r);
        vec4flt_Add4(first->translation, t, t);
        t[3] = 1.0f;
    }
    f32 back[4];
    Quat_Invert(curr->rotation, back);
    // The inputs are fully read before trg is first written, so trg may be one of them.
    Quat_RotateVector4(back, t, trg->translation);
    trg->translation[3] = 1.0f;
    vec4flt_Copy4(r, trg->rotation);
    return trg;
}

// Changes the position in place; rotation and w are left alone.
void ChrCntl_GameMovement_ScaleTranslation(ChrCntl_Transform* t, f32 x, f32 y, f32 z)
{
    t->translation[0] *= x;
    t->translation[1] *= y;
    t->translation[2] *= z;
}

void ChrCntl_GameMovement_SetFromFrame(ChrCntl_Transform& trg, const ChrCntl_AnimFrame& frame)
{
    trg = frame.gameMovement;
}
