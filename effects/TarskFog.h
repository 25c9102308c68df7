// The effects runtime's fog table: one static instance that turns a view depth
// into a fog colour and amount. The fog-map renderer fills it each frame it
// draws fog (through the hook start-up installs); the particle renderer and
// the animated-material renderer fog their colours with it while it is
// enabled.
//
// Up to 256 planes of a colour each (red in the low byte, alpha in the high
// byte, 128 meaning full); BuildTable accumulates them into a 256-entry table
// spaced evenly from mNearZ to mFarZ that replaces the plane colours. Set
// mPlaneCount, mNearZ and mFarZ directly. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class cTarskFog
{
public:
    static constexpr u32 kPlanes = 256;
    static cTarskFog mSingleton;

    void Enable() { mEnabledFlag = 1; }
    void Disable() { mEnabledFlag = 0; }
    // Indices from 256 on are ignored.
    void SetPlaneZ(u32 index, f32 z);
    void SetPlaneRGBA(u32 index, u32 rgba);
    // Nothing when no plane is counted.
    void BuildTable();
    // rgba moved towards the table's colour at depth z, its alpha towards 0
    // by the same amount; unchanged nearer than mNearZ.
    u32 GetFoggedRGBA(f32 z, u32 rgba) const;

    u32 mEnabledFlag = 0;
    u32 mPlaneCount = 0;
    f32 mFogTableMul = 0.0f;
    f32 mNearZ = 0.0f;
    f32 mFarZ = 0.0f;
    f32 mPlaneZs[kPlanes] = {};
    u32 mPlaneRGBAs[kPlanes] = {};
};
