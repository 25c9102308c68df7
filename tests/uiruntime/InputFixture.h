// Display fixtures fed with input words: each batch of words is queued,
// routed and the handlers it queued run, as one frame step would.
#pragma once

#include <string>
#include <vector>

#include "tests/uiruntime/DisplayFixture.h"
#include "uiruntime/KyvAnimationTarget.h"

// Lets a test send input words to the movie target and read back what the scripts traced. Handler
// writes script text that installs tracing handlers, the small builders pack words, and Route
// takes a batch through the queue, the routing and the queued actions. The target has to exist
// before Route is called.
class InputFixture : public DisplayFixture
{
protected:
    static Lines Route(const std::vector<u32>& words)
    {
        for (u32 w : words)
            gpKyvAnimationTarget->AddInput(w);
        // Routing only queues handlers, so the actions run after it and before the traces are
        // read.
        gpKyvAnimationTarget->ProcessInputs();
        KyvRunQueuedActions();
        return ScriptHarness::Lines();
    }
    static u32 Move(long x, long y) { return KyvInputWord::Pointer(x, y); }
    static u32 Mouse(s32 state)
    {
        return KyvInputWord::Key(KyvInputType_MouseButton0, state, KyvInputController_Mouse);
    }
    static u32 Key(s32 type, s32 state)
    {
        return KyvInputWord::Key(type, state, KyvInputController_Keyboard);
    }
    static u32 Pad(s32 type, s32 state)
    {
        return KyvInputWord::Key(type, state, KyvInputController_Gamepad0);
    }
    // path.event = function(args) { trace(name + " " + event); trace(each arg) }
    static std::string Handler(const std::string& path, const std::string& event,
                               const std::vector<std::string>& args = {}, const std::string& name = "")
    {
        std::string params, traces;
        for (const std::string& a : args)
        {
            params += " \"" + a + "\"";
            traces += " Push \"" + a + "\"\n GetVariable\n Trace\n";
        }
        // The empty function name leaves the function on the stack, where SetMember takes it as
        // the value. With path "a", event "onPress" and no name, the handler traces "a onPress".
        return "Push \"" + path + "\"\nGetVariable\nPush \"" + event + "\"\nDefineFunction \"\"" + params +
               " {\n Push \"" + (name.empty() ? path : name) + " " + event + "\"\n Trace\n" + traces +
               "}\nSetMember\n";
    }
};
