// The platform resource context: one number telling the resource handlers
// whose resources they are creating. The stream loader sets it to the stream
// buffer whose assets it hands over and whose models it waits for, so that
// what the handlers make (shaders, entities, blueprints, textures) is tagged
// with that buffer. 0 until the first stream sets it. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class PlatformResource
{
public:
    static void SetCurrentContext(u32 context) { s_CurrentContext = context; }
    [[nodiscard]] static u32 GetCurrentContext() { return s_CurrentContext; }

private:
    static inline u32 s_CurrentContext = 0;
};
