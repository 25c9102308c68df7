/*
 * Plays a transform animation with an optional intro leading into it from a given matrix and an
 * optional outro leading from its end to another. SetAnim attaches the main animation, chooses the
 * key to join at and builds the intro; SetDestination needs that animation attached and builds the
 * outro. Both joins are CustomAnims, six two-key curves generated from a matrix and a key of the
 * main animation. Evaluate maps one running time onto intro, main part and outro. All three
 * players write m_AnimatedMatrix, and so do the probes that sample the main path.
 */
#include "game/VarnetAnimPlayer.h"

#include <cmath>
#include <cstdio>

#include "foundation/core/ElfHash.h"

namespace
{

constexpr f32 kTwoPi = 6.28318530717958647692f;
constexpr f32 kPi = 3.14159265358979323846f;
// A distance along the start matrix's z axis; the next two are times in seconds on the main
// animation.
constexpr f32 kLookAhead = 5.0f;
constexpr f32 kProbe = 0.1f;
constexpr f32 kSpeedStep = 0.01f;
constexpr f32 kStillSpeed = 0.001f;

f32 Distance(const cVector& a, const cVector& b)
{
    const cVector d = a - b;
    return std::sqrt(d.Dot(d));
}

cVector Normalised3(cVector v)
{
    // Cleared so that only x, y and z set the direction.
    v.w = 0.0f;
    cVector out(0.0f, 0.0f, 0.0f, 0.0f);
    (void)SafeNormalise(v, out);
    return out;
}

const animCurve* TransformCurve(const SimpleAnimPlayer::TransformChannel* channel, u32 i)
{
    if (channel == nullptr)
        return nullptr;
    // Translation x, y, z, then rotation x, y, z. CustomAnim::Create uses the same order for its
    // values and channel names, so the three must change together. The index is not checked and
    // must be below 6.
    const animCurve* curves[6] = {channel->m_translateXCurve, channel->m_translateYCurve,
                                  channel->m_translateZCurve, channel->m_rotateXCurve,
                                  channel->m_rotateYCurve,    channel->m_rotateZCurve};
    return curves[i];
}

f32 FirstKeyValue(const animCurve* curve)
{
    return curve != nullptr && curve->numKeys > 0 ? curve->keyList[0].value : 0.0f;
}

} // namespace

// Makes a key at fromTime whose tangents are the unit direction of the straight line to otherKey.
// From time 0, value 10 to time 3, value 14 the differences are 3 and 4, the length is 5 and the
// tangent is (0.6, 0.8). With reverse the other key lies earlier, so the sign flips and the
// tangent still points forward in time.
animKey CustomAnimCurve::CreateKey(f32 fromValue, f32 fromTime, const animKey& otherKey, bool reverse)
{
    const f32 dt = otherKey.time - fromTime;
    const f32 dv = otherKey.value - fromValue;
    const f32 length = std::sqrt(dt * dt + dv * dv);
    animKey key;
    key.time = fromTime;
    key.value = fromValue;
    // Written as a negated comparison so that a NaN length lands here too.
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        // Coinciding keys have no direction between them: a flat tangent.
        key.inTanX = key.outTanX = 1.0f;
        key.inTanY = key.outTanY = 0.0f;
        return key;
    }
    const f32 sign = reverse ? -1.0f : 1.0f;
    key.inTanX = key.outTanX = sign * dt / length;
    key.inTanY = key.outTanY = sign * dv / length;
    return key;
}

