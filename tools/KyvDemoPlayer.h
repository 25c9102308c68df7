// Plays the demo movies through the UI host: kyv-view's and the picture
// goldens' shared steps.
#pragma once

#include <string>
#include <vector>

#include "tools/writers/KyvDemoMovies.h"

namespace KyvDemo
{

// Registers the demo's movie and unit set with the UI host under its name, and
// those of the demos it loads under theirs.
[[nodiscard]] bool Register(const Demo& demo);
// Starts the UI host on the demo's stage, loads it on level 0 and steps one
// frame, then links its script masks; false when any step fails.
[[nodiscard]] bool Start(const Demo& demo);
// One scene frame of the UI host's movies on a region over the whole screen,
// cleared to black; false when the scene could not begin one. id, when given,
// is the frame's.
bool DrawFrame(u32* id = nullptr);

// A replayed input: a line of an input file, "FRAME key TYPE STATE
// CONTROLLER", "FRAME pointer X Y", "FRAME stick SIDE CONTROLLER X Y" (SIDE
// 501 or 502) or "FRAME trigger SIDE CONTROLLER VALUE" (SIDE 308 or 309); '#'
// starts a comment. Frames count the updates from 1.
struct Input
{
    enum Kind
    {
        kKey,
        kPointer,
        kStick,
        kTrigger,
    };
    u32 frame = 0;
    Kind kind = kKey;
    long v[3] = {};
    float x = 0.0f, y = 0.0f;
};
// Reads an input file; false with one line naming the first bad line.
[[nodiscard]] bool ReadInput(const std::string& path, std::vector<Input>& out, std::string& error);
// Hands the runtime the inputs of that frame.
void FeedInput(const std::vector<Input>& inputs, u32 frame);

} // namespace KyvDemo
