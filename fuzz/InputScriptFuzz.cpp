// Reads arbitrary bytes as an input script. The reader must answer a script or
// a status naming the line, never read past the bytes; an accepted script's
// events, written back as text with their stamps, must read again to the same
// events.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/wpad/WPADHost.h"

namespace
{
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool Same(const WPADHostEvent& a, const WPADHostEvent& b)
{
    return a.mSample == b.mSample && a.mKind == b.mKind && a.mRemote == b.mRemote && a.mCount == b.mCount &&
           a.mButtons == b.mButtons && a.mClassicButtons == b.mClassicButtons &&
           std::memcmp(a.mArgs, b.mArgs, sizeof a.mArgs) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size heap copy, so reading past the end is caught.
    std::vector<char> text(data, data + size);
    WPADScriptStatus status;
    WPADScript* script = WPADHostReadScript(text.data(), static_cast<u32>(text.size()), &status);
    if (script == nullptr)
    {
        Check(!status.mbOk && std::memchr(status.mProblem, '\0', sizeof status.mProblem) != nullptr);
        return 0;
    }
    Check(status.mbOk);
    const u32 count = WPADHostScriptEventCount(script);
    const WPADHostEvent* events = WPADHostScriptEvents(script);
    std::string again = "tenura-input 1\n";
    for (u32 i = 0; i < count; ++i)
    {
        char line[192];
        WPADHostFormatEvent(events[i], line, sizeof line);
        again += std::to_string(WPADHostMillisecondsOfSample(events[i].mSample)) + " " + line + "\n";
    }
    WPADScript* reread = WPADHostReadScript(again.data(), static_cast<u32>(again.size()), &status);
    Check(reread != nullptr && WPADHostScriptEventCount(reread) == count);
    for (u32 i = 0; i < count; ++i)
        Check(Same(events[i], WPADHostScriptEvents(reread)[i]));
    WPADHostFreeScript(reread);
    WPADHostFreeScript(script);
    return 0;
}