// Builds a two-key curve running from 0 to timeToComplete. One end is a copy of the connecting
// curve's key, which keeps its value and tangents and only gets a new time; the other is a fresh
// key aimed at it. Forward puts the copied key last, as an intro needs, and reverse puts it first,
// as an outro needs.
void CustomAnimCurve::Create(f32 fromValue, f32 timeToComplete, const animCurve* connectingTo, s32 toKeyIndex,
                             bool reverse)
{
    animKey target;
    if (connectingTo != nullptr)
    {
        m_Curve.isWeighted = connectingTo->isWeighted;
        m_Curve.preInfinity = connectingTo->preInfinity;
        m_Curve.postInfinity = connectingTo->postInfinity;
        if (connectingTo->numKeys > 0 && connectingTo->keyList != nullptr)
        {
            const s32 last = connectingTo->numKeys - 1;
            // The index is picked from one curve but used for all six, so it is clamped to this
            // curve's keys: in a curve of 4 keys, 7 becomes 3 and -1 becomes 0.
            target = connectingTo->keyList[toKeyIndex < 0 ? 0 : toKeyIndex > last ? last : toKeyIndex];
        }
    }
    // The curve object is reused with new keys, so whatever it cached for the former ones has to
    // go.
    m_Curve.ClearCache();
    m_Curve.keyList = m_Keys;
    m_Curve.numKeys = 2;
    m_Curve.isStatic = 0;
    if (!reverse)
    {
        // The target must be in place first, because CreateKey reads its time and value.
        m_Keys[1] = target;
        m_Keys[1].time = timeToComplete;
        m_Keys[0] = CreateKey(fromValue, 0.0f, m_Keys[1], false);
    }
    else
    {
        m_Keys[0] = target;
        m_Keys[0].time = 0.0f;
        m_Keys[1] = CreateKey(fromValue, timeToComplete, m_Keys[0], true);
    }
}

CustomAnim::CustomAnim()
{
    // The header, channels and curves point at this object's own members, so the links hold only
    // while it stays at the same address.
    m_NewHeader.numChannels = 6;
    m_NewHeader.channels = m_Channels;
    for (u32 i = 0; i < 6; ++i)
        m_Channels[i].curve = &m_Curves[i].m_Curve;
    m_AssetClient.SetData(&m_NewHeader);
}

void CustomAnim::CreateChannel(u32 channelIndex)
{
    if (channelIndex >= 6)
        return;
    animChannel& channel = m_Channels[channelIndex];
    channel.channel = m_ChannelNames[channelIndex];
    // Hashes the stored name, so Create writes the name before calling this.
    channel.channelHash = ELFHASH::BuildHash(m_ChannelNames[channelIndex], 0, 0);
    channel.curve = &m_Curves[channelIndex].m_Curve;
}

void CustomAnim::Create(const char* name, const cMatrix& fromMat,
                        const SimpleAnimPlayer::TransformChannel* toChannel, f32 duration, s32 toKeyIndex,
                        bool reversed)
{
    m_NewHeader.Magic = kAnimMagic;
    m_NewHeader.Version = 1.0f;
    m_NewHeader.StartTime = 0.0f;
    m_NewHeader.EndTime = duration;
    m_NewHeader.numChannels = 6;
    m_NewHeader.channels = m_Channels;
    for (u32 i = 0; i < 6; ++i)
    {
        std::snprintf(m_ChannelNames[i], kNameSize, "%s%s", name != nullptr ? name : "",
                      kAnimTransformSuffixes[i]);
        CreateChannel(i);
    }
    cVector angles(0.0f, 0.0f, 0.0f, 0.0f);
    GetTransposedEulerAngles(fromMat, angles);
    // Angles that differ by whole turns give the same rotation but a different path between two
    // keys, so the start angles are moved to the equivalent set nearest the channel's first
    // rotation keys. A missing curve counts as 0.
    const cVector fixed(FirstKeyValue(TransformCurve(toChannel, 3)),
                        FirstKeyValue(TransformCurve(toChannel, 4)),
                        FirstKeyValue(TransformCurve(toChannel, 5)));
    angles = MinimizeEuler(fixed, angles);
    const f32 from[6] = {fromMat.wa.x, fromMat.wa.y, fromMat.wa.z, angles.x, angles.y, angles.z};
    for (u32 i = 0; i < 6; ++i)
        m_Curves[i].Create(from[i], duration, TransformCurve(toChannel, i), toKeyIndex, reversed);
    m_AssetClient.SetData(&m_NewHeader);
}

