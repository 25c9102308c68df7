// The UI movie runtime's debug callbacks: assertion failures, saved input and
// screen grabs have no effect in the game; a movie's print goes to the "ui"
// trace word (a trailing newline dropped), which is off unless asked for.
#pragma once

#include "platform/os/OSTypes.h"

struct KyvUserFunctions;

namespace Mirel::Kyv
{

class KyvAuxDebug
{
public:
    static void FillCallbacks(KyvUserFunctions& funcs);

    static void KYVCallback_AssertFail(const char*, const char*, u32) {}
    static void KYVCallback_DebugPrint(const char* text);
    static void KYVCallback_DebugAddSavedInput(const void*, s32) {}
    static void KYVCallback_DebugSetScreenGrabPending(const char*) {}
};

} // namespace Mirel::Kyv
