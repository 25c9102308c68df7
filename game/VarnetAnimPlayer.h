// The camera animation player: plays a key-framed camera animation into one
// matrix and joins it smoothly to cameras outside the animation, with an intro
// from a start camera into the animation and an outro from its last key to a
// destination camera. Intro and outro are two-key animations built at run
// time whose lengths keep the speed the main animation has where they join.
// Call SetAnim before SetDestination and Evaluate. Evaluate never writes a
// matrix that is not finite: such a result leaves the matrix as it was. Main
// thread only.
#pragma once

#include "foundation/math/Matrix.h"
#include "hybrids/AnimCurves.h"
#include "platform/os/OSTypes.h"

// A curve of exactly two keys.
class CustomAnimCurve
{
public:
    CustomAnimCurve() { m_Curve.keyList = m_Keys; }
    CustomAnimCurve(const CustomAnimCurve&) = delete;
    CustomAnimCurve& operator=(const CustomAnimCurve&) = delete;

    // Forward: from fromValue at time 0 to key toKeyIndex of connectingTo at
    // timeToComplete. Reverse: from that key at 0 to fromValue at
    // timeToComplete. A missing curve or key connects to the value 0.
    void Create(f32 fromValue, f32 timeToComplete, const animCurve* connectingTo, s32 toKeyIndex,
                bool reverse);
    // A key at fromTime with fromValue whose tangents point at otherKey
    // (reversed: away from it). Coinciding keys get the tangent (1, 0).
    static animKey CreateKey(f32 fromValue, f32 fromTime, const animKey& otherKey, bool reverse);

    animCurve m_Curve;
    animKey m_Keys[2];
};

// An in-memory animation of six two-key curves, in the layout of a loaded
// one.
class CustomAnim
{
public:
    static constexpr u32 kNameSize = 48;

    CustomAnim();
    CustomAnim(const CustomAnim&) = delete;
    CustomAnim& operator=(const CustomAnim&) = delete;

    void Create(const char* name, const cMatrix& fromMat, const SimpleAnimPlayer::TransformChannel* toChannel,
                f32 duration, s32 toKeyIndex, bool reversed);
    void CreateChannel(u32 channelIndex);

    // The Euler angles that orient a camera matrix as the player builds it.
    static void GetTransposedEulerAngles(const cMatrix& fromMat, cVector& angles);
    // The angle a, turned by whole turns as near to target as they bring it.
    static f32 MinimizeAngle(f32 angle, f32 target);
    // Of the two Euler triples of one orientation, the one nearer fixedEuler
    // (the second on a tie), each angle brought near its target.
    static cVector MinimizeEuler(const cVector& fixedEuler, const cVector& euler);

    AnimAssetClient m_AssetClient;
    animDataHeader m_NewHeader;
    animChannel m_Channels[6];
    CustomAnimCurve m_Curves[6];
    char m_ChannelNames[6][kNameSize] = {};
};

class VarnetAnimPlayer
{
public:
    VarnetAnimPlayer() { m_AnimatedMatrix.BuildIdentity(); }
    VarnetAnimPlayer(const VarnetAnimPlayer&) = delete;
    VarnetAnimPlayer& operator=(const VarnetAnimPlayer&) = delete;

    // The main animation (null detaches everything), played at lSpeedMulti
    // (a speed that is not above 0 or not finite plays at 1); with a start
    // camera, the intro from it joins the animation at the key where the
    // camera starts to move away from a point 5 ahead of that camera (key 0
    // with lCompleteAnimation).
    void SetAnim(AnimAssetClient* anim, const cMatrix* lpFromCamera, bool lCompleteAnimation, f32 lSpeedMulti,
                 f32 lIntroSpeedMul);
    // The outro from the main animation's last key to toCamera.
    void SetDestination(const cMatrix& toCamera, f32 lOutroSpeedMul);
    void Evaluate(f32 timeSeconds);
    [[nodiscard]] f32 GetAnimDuration() const;
    // The first key (of the main animation's ".translateX" curve) where the
    // camera starts to move away from "from"; without one the last key,
    // without the curve key 0 at time 0. Sets the intro's join time.
    s32 ClosestForwardKeyFrame(const cVector& from, f32& outTime);

    [[nodiscard]] const cMatrix& GetAnimatedMatrix() const { return m_AnimatedMatrix; }
    [[nodiscard]] f32 GetStartLinkTime() const { return m_StartLinkTime; }
    [[nodiscard]] f32 GetPlaySpeed() const { return m_PlaySpeed; }
    [[nodiscard]] const SimpleAnimPlayer& GetMainPlayer() const { return m_AnimPlayer; }
    [[nodiscard]] const SimpleAnimPlayer& GetIntroPlayer() const { return m_LinkingAnimPlayer; }
    [[nodiscard]] const SimpleAnimPlayer& GetOutroPlayer() const { return m_OutroAnimPlayer; }

private:
    // The main animation's camera position at t seconds from its start.
    cVector MainPositionAt(f32 t);
    static f32 JoinDuration(const cVector& p1, const cVector& p2, const cVector& camera, f32 factor);

    SimpleAnimPlayer m_AnimPlayer;
    SimpleAnimPlayer m_LinkingAnimPlayer;
    SimpleAnimPlayer m_OutroAnimPlayer;
    AnimAssetClient* m_AnimationAsset = nullptr;
    cMatrix m_AnimatedMatrix;
    f32 m_StartLinkTime = 0.0f;
    f32 m_PlaySpeed = 1.0f;
    CustomAnim m_LinkingAnim;
    CustomAnim m_OutroAnim;
};