void CustomAnim::GetTransposedEulerAngles(const cMatrix& fromMat, cVector& angles)
{
    cMatrix m;
    // Negating both x and z is a half turn about y, so the axes keep their handedness; normalising
    // removes scale. For a pure rotation the transpose is the inverse.
    m.xa = Normalised3(-fromMat.xa);
    m.ya = Normalised3(fromMat.ya);
    m.za = Normalised3(-fromMat.za);
    m.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
    m = m.Transpose3x3();
    cVector e(0.0f, 0.0f, 0.0f, 0.0f);
    EulerFromMatrix(m, e);
    // Only x, y and z are replaced; the caller's w is kept.
    angles.Set(-e.x, -e.y, -e.z, angles.w);
}

// Returns the angle shifted by whole turns to lie nearest the target: 6.0 with target 0 becomes
// about -0.283. Non-finite input comes back unchanged.
f32 CustomAnim::MinimizeAngle(f32 angle, f32 target)
{
    if (!std::isfinite(angle) || !std::isfinite(target))
        return angle;
    // Far away, whole turns first, so the walk below stays short.
    if (std::fabs(angle - target) > 64.0f * kTwoPi)
        angle -= std::round((angle - target) / kTwoPi) * kTwoPi;
    // The comparison is strict, so an angle that a further turn brings no closer stays put and the
    // walk ends.
    while (std::fabs(angle - kTwoPi - target) < std::fabs(angle - target))
        angle -= kTwoPi;
    while (std::fabs(angle + kTwoPi - target) < std::fabs(angle - target))
        angle += kTwoPi;
    return angle;
}

cVector CustomAnim::MinimizeEuler(const cVector& fixedEuler, const cVector& euler)
{
    cVector a(MinimizeAngle(euler.x, fixedEuler.x), MinimizeAngle(euler.y, fixedEuler.y),
              MinimizeAngle(euler.z, fixedEuler.z));
    // The same rotation has a second set of angles: x and z plus half a turn, and y mirrored about
    // a quarter turn. For (0, 3.0, 0) against (3.1, 0.1, 3.1) this gives about (3.14, 0.14, 3.14),
    // far closer than the first set. The smaller squared distance wins, and a tie goes to this
    // one.
    cVector b(MinimizeAngle(kPi + euler.x, fixedEuler.x), MinimizeAngle(kPi - euler.y, fixedEuler.y),
              MinimizeAngle(kPi + euler.z, fixedEuler.z));
    const cVector da = fixedEuler - a;
    const cVector db = fixedEuler - b;
    return da.Dot(da) >= db.Dot(db) ? b : a;
}

// Samples the main path by evaluating its player, which overwrites m_AnimatedMatrix. The sampled
// matrix stays there, so a caller that needs the old one must save it. The returned position may
// be non-finite even when the matrix is put back.
cVector VarnetAnimPlayer::MainPositionAt(f32 t)
{
    const cMatrix before = m_AnimatedMatrix;
    s32 loops = 0;
    (void)m_AnimPlayer.Evaluate(t, loops);
    const cVector position = m_AnimatedMatrix.wa;
    // A probe that overflows leaves the matrix as it was.
    if (!m_AnimatedMatrix.IsFinite())
        m_AnimatedMatrix = before;
    return position;
}

// Times a join so that it covers the distance to the camera at the main animation's own speed
// there. Points 0.05 apart over the 0.01 step give speed 5; a camera 10 away then takes 2 seconds,
// and a factor of 0.5 makes that 1. The factor scales the time, so a larger one lasts longer. A
// path standing still, or any non-finite result, gives 0.
f32 VarnetAnimPlayer::JoinDuration(const cVector& p1, const cVector& p2, const cVector& camera, f32 factor)
{
    const f32 speed = Distance(p1, p2) / kSpeedStep;
    const f32 duration = std::fabs(speed) > kStillSpeed ? Distance(p1, camera) / speed : 0.0f;
    const f32 scaled = duration * factor;
    return std::isfinite(scaled) && scaled > 0.0f ? scaled : 0.0f;
}

