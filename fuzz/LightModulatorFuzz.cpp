// A light modulator's map from arbitrary sizes and pitches over a buffer of
// the input's bytes: a map whose rows do not fit the buffer is refused, and a
// map that is taken answers every point, near it or far off, from inside the
// buffer; the lights' mixer then runs for an object under it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "renderframework/Lights.h"
#include "renderframework/RenderScene.h"
#include "shadercore/SceneLights.h"

namespace
{
s32 Word(const u8* d, size_t n, size_t at)
{
    s32 v = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        v = static_cast<s32>(static_cast<u32>(v) << 8 | (at + i < n ? d[at + i] : 0));
    }
    return v;
}

f32 Coordinate(const u8* d, size_t n, size_t at)
{
    // Small values mostly, now and then far off or not finite.
    const s32 w = Word(d, n, at);
    switch (w & 7)
    {
    case 0:
        return 1e30f;
    case 1:
        return -1e30f;
    case 2:
        return std::nanf("");
    default:
        return static_cast<f32>(w >> 8) / 65536.0f;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16)
    {
        return 0;
    }
    const s32 width = Word(data, size, 0) % 64;
    const s32 height = Word(data, size, 4) % 64;
    const s32 pitch = Word(data, size, 8) % 1024;
    // The buffer holds the rest of the input, on the heap so that a read past
    // it is seen.
    std::vector<u8> buffer(data + 12, data + size);
    cLights* lights = cLights::GetSingleton();
    lights->PreInit(nullptr);
    cLightModulator* m = lights->CreateLightModulator(
        cVector(0.0f, 0.0f, 0.0f), cVector(Coordinate(data, size, 0), 0.0f, 1.0f),
        cVector(0.0f, 0.0f, Coordinate(data, size, 4) + 1.0f), width, height, pitch, buffer.data(),
        static_cast<u32>(buffer.size()));
    if (m == nullptr)
    {
        return 0;
    }
    m->SetRange(0.0f, 2.0f);
    for (size_t at = 12; at + 8 <= size; at += 8)
    {
        (void)m->GetModulationFactor(
            cVector(Coordinate(data, size, at), Coordinate(data, size, at + 4), 0.0f));
    }
    const u32 light = lights->world_lights.CreateLight();
    lights->world_lights.SetDirectionalLight(light, cVector(1.0f, 1.0f, 1.0f), cVector(0.0f, -1.0f, 0.0f),
                                             cLight::kFlagModulated | cLight::kFlagShadow);
    lights->world_lights.GetLight(light)->lightset = cLight::LIGHTSET_ALL;
    lights->world_lights.GetLight(light)->localmask_type = cLight::LOCALMASK_OFF;
    lights->world_lights.GetLight(light)->modulation = 1.0f;
    sRenderView view;
    view.mCam.mPos.Set(0.0f, 5.0f, -5.0f, 1.0f);
    view.mCam.mUp.Set(0.0f, 1.0f, 0.0f, 0.0f);
    view.mCam.mView.BuildIdentity();
    view.mRenderMat.BuildIdentity();
    cBound bounds;
    bounds.min.Set(-0.5f, -0.5f, -0.5f, 1.0f);
    bounds.max.Set(0.5f, 0.5f, 0.5f, 1.0f);
    cMatrix at;
    at.BuildIdentity();
    at.SetTrans(Coordinate(data, size, 12), 1.0f, Coordinate(data, size, 16));
    cSceneLights out;
    cVector shadow_dir;
    f32 shadow_level = 0.0f;
    (void)lights->FindLocalLights(view, out, shadow_dir, shadow_level, bounds, at, cLights::eLIGHTSPACE_WORLD,
                                  4, nullptr, nullptr, cLight::LIGHTSET_PROP, cLights::LOCALLIGHT_DYNAMIC,
                                  cLight::eMASK_ALL, nullptr, false);
    lights->DestroyLightModulator(m);
    return 0;
}
