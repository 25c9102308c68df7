// The data loaders over a disc folder: bytes become a variables file and an
// XML document of a temporary disc folder, a filter record of any kind in
// console memory (a gradient's arrays inside it), and a script of calls
// (LoadVars load, sendAndLoad and toString; XML parseXml, load and walks;
// MovieClipLoader loadClip with any name and its notices) made by the native
// convention through the UI host's data callbacks and XML implementation.
// After each call the stack is back at its base; every value made is
// collected at the end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "filesys/FileSys.h"
#include "foundation/core/ByteReader.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSMemory.h"
#include "tests/uiruntime/RecordingHost.h"
#include "ui/KyvDiscData.h"
#include "ui/KyvXmlExpat.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvObject/KyvFilter.h"
#include "uiruntime/KyvObject/KyvLoaders.h"
#include "uiruntime/KyvObject/KyvXmlImpl.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/KyvGC.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{
std::string g_Root;
// The disc folder goes when the fuzzer ends its run.
struct RootRemover
{
    ~RootRemover()
    {
        std::error_code ignored;
        if (!g_Root.empty())
            std::filesystem::remove_all(g_Root, ignored);
    }
} g_RootRemover;
u8* g_pRecord = nullptr;
constexpr u32 kRecordBytes = 128;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void Setup()
{
    Check(StartRuntime());
    KyvUpdate(0, KyvAnimLevel_ALL);
    Mirel::Kyv::KyvDiscData::FillCallbacks(gKyvFuncs);
    gpKyvXmlImpl = &Mirel::Kyv::KyvXmlExpat::Get();
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    if (ec)
    {
        std::fprintf(stderr, "kyv-loaders-fuzz: no temporary folder (%s); set TMPDIR to a folder\n",
                     ec.message().c_str());
        std::exit(2);
    }
    std::string pattern = (temporary / "kyv-loaders-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr);
    g_Root = pattern;
    std::filesystem::create_directories(g_Root + "/menu");
    Check(FILE_init(nullptr, 0) == 1);
    g_pRecord = static_cast<u8*>(KyvNonGCAllocSaveSize(kRecordBytes));
    Check(g_pRecord != nullptr);
}

struct Reader
{
    const uint8_t* p;
    size_t n;
    uint8_t Byte() { return n ? (--n, *p++) : 0; }
    std::string Bytes(size_t count)
    {
        count = count < n ? count : n;
        std::string s(reinterpret_cast<const char*>(p), count);
        p += count;
        n -= count;
        return s;
    }
};

void Write(const std::string& name, const std::string& bytes)
{
    std::ofstream out(g_Root + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A gradient record's colour and ratio fields become addresses inside the
// record's block; false when an array would not fit there (the validator
// refuses such a movie). Other kinds are left as they are.
bool GradientArraysInRecord()
{
    const u32 kind = Bytes::LoadBE32(g_pRecord);
    if (kind != KyvLayout::kGradientGlow && kind != KyvLayout::kGradientBevel)
        return true;
    const u64 count = Bytes::LoadBE32(g_pRecord + KyvLayout::kGradientCount);
    const u32 base = OSHostToConsole(g_pRecord);
    const auto place = [&](u32 field, u32 size, u32 align)
    {
        const u32 offset = Bytes::LoadBE32(g_pRecord + field) % kRecordBytes / align * align;
        Bytes::StoreBE32(g_pRecord + field, base + offset);
        return offset + count * size <= kRecordBytes;
    };
    const bool colours = place(KyvLayout::kGradientColours, 4, 4);
    const bool ratios = place(KyvLayout::kGradientRatios, 1, 1);
    return colours && ratios;
}

const char* const kNames[] = {
    "menu/vars.txt", "menu/doc.xml",          "..",          "/etc/passwd",   "a\\b",
    "http://x",      "menu/../menu/vars.txt", "missing.txt", "MENU/VARS.TXT", ""};
const char* const kMethods[] = {"load",     "send",          "sendAndLoad", "toString",      "getBytesTotal",
                                "parseXml", "hasChildNodes", "appendChild", "addListener",   "removeListener",
                                "loadClip", "getProgress",   "unloadClip",  "getBytesLoaded"};
const char* const kMembers[] = {"firstChild", "lastChild",  "nextSibling", "previousSibling", "parentNode",
                                "childNodes", "attributes", "nodeName",    "nodeValue",       "nodeType",
                                "status",     "loaded",     "docTypeDecl", "contentType",     "ignoreWhite"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_Root.empty())
        Setup();
    Reader r{data, size};
    Write("menu/vars.txt", r.Bytes(r.Byte() * 8u));
    Write("menu/doc.xml", r.Bytes(r.Byte() * 16u));
    Check(DVDTestSetDiscRoot(g_Root.c_str()));

    // A filter record of any kind and fields. Records reach the runtime only
    // in movies the validator accepted, whose gradient arrays lie in the
    // image: here the arrays' fields name offsets in the record's own block,
    // and a record whose arrays would leave it is one no movie can hold.
    std::memset(g_pRecord, 0, kRecordBytes);
    const std::string record = r.Bytes(kRecordBytes);
    std::memcpy(g_pRecord, record.data(), record.size());
    if (GradientArraysInRecord())
        if (KyvValue* f = KyvFilter::CreateFilterObject(OSHostToConsole(g_pRecord), gpGlobalGlobalObject))
            (void)f;

    KyvActionInterpreter& in = gKyvActionInterpreter;
    std::vector<KyvValue*> made;
    const auto keep = [&](KyvValue* v)
    {
        if (v && made.size() < 24)
        {
            v->AddRef();
            made.push_back(v);
        }
    };
    keep(KyvLoadVars::Create());
    keep(KyvMovieClipLoader::Create());
    keep(KyvXml::Create(r.Bytes(r.Byte()).c_str()));
    keep(KyvObject::Create());
    for (const char* name : kNames)
        keep(KyvString::Create(name));
    keep(KyvInteger::Create(0));
    keep(KyvInteger::Create(7));
    for (int call = 0; call < 12 && r.n > 0; ++call)
    {
        KyvValue* self = made[r.Byte() % made.size()];
        const uint8_t pick = r.Byte();
        if (pick & 0x80)
        {
            // A member read: node walks and document members.
            const JxStringC name(kMembers[pick % std::size(kMembers)]);
            keep(self->objectMemberLookup(self, &name));
            continue;
        }
        if (pick & 0x40)
        {
            // An assignment of a string (ignored by documents, passed by nodes).
            const JxStringC name(kMembers[pick % std::size(kMembers)]);
            self->objectMemberSet(self, &name, made[r.Byte() % made.size()]);
            continue;
        }
        if (pick & 0x20)
        {
            if (self->GetKind() == KyvVFT_MovieClipLoader)
                static_cast<KyvMovieClipLoader*>(self)->NotifyListeners(kNames[r.Byte() % std::size(kNames)],
                                                                        1 + r.Byte() % 3);
            continue;
        }
        const JxStringC name(kMethods[pick % std::size(kMethods)]);
        KyvValue* fn = self->objectMemberLookup(self, &name);
        if (!fn || fn->GetKind() != KyvVFT_NativeFunction)
            continue;
        const int nArgs = r.Byte() % 4;
        KyvActionInterpreter::Entry e;
        in.BeginEntry(e, nullptr);
        bool ok = true;
        for (int i = 0; ok && i < nArgs; ++i)
            ok = in.stackPush(made[r.Byte() % made.size()]);
        if (ok)
            in.callFunction(self, fn, nArgs, nullptr, nullptr, false);
        if (!in.Stopped() && in.stack.Depth() > e.nStackBase)
            keep(in.stackAt(0));
        in.EndEntry(e);
        Check(in.stack.Depth() == 0);
    }
    for (KyvValue* v : made)
        v->Release();
    KyvReleaseDeferredValues();
    KyvGC::CleanUnreachable();
    Mirel::Kyv::KyvDiscData::Reset();
    return 0;
}
