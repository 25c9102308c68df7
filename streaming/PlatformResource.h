// The platform resource context: one number telling the resource handlers
// whose resources they are creating. The stream loader sets it to the stream
// buffer whose assets it hands over and whose models it waits for, so that
// what the handlers make (shaders, entities, blueprints, textures) is tagged
// with that buffer. 0 until the first stream sets it. Main thread only.
#pragma once

class PlatformResource
{
public:
    static void SetCurrentContext(unsigned long context) { s_CurrentContext = context; }
    [[nodiscard]] static unsigned long GetCurrentContext() { return s_CurrentContext; }

private:
    static inline unsigned long s_CurrentContext = 0;
};
