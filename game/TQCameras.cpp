/*
 * Turns camera records into plugins and computes, for a moment in time, what a shot should see.
 * The seed readers decode big-endian records, and the plugins' Init copies those seeds into the
 * placed cameras' own fields. The transitions (cut, node path, animated path, orbit) then take
 * lens values and placements from such cameras. Their Intro receives the elapsed seconds, writes
 * the shot state either as a view matrix or as a position and target, and returns true when it is
 * over. Paths must be filled by AddCamera or Build before Intro can follow them.
 */
#include "game/TQCameras.h"

#include <cmath>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/math/Quat.h"
#include "foundation/memory/String.h"
#include "hybrids/HybridManager.h"

u32 cTQCameraPlugin::mBaseID = HybridManager::kNoTypeId;
u32 cTQCameraHotSpotPlugin::mBaseID = HybridManager::kNoTypeId;

namespace
{

constexpr f32 kTwoPi = 6.28318530717958647692f;

// The furthest byte an attribute reaches, whatever the table's order: attributes of 4 bytes at 16
// and 16 bytes at 0 give 20.
template <std::size_t N> u32 RecordEnd(const sTQSeedAttribute (&table)[N])
{
    u32 end = 0;
    for (const sTQSeedAttribute& a : table)
        end = a.mOffset + a.mSize > end ? a.mOffset + a.mSize : end;
    return end;
}

// The attribute's words, big-endian, as native words (float bits kept).
template <std::size_t N>
bool ReadWords(std::span<const u8> record, const sTQSeedAttribute (&table)[N], u32 index, u32* out)
{
    // The caller provides room for mSize / 4 words; a word that lies outside the record stops the
    // read and leaves the later ones unwritten.
    const sTQSeedAttribute& a = table[index];
    for (u32 w = 0; w < a.mSize / 4; ++w)
    {
        if (!Bytes::be32(record, a.mOffset + 4 * w, out[w]))
            return false;
    }
    return true;
}

bool Finite(f32 v)
{
    return std::isfinite(v);
}

void SetLens(CameraShotState& state, f32 fov, f32 nearClip, f32 farClip)
{
    state.m_Fov = fov;
    state.m_NearClipDistance = nearClip;
    state.m_FarClipDistance = farClip;
}

} // namespace

bool ReadTQCameraPluginSeed(std::span<const u8> record, cTQCameraPluginSeed& seed)
{
    // Checked before anything is decoded, so a refused record leaves the seed untouched and the
    // word reads below cannot run past the end.
    if (record.size() < RecordEnd(kTQCameraSeedAttributes))
    {
        Trace::Line(Trace::kNames, "camera record of %zu bytes refused: its attributes need %u",
                    record.size(), static_cast<unsigned>(RecordEnd(kTQCameraSeedAttributes)));
        return false;
    }
    // One row per attribute, in table order, so the row numbers used below must follow any change
    // to kTQCameraSeedAttributes. Four words is the widest attribute a row can hold.
    u32 words[8][4] = {};
    for (u32 i = 0; i < 8; ++i)
        (void)ReadWords(record, kTQCameraSeedAttributes, i, words[i]);
    seed.mFOV = Bytes::BitsToFloat(words[0][0]);
    seed.mFollowOrbitOffset.Set(Bytes::BitsToFloat(words[1][0]), Bytes::BitsToFloat(words[1][1]),
                                Bytes::BitsToFloat(words[1][2]), Bytes::BitsToFloat(words[1][3]));
    seed.mLerpSpeed = Bytes::BitsToFloat(words[2][0]);
    seed.mNear = Bytes::BitsToFloat(words[3][0]);
    seed.mFar = Bytes::BitsToFloat(words[4][0]);
    seed.mType = words[5][0];
    seed.mPathNodeType = words[6][0];
    // The id stays four integer words in record order; only the bytes within a word are swapped.
    for (u32 w = 0; w < 4; ++w)
        seed.mNextPathCam.m_Data[w] = words[7][w];
    return true;
}