void VarnetAnimPlayer::SetAnim(AnimAssetClient* anim, const cMatrix* lpFromCamera, bool lCompleteAnimation,
                               f32 lSpeedMulti, f32 lIntroSpeedMul)
{
    // All three are detached, the outro too, so SetDestination has to be called again after each
    // SetAnim.
    m_AnimPlayer.DetachAnimation();
    m_LinkingAnimPlayer.DetachAnimation();
    m_OutroAnimPlayer.DetachAnimation();
    m_StartLinkTime = 0.0f;
    m_AnimationAsset = anim;
    // Must stay above zero, since GetAnimDuration divides by it; an unusable value becomes normal
    // speed.
    m_PlaySpeed = std::isfinite(lSpeedMulti) && lSpeedMulti > 0.0f ? lSpeedMulti : 1.0f;
    if (anim == nullptr || !m_AnimPlayer.AttachAnimation(anim, anim->GetChannelName()) ||
        !m_AnimPlayer.AddTransformAnimation(&m_AnimatedMatrix, SimpleAnimPlayer::OVERWRITE))
    {
        m_AnimPlayer.DetachAnimation();
        return;
    }
    // Without a usable start matrix there is no intro, and the main animation plays from its
    // beginning.
    if (lpFromCamera == nullptr || !lpFromCamera->IsFinite())
        return;
    const cMatrix& from = *lpFromCamera;
    s32 joinKey = 0;
    if (!lCompleteAnimation)
    {
        f32 joinTime = 0.0f;
        // Also sets m_StartLinkTime, which the probes below and Evaluate rely on. When the
        // complete animation is wanted it stays 0 and the join is at the first key.
        joinKey = ClosestForwardKeyFrame(from.wa + from.za * kLookAhead, joinTime);
    }
    const f32 mainDuration = m_AnimPlayer.GetAnimDuration();
    const cVector p1 = MainPositionAt(m_StartLinkTime);
    // Steps backwards when joining at the end, to stay inside the animation: with a duration of 4
    // and a join at 4 the second sample is at 3.99.
    const f32 probe =
        m_StartLinkTime >= mainDuration ? m_StartLinkTime - kSpeedStep : m_StartLinkTime + kSpeedStep;
    const cVector p2 = MainPositionAt(probe);
    const f32 duration = JoinDuration(p1, p2, from.wa, lIntroSpeedMul);
    m_LinkingAnim.Create("VarnetIntroAnim", from, m_AnimPlayer.m_TransformChannel, duration, joinKey, false);
    if (m_LinkingAnimPlayer.AttachAnimation(&m_LinkingAnim.m_AssetClient, "VarnetIntroAnim"))
        (void)m_LinkingAnimPlayer.AddTransformAnimation(&m_AnimatedMatrix, SimpleAnimPlayer::OVERWRITE);
}

void VarnetAnimPlayer::SetDestination(const cMatrix& toCamera, f32 lOutroSpeedMul)
{
    m_OutroAnimPlayer.DetachAnimation();
    if (m_AnimPlayer.m_TransformChannel == nullptr || m_AnimationAsset == nullptr || !toCamera.IsFinite())
        return;
    const animCurve* first = m_AnimationAsset->GetCurveAt(0);
    if (first == nullptr || first->numKeys <= 0)
        return;
    const cMatrix saved = m_AnimatedMatrix;
    // The first curve's last key supplies both the key index to leave from and the end time, made
    // relative to the player's start as MainPositionAt expects.
    const s32 endKey = first->numKeys - 1;
    const f32 end = first->keyList[endKey].time - m_AnimPlayer.GetAnimStartTime();
    const cVector p1 = MainPositionAt(end - kSpeedStep);
    const cVector p2 = MainPositionAt(end);
    const f32 duration = JoinDuration(p1, p2, toCamera.wa, lOutroSpeedMul);
    // Built reversed: the main animation's last key sits at time 0 and the destination at the end.
    m_OutroAnim.Create("VarnetOutroAnim", toCamera, m_AnimPlayer.m_TransformChannel, duration, endKey, true);
    if (m_OutroAnimPlayer.AttachAnimation(&m_OutroAnim.m_AssetClient, "VarnetOutroAnim"))
        (void)m_OutroAnimPlayer.AddTransformAnimation(&m_AnimatedMatrix, SimpleAnimPlayer::OVERWRITE);
    // The probes above moved the shared matrix; restoring it keeps the current pose until the next
    // Evaluate.
    m_AnimatedMatrix = saved;
}

