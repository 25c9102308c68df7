// The start screen's module: on the main full view it hands the start screen
// the console's current time, so its dots follow the clock while the game
// renders, and runs its draw step there until the screen is switched off.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/modules/Module.h"

class cStartScreenModule final : public iModule
{
public:
    static cStartScreenModule* GetSingleton();

    const char* GetpModuleName() const override { return "StartScreenModule"; }
    eCallResult Init() override;
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    eCallResult Render(sRenderView& view, const cTime& time) override;
    void ScreenDisabledEvent() { mLastTime = cTime(); }

    cTime mLastTime;

private:
    cStartScreenModule() = default;
    static cStartScreenModule s_Singleton;
};
