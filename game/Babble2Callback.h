// What the speech player tells a listener about one spoken element: queued,
// started, ended. No speech player runs in this system, so
// nothing calls these; the scene keeps them so that a listener's state stays
// as it would be with no speech (nothing queued, nothing ready). Main thread
// only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class Babble2Element;

class Babble2Callback
{
public:
    virtual void BabbleQueued(Babble2Element* element, void* callState)
    {
        (void)element;
        (void)callState;
    }
    virtual void BabblePlayStart(Babble2Element* element, void* callState)
    {
        (void)element;
        (void)callState;
    }
    virtual void BabblePlayEnd(Babble2Element* element, void* callState)
    {
        (void)element;
        (void)callState;
    }

protected:
    ~Babble2Callback() = default;
};

} // namespace Tenz