void VarnetAnimPlayer::Evaluate(f32 timeSeconds)
{
    const f32 t = timeSeconds * m_PlaySpeed;
    if (!std::isfinite(t))
        return;
    const f32 intro = m_LinkingAnimPlayer.GetAnimDuration();
    const f32 main = m_AnimPlayer.GetAnimDuration();
    const f32 s = m_StartLinkTime;
    const cMatrix before = m_AnimatedMatrix;
    s32 loops = 0;
    // With an intro of 2, a main duration of 10 and a link time of 3, the main part runs until 2 +
    // 10 - 3 = 9. At t = 5 it is evaluated at 3 + (5 - 2) = 6, and at t = 9.5 the outro is at 0.5.
    if (t <= intro)
        (void)m_LinkingAnimPlayer.Evaluate(t, loops);
    else if (t > intro + main - s)
        (void)m_OutroAnimPlayer.Evaluate(t - (intro + main - s), loops);
    else
        (void)m_AnimPlayer.Evaluate(s + (t - intro), loops);
    // A non-finite result is dropped and the previous pose stays.
    if (!m_AnimatedMatrix.IsFinite())
        m_AnimatedMatrix = before;
}

f32 VarnetAnimPlayer::GetAnimDuration() const
{
    // In the caller's seconds, before the play speed is applied: the parts above with an outro of
    // 1 add up to 10, which at speed 2 lasts 5.
    return (m_LinkingAnimPlayer.GetAnimDuration() + m_AnimPlayer.GetAnimDuration() - m_StartLinkTime +
            m_OutroAnimPlayer.GetAnimDuration()) /
           m_PlaySpeed;
}

// Finds the first key at which the path stops approaching the point, which need not be the nearest
// key overall. Returns its index and gives its time on the curve in outTime; m_StartLinkTime gets
// the same time counted from the curve's start. The probes also overwrite m_AnimatedMatrix.
s32 VarnetAnimPlayer::ClosestForwardKeyFrame(const cVector& from, f32& outTime)
{
    const animCurve* curve = nullptr;
    if (m_AnimationAsset != nullptr)
    {
        char name[96];
        std::snprintf(name, sizeof(name), "%s.translateX", m_AnimationAsset->GetChannelName());
        curve = m_AnimationAsset->FindCurve(ELFHASH::BuildHash(name, 0, 0));
    }
    if (curve == nullptr || curve->numKeys <= 0)
    {
        // Without the curve there are no keys to walk: the first key, at 0.
        outTime = 0.0f;
        m_StartLinkTime = 0.0f;
        return 0;
    }
    const f32 start = curve->GetStartTime();
    const f32 playerStart = m_AnimPlayer.GetAnimStartTime();
    for (s32 i = 0; i < curve->numKeys; ++i)
    {
        const f32 k = curve->keyList[i].time;
        // Key times are on the curve's own scale, while the probe counts from the player's start,
        // hence the subtraction.
        const cVector before = MainPositionAt(k - playerStart - kProbe) - from;
        const cVector after = MainPositionAt(k - playerStart + kProbe) - from;
        // Squared distances suffice for comparing. A key with distance 4 before and 3 after is
        // still approaching and is passed; one with 2 before and 3 after is taken.
        if (after.Dot(after) > before.Dot(before))
        {
            outTime = k;
            m_StartLinkTime = k - start;
            return i;
        }
    }
    // The path approaches the point at every key, so the join falls on the last one.
    const s32 last = curve->numKeys - 1;
    outTime = curve->keyList[last].time;
    m_StartLinkTime = outTime - start;
    return last;
}