bool ReadTQCameraHotSpotSeed(std::span<const u8> record, cTQCameraHotSpotPluginSeed& seed)
{
    if (record.size() < RecordEnd(kTQHotSpotSeedAttributes))
    {
        Trace::Line(Trace::kNames, "camera hot-spot record of %zu bytes refused: its attributes need %u",
                    record.size(), static_cast<unsigned>(RecordEnd(kTQHotSpotSeedAttributes)));
        return false;
    }
    u32 words[4] = {};
    (void)ReadWords(record, kTQHotSpotSeedAttributes, 0, words);
    for (u32 w = 0; w < 4; ++w)
        seed.mCameraToSelect.m_Data[w] = words[w];
    return true;
}

void cTQCameraPlugin::Init(HybridPluginSeed* seed)
{
    CameraShotBase::Init(mpHybrid != nullptr ? mpHybrid->mpEntityName : nullptr, true);
    m_uRegisteredIdx = static_cast<u32>(m_ID);
    // A snapshot of the placement at initialisation. Custom paths take their nodes from it, while
    // cuts and UpdateShotState read the object's current matrix.
    if (mpHybrid != nullptr)
        m_OriginalPos = mpHybrid->mPosition;
    else
        m_OriginalPos.BuildIdentity();
    m_Fading = false;
    m_LerpAmount = 0.0f;
    if (seed == nullptr)
        return;
    // The cast is unchecked: the seed passed in must really be a cTQCameraPluginSeed.
    const auto* s = reinterpret_cast<const cTQCameraPluginSeed*>(seed);
    m_Type = static_cast<ETenzCameraTypes>(s->mType);
    m_PathNodeType = static_cast<ETenzCameraPathNodeTypes>(s->mPathNodeType);
    m_NextPathCamera = s->mNextPathCam;
    m_LerpSpeed = s->mLerpSpeed;
    m_FollowOrbitOffset = s->mFollowOrbitOffset;
    // The seed's floats are raw record bits and may be NaN or infinite; such a lens value is
    // dropped and the state keeps the one it had.
    if (Finite(s->mFOV))
        m_State.m_Fov = s->mFOV;
    if (Finite(s->mNear))
        m_State.m_NearClipDistance = s->mNear;
    if (Finite(s->mFar))
        m_State.m_FarClipDistance = s->mFar;
}

CameraShotState& cTQCameraPlugin::UpdateShotState()
{
    if (mpHybrid != nullptr)
    {
        const cMatrix& m = mpHybrid->mPosition;
        m_State.m_Position = m.wa;
        // A placed camera looks along its negative z axis: at (0, 5, 10) with z axis (0, 0, 1) the
        // target is (0, 5, 9).
        m_State.m_TargetPosition = m.wa - m.za;
    }
    return m_State;
}

void cTQCameraHotSpotPlugin::Init(HybridPluginSeed* seed)
{
    CameraShotBase::Init(nullptr, false);
    if (seed != nullptr)
        m_CameraToSelect = reinterpret_cast<const cTQCameraHotSpotPluginSeed*>(seed)->mCameraToSelect;
}

// The result can be null, so callers test it before use.
cTQCameraPlugin* FindTQCamera(const char* name)
{
    Hybrid* object = gHybridManager.GetpHybridFromEntityName(name, 0);
    if (object == nullptr)
        return nullptr;
    return static_cast<cTQCameraPlugin*>(gHybridManager.GetpPlugin(object, cTQCameraPlugin::kEnum));
}

// Negating x and z is a half turn about the camera's own y axis: the view's z axis then points
// where the camera looks, and handedness, y axis and position stay as placed.
cMatrix TQViewFromPlacedMatrix(const cMatrix& placed)
{
    cMatrix view = placed;
    view.xa.Set(-placed.xa.x, -placed.xa.y, -placed.xa.z, 0.0f);
    view.za.Set(-placed.za.x, -placed.za.y, -placed.za.z, 0.0f);
    return view;
}

cMatrix CameraMatrixLerp(const cMatrix& lFrom, const cMatrix& lTo, f32 t)
{
    cQuat from, to, blend;
    from.FromMatrix(lFrom);
    to.FromMatrix(lTo);
    blend.Slerp(from, to, t);
    cMatrix out;
    blend.ToMatrix(out);
    const cVector translation = lFrom.wa + (lTo.wa - lFrom.wa) * t;
    out.wa.Set(translation.x, translation.y, translation.z, 1.0f);
    return out;
}

