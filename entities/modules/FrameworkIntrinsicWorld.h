// The world services that the entity action natives reach, as far as the
// framework has them: chapters load through the game-state manager, the unlock
// fix-up runs in the unlock manager, a point's zone is the visibility
// services' zone of the current level (none without a level), and the view
// test is the sphere test of the camera of the view the effects module
// rendered last (nothing is in view before the first render), camera shakes
// start and stop on the camera director's shake, the view matrix is the
// camera manager's, the active camera is the camera module made current last,
// and the fades and the fade exclusion list are the entity fader's (a fade
// method outside 1-4 fades nothing). The pointer and sticks keep the
// stand-in's answers and records (the entity input layer stands above this
// library: start-up's world answers them from it). A manager that does not
// exist gets the stand-in's answer as well.
// Start-up installs it; main thread only.
#pragma once

#include "script/Intrinsic/IntrinsicWorld.h"

namespace Entities
{

class FrameworkIntrinsicWorld : public Script::IIntrinsicWorld
{
public:
    bool AddEntityToFaderExclusionList(u32 entityId) override;
    bool RemoveEntityFromFaderExclusionList(u32 entityId) override;
    void RemoveAllEntitiesFromFaderExclusionList() override;
    void FadeAllButExclusionList(s32 method, f32 seconds) override;
    void FadeEntity(u32 entityId, s32 method, f32 seconds) override;
    void TriggerShake(s32 type, f32 period, const cVector& direction, f32 magnitude, f32 sustainPeriod,
                      f32 decayPeriod, bool shakeTarget) override;
    void ResetShake() override;
    [[nodiscard]] u32 GetActiveCamera() const override;
    [[nodiscard]] cMatrix GetViewMatrix() const override;
    [[nodiscard]] const Visibility::Zone* ZoneFromPoint(const cVector& point) const override;
    [[nodiscard]] bool InView2(const cVector& centre, f32 squaredRadius) const override;
    [[nodiscard]] cVector GetAimVectorFrom2DPointer(f32 x, f32 y) const override;
    [[nodiscard]] f32 GetAnalogX(s32 player) const override;
    [[nodiscard]] f32 GetAnalogY(s32 player) const override;
    void LoadChapter(const char* name, f32 waitTime) override;
    void FixUpUnlocks() override;

    // The answers and records for what is not built yet.
    [[nodiscard]] Script::IntrinsicWorldStandIn& GetStandIn() { return m_StandIn; }

private:
    Script::IntrinsicWorldStandIn m_StandIn;
};

} // namespace Entities
