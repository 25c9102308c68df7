/*
 * Wires the runtime's debug hooks to static functions, of which only the print does anything.
 */
#include "ui/KyvAuxDebug.h"

#include <cstring>

#include "foundation/core/Trace.h"
#include "uiruntime/KyvUserFunctions.h"

namespace Mirel::Kyv
{

void KyvAuxDebug::FillCallbacks(KyvUserFunctions& funcs)
{
    funcs.pfnAssertFail = &KYVCallback_AssertFail;
    funcs.pfnDebugPrint = &KYVCallback_DebugPrint;
    funcs.pfnDebugAddSavedInput = &KYVCallback_DebugAddSavedInput;
    funcs.pfnDebugSetScreenGrabPending = &KYVCallback_DebugSetScreenGrabPending;
}

void KyvAuxDebug::KYVCallback_DebugPrint(const char* text)
{
    if (text == nullptr)
        return;
    const size_t n = std::strlen(text);
    // "hit\n" has length 4 and shows 3; testing n first keeps an empty text from being read before
    // its start.
    const int shown = static_cast<int>(n > 0 && text[n - 1] == '\n' ? n - 1 : n);
    Trace::Line(Trace::kUi, "%.*s", shown, text);
}

} // namespace Mirel::Kyv