// A cut is over at its first call. It fills whichever form the state already uses, and without a
// camera it ends with the state unchanged.
bool cTQCutTransition::Intro(CameraShotState& state, f32 seconds)
{
    (void)seconds;
    if (mpCameraPlugin == nullptr || mpCameraPlugin->mpHybrid == nullptr)
        return true;
    const cMatrix& m = mpCameraPlugin->mpHybrid->mPosition;
    if (state.m_UseViewMatrix)
        state.m_ViewMatrix = TQViewFromPlacedMatrix(m);
    else
    {
        state.m_Position = m.wa;
        state.m_TargetPosition = m.wa - m.za;
    }
    // The shot's own clip distances (those its initialisation set), the shot
    // state's field of view.
    SetLens(state, mpCameraPlugin->m_State.m_Fov, mpCameraPlugin->m_NearClipDistance,
            mpCameraPlugin->m_FarClipDistance);
    return true;
}

void cTQCustomCameraPath::Clear()
{
    mPositions.Clear();
    mFOV = 100.0f;
    mBlendTime = 1.0f;
    // Matches no real node, so the next Intro reports the node it starts on.
    mCurrentProcessedPoint = -1;
}

void cTQCustomCameraPath::AddCamera(const char* name)
{
    cTQCameraPlugin* camera = FindTQCamera(name);
    if (camera == nullptr || mPositions.GetNodeCount() >= kMaxCameras)
        return;
    cQuat orient;
    orient.FromMatrix(camera->m_OriginalPos);
    mPositions.AddNode(camera->m_OriginalPos.wa, orient);
    // The lens is not blended along the path: the camera added last sets it for the whole way.
    mFOV = camera->m_State.m_Fov;
    mNear = camera->m_State.m_NearClipDistance;
    mFar = camera->m_State.m_FarClipDistance;
}

bool cTQCustomCameraPath::Intro(CameraShotState& state, f32 seconds)
{
    if (!Finite(seconds))
        return true;
    // With a blend time of 2, 0.5 seconds gives u 0.25. A blend time of zero or less goes straight
    // to the end.
    f32 u = mBlendTime > 0.0f ? seconds / mBlendTime : 1.0f;
    u = !(u > 0.0f) ? 0.0f : u > 1.0f ? 1.0f : u;
    const s32 node = mPositions.GetCurrentNode(u);
    // The callback runs once when the current node changes; nodes skipped between two calls are
    // not reported one by one.
    if (node != mCurrentProcessedPoint)
    {
        mCurrentProcessedPoint = node;
        if (mProcessCallback != nullptr)
            mProcessCallback(mProcessContext);
    }
    const cVector position = mPositions.GetPosition(u);
    cMatrix orient;
    mPositions.GetOrient(u).ToMatrix(orient);
    state.m_UseViewMatrix = false;
    state.m_Position = position;
    state.m_TargetPosition = position - orient.za;
    SetLens(state, mFOV, mNear, mFar);
    // The exact comparison works because the clamp above sets u to exactly 1 once the blend time
    // is exceeded.
    return u == 1.0f;
}

void cTQAnimatedCameraPath::Build(const char* name, const StartingData& lStartData)
{
    // The shared buffer of the name trimmer: read at once, never kept.
    char* base = PELK::Common::TrimNameFromPath(name, PELK::Common::trimedName);
    AnimAssetClient* anim = AnimAssetHandler::GetAnimData(ELFHASH::BuildHash(base));
    // An unknown animation leaves the previous build as it was.
    if (anim == nullptr)
        return;
    Build(anim, lStartData);
}

