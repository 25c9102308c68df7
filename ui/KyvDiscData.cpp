/*
 * Reads whole files from the disc for the movie runtime and remembers, per kind, the name and size
 * of the last one. The load callbacks go through TextValue to Read, which checks the name, opens,
 * measures, reads and closes in that order. Bytes answers from the counts Read leaves behind, and
 * SendVariables only stores the url that a later load without a url reads.
 */
#include "ui/KyvDiscData.h"

#include <cstring>

#include "filesys/FileSys.h"
#include "foundation/core/Trace.h"
#include "platform/dvd/DVD.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

namespace Mirel::Kyv
{
namespace
{
constexpr int kPrio = 100;
constexpr u32 kKinds = 4;

struct Count
{
    std::string name;
    s32 bytes = 0;
};

Count s_Counts[kKinds];
std::string s_LastSend;

bool NameAllowed(const char* name)
{
    // The null test has to come first, since the length is taken next.
    return name != nullptr && std::strlen(name) <= KyvDiscData::kMaxNameLength && DVDIsDiscPath(name);
}

KyvValue* TextValue(const char* url, KyvGetBytesEnum kind)
{
    std::string text;
    (void)KyvDiscData::Read(url, kind, text);
    // The text ends at its first NUL, as the runtime's strings do.
    return KyvString::Create(text.c_str());
}

KyvValue* LoadVariables(const char* url)
{
    return TextValue(url, KyvGetBytesEnum_LoadVars);
}

KyvValue* LoadVariablesOfLastSend()
{
    return TextValue(s_LastSend.c_str(), KyvGetBytesEnum_LoadVars);
}

void SendVariables(const char* url, const char* target, const char* method, const char* text, s32 load)
{
    s_LastSend = url != nullptr ? url : "";
    Trace::Line(Trace::kUi,
                "variables for \"%.63s\" (target \"%.63s\", method \"%.15s\", %u bytes%s) not sent: "
                "no network",
                s_LastSend.c_str(), target != nullptr ? target : "", method != nullptr ? method : "",
                static_cast<unsigned>(text != nullptr ? std::strlen(text) : 0),
                load ? ", answer from the disc" : "");
}

s32 Bytes(const char* name, KyvGetBytesEnum kind)
{
    if (kind < 0 || static_cast<u32>(kind) >= kKinds)
        return 0;
    const Count& c = s_Counts[kind];
    // A null name asks for whatever was read last under the kind; any other name must equal the
    // recorded one or the answer is 0. The total and the loaded callback share this function
    // because a read is complete when it returns.
    return name == nullptr || c.name == name ? c.bytes : 0;
}
} // namespace

bool KyvDiscData::Read(const char* name, KyvGetBytesEnum kind, std::string& out)
{
    out.clear();
    const char* shown = name != nullptr ? name : "";
    // Recorded before any check can fail, so a refused or missing file reports 0 bytes and not the
    // size of the file before it.
    if (kind >= 0 && static_cast<u32>(kind) < kKinds)
        s_Counts[kind] = Count{shown, 0};
    if (!NameAllowed(name))
    {
        Trace::Line(Trace::kUi,
                    "data name \"%.63s\" refused: names are relative paths of the disc folder (no '/' "
                    "first, no '\\\\' or ':', no \".\" or \"..\" part, at most %u characters)",
                    shown, static_cast<unsigned>(kMaxNameLength));
        return false;
    }
    if (!FILE_isinited())
    {
        Trace::Line(Trace::kUi, "data file \"%.63s\" not read: no file system", shown);
        return false;
    }
    const int file = FILESYS_opensync(name, 0, kPrio);
    if (file == 0)
    {
        Trace::Line(Trace::kUi, "data file \"%.63s\" is not on the disc", shown);
        return false;
    }
    unsigned long long location = 0, size = 0;
    // The cap is tested before the buffer is sized, and this exit has to close the handle itself.
    if (!VrelFile::GetInfoFastByHandle(file, location, size) || size > kMaxFileSize)
    {
        (void)FILESYS_closesync(file, kPrio);
        Trace::Line(Trace::kUi, "data file \"%.63s\" refused: larger than %u bytes", shown,
                    static_cast<unsigned>(kMaxFileSize));
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    // An empty file skips the read and succeeds with 0 bytes. The cap of 1048576 keeps the size
    // within int.
    const int got = size ? FILESYS_readsync(file, 0, out.data(), static_cast<int>(size), kPrio) : 0;
    (void)FILESYS_closesync(file, kPrio);
    // A short read counts as a failure, and the partly filled text is cleared so that callers get
    // all of the file or nothing.
    if (got < 0 || static_cast<unsigned long long>(got) != size)
    {
        out.clear();
        Trace::Line(Trace::kUi, "data file \"%.63s\" could not be read", shown);
        return false;
    }
    if (kind >= 0 && static_cast<u32>(kind) < kKinds)
        s_Counts[kind].bytes = static_cast<s32>(size);
    return true;
}

void KyvDiscData::FillCallbacks(KyvUserFunctions& f)
{
    f.pfnLoadVariables = &LoadVariables;
    f.pfnLoadVariablesNULL = &LoadVariablesOfLastSend;
    f.pfnSendVariables = &SendVariables;
    f.pfnGetBytesTotal = &Bytes;
    f.pfnGetBytesLoaded = &Bytes;
}

void KyvDiscData::Reset()
{
    for (Count& c : s_Counts)
        c = Count{};
    s_LastSend.clear();
}

} // namespace Mirel::Kyv
