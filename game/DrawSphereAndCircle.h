// The board's debug-shape helper: a static module that would draw a debug
// sphere and a circle over the board. Its Init registers its material on the
// debug layer group and then disables the module, so it draws nothing in the
// shipped game. Its module name is a sort key: the static modules' names sort
// them into the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class DrawSphereAndCircle final : public iModule
{
public:
    static constexpr u32 kSubdivisions = 64;
    static constexpr f32 kHeight = 12.0f;
    static constexpr f32 kRadius = 12.0f;
    static constexpr f32 kScreenX = 400.0f;
    static constexpr f32 kScreenY = 400.0f;

    static DrawSphereAndCircle* GetSingleton();

    const char* GetpModuleName() const override { return "DrawSphereAndCircle"; }
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult SimUpdate(const cTime&) override { return eCALL_SUCCESS; }
    // While enabled: the circle at the screen point.
    eCallResult Render(sRenderView& view, const cTime& time) override;

    [[nodiscard]] short GetMaterial() const { return mMaterial; }

private:
    DrawSphereAndCircle() = default;
    static DrawSphereAndCircle s_Singleton;
    short mMaterial = -1;
};
