// The start screen: the loading dots shown while start-up runs. AppInit builds
// it, each Next advances it one step. Headless there is nothing to show; the
// steps are counted.
#pragma once

#include "platform/os/OSTypes.h"

class cStartScreen
{
public:
    static cStartScreen* GetMe();

    void AppInit();
    void Next();

    bool IsBuilt() const { return mbBuilt; }
    u32 GetStep() const { return mStep; }

private:
    bool mbBuilt = false;
    u32 mStep = 0;
};
