// The services of the presentation and state subsystems that the entity action
// natives reach outside entity modules: the entity fader's exclusion list, the
// camera director's shake and the active camera, the visibility module's zones
// (whether a zone is resident is the zone manager's own answer) and the last
// rendered view's camera, the pointer and sticks, the chapter loader and the
// unlock fix-up. Start-up installs the subsystems' own as they land; until then
// the stand-in below answers as a world with none of them built: its fader list
// holds 20 entities, shakes, fades, chapters and fix-ups are recorded and do
// nothing else, no camera is active, the view matrix is the identity, no point
// lies in a zone (there is no level), nothing is in view and the pointer and
// sticks rest at zero. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Visibility
{
struct Zone;
} // namespace Visibility

namespace Script
{

class IIntrinsicWorld
{
public:
    virtual ~IIntrinsicWorld() = default;

    // The entity fader (methods are its EntityFaderMethod values).
    virtual bool AddEntityToFaderExclusionList(u32 entityId) = 0;
    virtual bool RemoveEntityFromFaderExclusionList(u32 entityId) = 0;
    virtual void RemoveAllEntitiesFromFaderExclusionList() = 0;
    virtual void FadeAllButExclusionList(s32 method, f32 seconds) = 0;
    virtual void FadeEntity(u32 entityId, s32 method, f32 seconds) = 0;

    // The camera system.
    virtual void TriggerShake(s32 type, f32 period, const cVector& direction, f32 magnitude,
                              f32 sustainPeriod, f32 decayPeriod, bool shakeTarget) = 0;
    virtual void ResetShake() = 0;
    // The active camera entity, 0xFFFFFFFF before any became active.
    [[nodiscard]] virtual u32 GetActiveCamera() const = 0;
    [[nodiscard]] virtual cMatrix GetViewMatrix() const = 0;

    // Visibility: the zone of the current level holding the point (null when
    // none does), and the sphere test of the last rendered view.
    [[nodiscard]] virtual const Visibility::Zone* ZoneFromPoint(const cVector& point) const = 0;
    [[nodiscard]] virtual bool InView2(const cVector& centre, f32 squaredRadius) const = 0;

    // Input.
    [[nodiscard]] virtual cVector GetAimVectorFrom2DPointer(f32 x, f32 y) const = 0;
    [[nodiscard]] virtual f32 GetAnalogX(s32 player) const = 0;
    [[nodiscard]] virtual f32 GetAnalogY(s32 player) const = 0;

    // The game-state manager's chapters and the unlock manager.
    virtual void LoadChapter(const char* name, f32 waitTime) = 0;
    virtual void FixUpUnlocks() = 0;
};

class IntrinsicWorldStandIn : public IIntrinsicWorld
{
public:
    static constexpr u32 kExclusionCount = 20;
    static constexpr u32 kRecordLimit = 256;

    struct Shake
    {
        s32 type;
        f32 period;
        cVector direction;
        f32 magnitude, sustain, decay;
        bool target;
    };

    bool AddEntityToFaderExclusionList(u32 entityId) override;
    bool RemoveEntityFromFaderExclusionList(u32 entityId) override;
    void RemoveAllEntitiesFromFaderExclusionList() override;
    void FadeAllButExclusionList(s32 method, f32 seconds) override;
    void FadeEntity(u32 entityId, s32 method, f32 seconds) override;
    void TriggerShake(s32 type, f32 period, const cVector& direction, f32 magnitude, f32 sustainPeriod,
                      f32 decayPeriod, bool shakeTarget) override;
    void ResetShake() override;
    [[nodiscard]] u32 GetActiveCamera() const override { return m_ActiveCamera; }
    [[nodiscard]] cMatrix GetViewMatrix() const override { return m_ViewMatrix; }
    [[nodiscard]] const Visibility::Zone* ZoneFromPoint(const cVector&) const override { return nullptr; }
    [[nodiscard]] bool InView2(const cVector& centre, f32 squaredRadius) const override;
    [[nodiscard]] cVector GetAimVectorFrom2DPointer(f32, f32) const override { return m_AimVector; }
    [[nodiscard]] f32 GetAnalogX(s32) const override { return m_AnalogX; }
    [[nodiscard]] f32 GetAnalogY(s32) const override { return m_AnalogY; }
    void LoadChapter(const char* name, f32 waitTime) override;
    void FixUpUnlocks() override;

    // What was asked, oldest first (the last kRecordLimit calls), as
    // "Name(arguments)" lines.
    std::vector<std::string> m_Calls;
    u32 m_Exclusions[kExclusionCount];
    std::vector<Shake> m_Shakes;

    // Settable answers.
    u32 m_ActiveCamera = 0xFFFFFFFFu;
    cMatrix m_ViewMatrix{cVector(1, 0, 0, 0), cVector(0, 1, 0, 0), cVector(0, 0, 1, 0), cVector(0, 0, 0, 1)};
    // A view sphere: a centre is in view when it lies within m_ViewRadius of
    // m_ViewCentre (plus the tested radius); radius < 0: nothing is in view.
    cVector m_ViewCentre{0, 0, 0, 0};
    f32 m_ViewRadius = -1.0f;
    cVector m_AimVector{0, 0, 0, 0};
    f32 m_AnalogX = 0.0f, m_AnalogY = 0.0f;

    IntrinsicWorldStandIn();

private:
    void Record(std::string line);
};

// The installed world, or a process-wide stand-in.
IIntrinsicWorld& GetIntrinsicWorld();
// Installs a world (null: the stand-in again). It must outlive its use.
void SetIntrinsicWorld(IIntrinsicWorld* world);

} // namespace Script
