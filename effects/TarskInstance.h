// One effect instance of the effects runtime, its particle scaler and the
// runtime's calls on them.
//
// An instance plays the effect its lef id names once it is initialised and its
// triggers 0 and 1 are on; switching trigger 0 off stops it emitting, and
// de-initialising gives it up. The effects runtime's particle systems are not
// part of this program, so an instance has no particles of its own: it keeps
// its effect, triggers, locator, scale and tint, is on from its start until
// trigger 0 goes off or it is de-initialised, and never ends by itself. Main
// thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Colour8.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"

class cParticleScaler
{
public:
    f32 m_Scale = 1.0f;
    cTime m_Time;
};

class cTarskInstance
{
public:
    cTarskInstance() { m_Locator.BuildIdentity(); }

    // Takes (gives up) the instance's runtime resources; both leave it off.
    void Init();
    void DeInit();
    void SetLef(u32 lefId) { m_LefId = lefId; }
    // Triggers 0 and 1 on start the effect; trigger 0 off stops it.
    void SetTrigger(u32 trigger, bool on, const cTime& time);
    // Moves it (Teleport without blending from where it was).
    void SetLocator(const cMatrix& locator, const cTime& time);
    void Teleport(const cMatrix& locator, const cTime& time);

    // Started and not yet stopped or given up.
    [[nodiscard]] bool GetIsOn() const { return m_Initialised && m_Triggers[0] && m_Triggers[1]; }
    // An effect to play: initialised with a lef id.
    [[nodiscard]] bool HasEffect() const { return m_Initialised && m_LefId != 0; }
    [[nodiscard]] u32 GetLef() const { return m_LefId; }
    [[nodiscard]] const cMatrix& GetLocator() const { return m_Locator; }
    [[nodiscard]] bool GetTrigger(u32 trigger) const { return trigger < 2 && m_Triggers[trigger]; }
    [[nodiscard]] const cColour8& GetParticleTint() const { return m_Tint; }

    cParticleScaler m_Scaler;

private:
    friend class cTarskFX;
    bool m_Initialised = false;
    bool m_Triggers[2] = {false, false};
    u32 m_LefId = 0;
    cMatrix m_Locator;
    cTime m_LocatorTime;
    cColour8 m_Tint{255, 255, 255, 255};
};

class cTarskFX
{
public:
    // Sets the instance's scale from that time on.
    static void ScalerUpdate(cParticleScaler* scaler, f32 scale, const cTime& time);
    // Tints the instance's particles.
    static void EffectSetParticleTint(cTarskInstance& instance, const cColour8& tint);
};
