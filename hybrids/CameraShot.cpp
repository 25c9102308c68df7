#include "hybrids/CameraShot.h"

#include <algorithm>
#include <cmath>

#include "foundation/loop/Clocks.h"
#include "hybrids/CameraManager.h"

namespace
{

// Degrees to radians, as the float the roll is converted with.
constexpr f32 kDegreesToRadians = 0.017453292f;
// Below this squared length the up axis counts as parallel to the view.
constexpr f32 kParallelSquared = 1.0e-8f;
// A shot switched on up to this many ticks before the one found so far (the
// same millisecond) still wins the search when it is registered later.
constexpr s32 kSameMillisecondTicks = 3;

bool FiniteAxis(const cVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

f32 CameraShotState::SetOrientFromTarget(cMatrix& orient, bool measure, bool fixZeroDiff,
                                         const cVector* previousRight)
{
    f32 distance = 0.0f;
    if (measure)
    {
        const cVector diff = m_TargetPosition - m_Position;
        distance = std::sqrt(diff % diff);
        if (fixZeroDiff && distance < 0.00001f)
        {
            m_TargetPosition = m_Position + VectorZAxis;
            distance = 1.0f;
        }
    }
    // Looking straight up or down, (0, 1, 0) x forward is zero and so would be
    // the right axis: take a reference up that keeps the previous right axis
    // (forward x right, so that up x forward is that axis), else (0, 0, 1).
    // The tests are on the unit forward, scaled to the one not normalised.
    const cVector forward = m_TargetPosition - m_Position;
    const f32 parallel = kParallelSquared * (forward % forward);
    cVector up = VectorYAxis;
    const cVector right = up * forward;
    if (right % right < parallel)
    {
        up = VectorZAxis;
        if (previousRight != nullptr && FiniteAxis(*previousRight))
        {
            const cVector kept = forward * *previousRight;
            if (kept % kept >= parallel)
                up = kept;
        }
    }
    LookAt(m_Position, m_TargetPosition, up, orient);
    return distance;
}

void CameraShotState::BuildViewMatrix(cMatrix& viewMatrix, const cVector* previousRight)
{
    if (m_UseViewMatrix)
    {
        viewMatrix = m_ViewMatrix;
        return;
    }
    cMatrix orient;
    (void)SetOrientFromTarget(orient, true, true, previousRight);
    orient.SetTrans(m_Position);
    if (m_Roll == 0.0f)
    {
        viewMatrix = orient;
        return;
    }
    cMatrix roll;
    roll.BuildRotateZ(m_Roll * kDegreesToRadians);
    viewMatrix.Mul(roll, orient);
}

void CameraShotBase::GetDestinationState(cVector& position, cVector& target, f32& fov)
{
    position = m_State.m_Position;
    target = m_State.m_TargetPosition;
    fov = m_State.m_Fov;
}

CameraShotBase::~CameraShotBase()
{
    DeInit();
    // A shot made current by its owner without being registered goes too.
    if (CameraManager* manager = CameraManager::GetSingleton())
        if (manager->GetDirector().m_pCurrentShot == this)
            manager->GetDirector().m_pCurrentShot = nullptr;
}

void CameraShotBase::Init(const char* name, bool registerShot)
{
    m_Name.Assign(name);
    *m_pSwitches = CameraShotSwitches();
    m_NearClipDistance = ms_DefaultNearClipDistance;
    m_FarClipDistance = ms_DefaultFarClipDistance;
    m_SkipRenderInterpolation = false;
    if (registerShot && !m_Name.IsEmpty())
    {
        if (CameraManager* manager = CameraManager::GetSingleton())
            (void)manager->RegisterShot(this);
    }
}

void CameraShotBase::DeInit()
{
    CameraManager* manager = CameraManager::GetSingleton();
    if (manager != nullptr && !m_Name.IsEmpty() && manager->GetShotByName(m_Name.c_str()) != nullptr)
        manager->UnRegisterShot(this);
}

void CameraDirector::Initialise(CameraManager* manager)
{
    m_pManager = manager;
    m_pCurrentShot = nullptr;
}

void CameraDirector::Shutdown()
{
    m_Shake.Reset();
    m_pCurrentShot = nullptr;
}

bool CameraDirector::TakeNewShot()
{
    CameraShotBase* shot = FindMostRecentlyActivatedShotThatIsOn();
    if (shot == nullptr)
        return false;
    m_pCurrentShot = shot;
    shot->EnterShot();
    return true;
}

CameraShotState* CameraDirector::CallMeSpielberg(f32 step)
{
    (void)step;
    if (m_pCurrentShot == nullptr)
    {
        (void)TakeNewShot();
    }
    else if (m_pManager != nullptr)
    {
        // By index with the count read again: an update may unregister shots.
        for (s32 i = 0; i < m_pManager->GetNumActiveShots() && m_pCurrentShot != nullptr;)
        {
            CameraShotBase* shot = m_pManager->GetShotByID(i);
            if (shot == m_pCurrentShot || !shot->IsUpdateAlways())
            {
                ++i;
                continue;
            }
            const CameraShotBase* following = m_pManager->GetShotByID(i + 1);
            (void)shot->UpdateShotState();
            i = IndexAfterUpdate(i, shot, following);
        }
    }
    if (m_pCurrentShot != nullptr)
    {
        CameraShotBase* shot = m_pCurrentShot;
        const CameraShotState& state = shot->UpdateShotState();
        if (m_pCurrentShot == shot)
        {
            UpdateShotTarget(state);
        }
        else if (m_pCurrentShot == nullptr)
        {
            // The shot unregistered itself: the next one takes this step.
            if (TakeNewShot() && m_pCurrentShot != nullptr)
            {
                CameraShotBase* next = m_pCurrentShot;
                const CameraShotState& nextState = next->UpdateShotState();
                if (m_pCurrentShot == next)
                    UpdateShotTarget(nextState);
            }
        }
        else if (m_pManager != nullptr && m_pManager->IsShotRegistered(shot))
        {
            // Its owner's update made another shot current; this one's state
            // still stands for this step.
            UpdateShotTarget(state);
        }
    }
    m_CurrentState = m_TargetState;
    ProcessShake();
    ProcessOutputState();
    return &m_OutputState;
}

// The latest on-time of the shots weighed: 32-bit tick differences from the
// first one's, so a wrapped clock still picks the latest; a shot weighed later
// wins within one millisecond.
class CameraDirector::LatestOn
{
public:
    LatestOn() = default;
    LatestOn(const cTime& onTime, CameraShotBase* first)
        : m_pFound(first), m_FirstTicks(static_cast<u32>(onTime.m_Ticks))
    {
    }
    void Weigh(const cTime& onTime, CameraShotBase* shot)
    {
        if (m_pFound == nullptr)
            *this = LatestOn(onTime, shot);
        else
            WeighAfterFirst(onTime, shot);
    }
    void WeighAfterFirst(const cTime& onTime, CameraShotBase* shot)
    {
        // Winners lie at most 3 ticks a shot below the first: no overflow.
        const s32 since = static_cast<s32>(static_cast<u32>(onTime.m_Ticks) - m_FirstTicks);
        if (since >= m_WinsFrom)
        {
            m_pFound = shot;
            m_WinsFrom = since - kSameMillisecondTicks;
        }
    }
    [[nodiscard]] CameraShotBase* Found() const { return m_pFound; }

private:
    CameraShotBase* m_pFound = nullptr;
    u32 m_FirstTicks = 0;
    s32 m_WinsFrom = -kSameMillisecondTicks;
};

CameraShotBase* CameraDirector::FindMostRecentlyActivatedShotThatIsOn()
{
    if (m_pManager == nullptr)
        return nullptr;
    if (m_pCurrentShot != nullptr)
        return SearchUpdatingFrom(0, LatestOn());
    // Nothing changes during the walk before the first shot that is updated on
    // the way: up to it the on-times are weighed as they stand, and from it the
    // walk goes on updating.
    CameraShotBase* const* shots = m_pManager->GetShots();
    const CameraShotSwitches* switches = m_pManager->GetShotSwitches();
    const s32 count = m_pManager->GetNumActiveShots();
    s32 i = 0;
    while (i < count && switches[i].m_Bits == 0)
        ++i;
    if (i == count)
        return nullptr;
    if (switches[i].Has(CameraShotSwitches::kUpdating))
        return SearchUpdatingFrom(i, LatestOn());
    LatestOn latest(switches[i].m_OnTime, shots[i]);
    // Two shots a pass: one a pass ran half again as slow at some code
    // placements.
#pragma GCC unroll 2
    for (++i; i < count; ++i)
    {
        const CameraShotSwitches& shot = switches[i];
        if (shot.Has(CameraShotSwitches::kUpdating))
            return SearchUpdatingFrom(i, latest);
        if (shot.m_Bits != 0)
            latest.WeighAfterFirst(shot.m_OnTime, shots[i]);
    }
    return latest.Found();
}

CameraShotBase* CameraDirector::SearchUpdatingFrom(s32 first, LatestOn latest)
{
    CameraShotBase* const* shots = m_pManager->GetShots();
    s32 count = m_pManager->GetNumActiveShots();
    bool searching = m_pCurrentShot == nullptr;
    for (s32 i = first; i < count; ++i)
    {
        CameraShotBase* shot = shots[i];
        if ((shot->IsUpdateAlways() || shot->IsInTransition()) && shot != m_pCurrentShot)
        {
            const CameraShotBase* following = i + 1 < count ? shots[i + 1] : nullptr;
            (void)shot->UpdateShotState();
            // The update may have unregistered shots or made one current: a
            // shot that moved is not weighed this step, and the walk goes on
            // at the one that followed it.
            count = m_pManager->GetNumActiveShots();
            searching = m_pCurrentShot == nullptr;
            if (i >= count || shots[i] != shot)
            {
                i = IndexAfterUpdate(i, shot, following) - 1;
                continue;
            }
        }
        if (searching && shot->IsOn())
            latest.Weigh(shot->GetOnTime(), shot);
    }
    return m_pCurrentShot != nullptr ? nullptr : latest.Found();
}

s32 CameraDirector::IndexAfterUpdate(s32 at, const CameraShotBase* updated,
                                     const CameraShotBase* following) const
{
    // Shots leave the table (the later ones moving down, in order) or join it
    // at its end, so a shot that stayed is at or below where it was.
    const s32 count = m_pManager->GetNumActiveShots();
    const auto find = [&](const CameraShotBase* shot, s32 from)
    {
        for (s32 j = std::min(from, count - 1); j >= 0; --j)
        {
            if (m_pManager->GetShotByID(j) == shot)
                return j;
        }
        return -1;
    };
    if (following != nullptr)
    {
        if (const s32 j = find(following, at + 1); j >= 0)
            return j;
    }
    // It was the last, or it left too: on after the updated shot, or from its
    // place when that left as well.
    if (const s32 j = find(updated, at); j >= 0)
        return j + 1;
    return std::min(at, count);
}

void CameraDirector::ProcessShake()
{
    m_Shake.Process(KESTRA::Clocks::Dispatcher::GetSimRate() * KESTRA::Clocks::m_TimeSpeedup);
    if (m_CurrentState.m_UseViewMatrix)
    {
        // Only the position shakes; the point looked at is dropped.
        cVector position = m_CurrentState.m_ViewMatrix.wa;
        cVector target = position + m_CurrentState.m_ViewMatrix.za;
        if (m_Shake.IsActive())
            m_Shake.Apply(position, target);
        m_CurrentState.m_ViewMatrix.SetTrans(position);
    }
    else if (m_Shake.IsActive())
    {
        m_Shake.Apply(m_CurrentState.m_Position, m_CurrentState.m_TargetPosition);
    }
}
