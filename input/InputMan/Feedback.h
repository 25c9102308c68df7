// A remote's rumble unit. It knows its channel; the rumble patterns come with
// the game's rumble.
#pragma once

#include "platform/os/OSTypes.h"

namespace Jx::Input
{

class Feedback
{
public:
    u16 GetIndex() const { return mnIndex; }
    void SetIndex(u16 index) { mnIndex = index; }

private:
    u16 mnIndex = 0;
};

} // namespace Jx::Input