void cTQAnimatedCameraPath::Build(AnimAssetClient* lpAnimation, const StartingData& lStartData)
{
    // This copies the pointers, not what they point to: Intro reads pOriginMatrix at every call,
    // so that matrix must outlive the path.
    mStartingData = lStartData;
    mStartingData.hasStartMatrix = false;
    if (mStartingData.pStartCamera != nullptr)
    {
        if (Hybrid* start = gHybridManager.GetpHybridFromEntityName(mStartingData.pStartCamera, 0))
        {
            // Stored in view form, because Intro blends it with matrices that are already views.
            mStartingData.mStartMatrix = TQViewFromPlacedMatrix(start->mPosition);
            mStartingData.hasStartMatrix = true;
            mpCamPlugin =
                static_cast<cTQCameraPlugin*>(gHybridManager.GetpPlugin(start, cTQCameraPlugin::kEnum));
        }
    }
    mAnimationPlayer.SetAnim(lpAnimation, nullptr, false, mStartingData.PlayBackSpeed, 1.0f);
    if (mStartingData.pEndCamera == nullptr)
        return;
    Hybrid* end = gHybridManager.GetpHybridFromEntityName(mStartingData.pEndCamera, 0);
    if (end == nullptr)
        return;
    cMatrix destination = end->mPosition;
    if (mStartingData.pOriginMatrix != nullptr)
    {
        // The animation plays in the origin's space, so the end camera is brought into it: with
        // the origin at x 10, an end camera at x 12 becomes x 2, and Intro's multiplication adds
        // the 10 back. Only the position is carried over.
        const cMatrix local = end->mPosition * mStartingData.pOriginMatrix->Invert4x3();
        destination.BuildTranslation(local.wa);
    }
    mAnimationPlayer.SetDestination(destination, 1.0f);
}

bool cTQAnimatedCameraPath::Intro(CameraShotState& state, f32 seconds)
{
    if (!Finite(seconds))
        return true;
    const f32 duration = mAnimationPlayer.GetAnimDuration();
    f32 t = seconds;
    // The duration test keeps a zero length out of fmod, which would return NaN.
    if (mStartingData.loop && duration > 0.0f)
        t = std::fmod(t, duration);
    state.m_UseViewMatrix = true;
    mAnimationPlayer.Evaluate(t);
    cMatrix m = TQViewFromPlacedMatrix(mAnimationPlayer.GetAnimatedMatrix());
    if (mStartingData.pOriginMatrix != nullptr)
        m = m * *mStartingData.pOriginMatrix;
    // The start camera fades out over two seconds: at t 1 the blend is half, and from t 2 the
    // animation stands alone. The blend comes after the origin is applied because the start matrix
    // is in world space.
    const f32 blend = 0.5f * t;
    if (mStartingData.hasStartMatrix && blend < 1.0f)
        m = CameraMatrixLerp(mStartingData.mStartMatrix, m, blend);
    // A matrix that is not finite is dropped, and the state keeps its last view.
    if (m.IsFinite())
        state.m_ViewMatrix = m;
    if (mpCamPlugin != nullptr)
        SetLens(state, mpCamPlugin->m_State.m_Fov, mpCamPlugin->m_State.m_NearClipDistance,
                mpCamPlugin->m_State.m_FarClipDistance);
    return !mStartingData.loop && t > duration;
}

bool cTQOrbitCamera::Intro(CameraShotState& state, f32 seconds)
{
    if (!Finite(seconds))
        return true;
    // A revolution of no time would turn infinitely fast: a second instead.
    const f32 orbitTime =
        Finite(mStartingData.orbitTime) && mStartingData.orbitTime != 0.0f ? mStartingData.orbitTime : 1.0f;
    // An orbit time of 8 at 10 seconds gives 1.25 turns, wrapped to a quarter turn. A negative
    // orbit time turns the other way. If the division overflows, fmod returns NaN and the angle
    // falls back to 0.
    const f32 angle = std::fmod(kTwoPi * (seconds / orbitTime), kTwoPi);
    cMatrix turn;
    turn.BuildRotateY(Finite(angle) ? angle : 0.0f);
    // The turn is applied before the origin, so the offset circles the origin's own y axis; the
    // target uses the origin alone and stays still.
    const cMatrix frame = turn * mStartingData.origin;
    const cVector position = frame.Apply(mStartingData.offset);
    const cVector target = mStartingData.origin.Apply(mStartingData.target);
    state.m_UseViewMatrix = false;
    if (Finite(position.x) && Finite(position.y) && Finite(position.z) && Finite(target.x) &&
        Finite(target.y) && Finite(target.z))
    {
        state.m_Position = position;
        state.m_TargetPosition = target;
    }
    if (mpCamera != nullptr)
        SetLens(state, mpCamera->m_State.m_Fov, mpCamera->m_State.m_NearClipDistance,
                mpCamera->m_State.m_FarClipDistance);
    // The orbit has no end of its own: it runs until mStop is set, and that last call still writes
    // the state.
    return mStop;
}
