// What UI movies may read: files of the disc folder (and its mounted
// archives), through the file layer's synchronous calls, for the runtime's
// variable, send and byte-count callbacks and the XML documents.
//
// A name must pass the disc's rules (relative, no '\\' or ':' - so no device
// and no scheme - no "." or ".." part) and be at most kMaxNameLength long; a
// file may hold at most kMaxFileSize bytes. A refused, missing or over-long
// name, or a file over the cap, reads as the empty text with one "ui" line
// naming it; nothing is opened for a refused name. Sends go nowhere (this
// system has no network): each is traced, and its url is remembered so that
// a load without a url reads that file. Byte counts are those of the last
// file read for a kind (0 before a read). Waiting for a read is a platform
// wait, so lockstep runs repeat. Main thread only.
#pragma once

#include <string>

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvUserFunctions.h"

namespace Mirel::Kyv
{

class KyvDiscData
{
public:
    static constexpr u32 kMaxFileSize = 1u << 20;
    static constexpr u32 kMaxNameLength = 255;

    // The file's bytes; false (out empty, one "ui" line) when the name is
    // refused, the file is missing or larger than the cap. kind records the
    // byte count under that kind.
    static bool Read(const char* name, KyvGetBytesEnum kind, std::string& out);
    // The variable, send and byte-count callbacks.
    static void FillCallbacks(KyvUserFunctions& f);
    // Forgets the counts and the last send (the runtime stops).
    static void Reset();
};

} // namespace Mirel::Kyv
