// The force elements of every attached effect definition, summed for the
// particle emitters; and the fraction of the screen post-process passes cover.
// Main thread only.
#pragma once

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

class cTarskEffectDefinition;

class cTarskForceManager
{
public:
    // Lists the definition's force element (newest first); nothing without one.
    void DefinitionAttach(cTarskEffectDefinition* definition);
    // Takes it out; nothing for one not listed.
    void DefinitionRemove(cTarskEffectDefinition* definition);
    // result := the sum of every listed force's vector times mass (0 for mass
    // 0); position plays no part. Answers 0.
    u32 CollectForces(const cVector& position, f32 mass, cVector& result) const;

    u32 mForceCount = 0; // not maintained
    cTarskEffectDefinition* mpForces = nullptr;

    static cTarskForceManager mSingleton;
};

// The post-process screen rectangle, as fractions of the screen.
class cTarskState
{
public:
    f32 CalculateX0(f32 a, f32 b) const { return a + (b - a) * mPostProLeftPos; }
    f32 CalculateX1(f32 a, f32 b) const { return a + (b - a) * mPostProRightPos; }
    f32 CalculateY0(f32 a, f32 b) const { return a + (b - a) * mPostProTopPos; }
    f32 CalculateY1(f32 a, f32 b) const { return a + (b - a) * mPostProBotPos; }
    // Rewrites the rectangle in place.
    void CalculateRect(f32& x0, f32& x1, f32& y0, f32& y1) const;

    f32 mPostProLeftPos = 0.0f;
    f32 mPostProRightPos = 1.0f;
    f32 mPostProTopPos = 0.0f;
    f32 mPostProBotPos = 1.0f;
};

extern cTarskState gTarskState;
