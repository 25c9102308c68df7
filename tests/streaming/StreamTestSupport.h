// Test support for the stream slots: bundles built from their layouts (a
// container of asset groups, packed with literal-only commands), a disc folder
// with the file layer started on it, and a driver that runs the streaming
// module's load updates.
#pragma once

#include <atomic>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filesys/FileSys.h"
#include "foundation/core/Trace.h"
#include "foundation/core/cTime.h"
#include "platform/os/OSThread.h"
#include "renderframework/Models/ModelRender.h"
#include "shadercore/Scene.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "streaming/Stream.h"
#include "streaming/VOQModule.h"
#include "streaming/YXStreamSetup.h"
#include "tests/filesys/ArchiveTestDisc.h"

namespace StreamTest
{

inline void PutBig32(std::vector<u8>& out, u32 v)
{
    out.push_back(static_cast<u8>(v >> 24));
    out.push_back(static_cast<u8>(v >> 16));
    out.push_back(static_cast<u8>(v >> 8));
    out.push_back(static_cast<u8>(v));
}

inline void SetBig32(std::vector<u8>& out, size_t at, u32 v)
{
    out[at] = static_cast<u8>(v >> 24);
    out[at + 1] = static_cast<u8>(v >> 16);
    out[at + 2] = static_cast<u8>(v >> 8);
    out[at + 3] = static_cast<u8>(v);
}

// The 6-byte header form and literal runs of 4..112 bytes, the rest (0..3) in
// the end command. Never longer output than input ahead of it, so it unpacks in
// place.
inline std::vector<u8> PackLiteral(const std::vector<u8>& data)
{
    std::vector<u8> out = {0x15, 0xFB};
    PutBig32(out, static_cast<u32>(data.size()));
    size_t at = 0;
    while (data.size() - at >= 4)
    {
        size_t n = std::min<size_t>(112, (data.size() - at) & ~size_t{3});
        out.push_back(static_cast<u8>(0xE0 | (n / 4 - 1)));
        out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
        at += n;
    }
    out.push_back(static_cast<u8>(0xFC | (data.size() - at)));
    out.insert(out.end(), data.begin() + static_cast<long>(at), data.end());
    return out;
}

struct Asset
{
    std::string name; // "base.ext"
    std::vector<u8> bytes;
};

inline void Chunk(std::vector<u8>& out, const char* magic, const std::vector<u8>& content)
{
    out.insert(out.end(), magic, magic + 4);
    PutBig32(out, static_cast<u32>(content.size() + 8));
    out.insert(out.end(), content.begin(), content.end());
}

// STRM{ AGRP{ GHDR, ASET x n, STRS, DATA x n } }, every offset from the start
// of the unpacked bundle, data 16-aligned.
inline std::vector<u8> Container(const std::vector<Asset>& assets)
{
    const size_t strmAt = 0, agrpAt = 8, ghdrAt = 16;
    const size_t asetAt = ghdrAt + 16;
    const size_t strsAt = asetAt + assets.size() * 40;
    std::vector<u8> strs = {'a', 's', 's', 'e', 't', 0};
    std::vector<u32> nameOffsets;
    for (const Asset& a : assets)
    {
        nameOffsets.push_back(static_cast<u32>(strsAt + 8 + strs.size()));
        strs.insert(strs.end(), a.name.begin(), a.name.end());
        strs.push_back(0);
    }
    while ((strsAt + 8 + strs.size()) % 16 != 8)
    {
        strs.push_back(0);
    }
    std::vector<u8> out;
    (void)strmAt;
    Chunk(out, "STRM", {});
    Chunk(out, "AGRP", {});
    std::vector<u8> ghdr;
    PutBig32(ghdr, 16);
    PutBig32(ghdr, static_cast<u32>(strsAt + 8));
    Chunk(out, "GHDR", ghdr);
    size_t dataAt = strsAt + 8 + strs.size();
    for (size_t i = 0; i < assets.size(); ++i)
    {
        const std::string& n = assets[i].name;
        const size_t dot = n.rfind('.');
        std::vector<u8> aset;
        PutBig32(aset, cPloskFileIdentifier::HashBaseName(n.substr(0, dot).c_str()));
        PutBig32(aset, cPloskFileIdentifier::HashExtension(n.substr(dot + 1).c_str()));
        PutBig32(aset, 0);
        PutBig32(aset, 0);
        PutBig32(aset, static_cast<u32>(dataAt + 8));
        PutBig32(aset, static_cast<u32>(assets[i].bytes.size()));
        PutBig32(aset, nameOffsets[i]);
        PutBig32(aset, 0);
        Chunk(out, "ASET", aset);
        dataAt += 8 + ((assets[i].bytes.size() + 15) & ~size_t{15});
    }
    Chunk(out, "STRS", strs);
    for (const Asset& a : assets)
    {
        std::vector<u8> data = a.bytes;
        data.resize((data.size() + 15) & ~size_t{15}, 0);
        Chunk(out, "DATA", data);
    }
    SetBig32(out, agrpAt + 4, static_cast<u32>(out.size() - agrpAt));
    SetBig32(out, 4, static_cast<u32>(out.size()));
    return out;
}

// The game's slot table, built once for the whole test program.
// The frames the tests ran, as the stream's scene frame id.
inline std::atomic<u32>& TestFrames()
{
    static std::atomic<u32> frames{0};
    return frames;
}

inline u32 TestFrameId()
{
    return TestFrames().load();
}

inline void EnsureGameSlots()
{
    if (!VOQ::GlobalSlotManager::It()->IsInitialised())
    {
        YXStreamSlotSetup();
    }
    // The render side, as start-up installs it. The scene here is never given
    // its frame memory, so its frame id stands still; the tests count their own
    // frames (SceneFrame) instead.
    VOQ::Stream::GetSingleton()->SetRenderCallbacks(&cModelRender::IsPrepareComplete, &TestFrameId);
    EXPECT_EQ(VOQ::VOQModule::GetSingleton()->PreInit(nullptr), eCALL_SUCCESS);
}

inline void LoadUpdate()
{
    VOQ::VOQModule::GetSingleton()->LoadUpdate(cTime());
}

// One scene frame (unloads of graphics data wait for these).
inline void SceneFrame()
{
    if (Scene::Begin())
    {
        Scene::End(false);
    }
    TestFrames().fetch_add(1);
}

inline bool Idle()
{
    return !VOQ::AsyncStreamManager::GetSingleton()->StreamsPending() &&
           !VOQ::Stream::GetSingleton()->PloskUnloadPending() &&
           VOQ::Stream::GetSingleton()->GetState() == VOQ::STREAMSTATE_NULL;
}

// After a pass of a loop that waits for the game or the streams: true when
// the pass counts against the loop's cap. The disc works on its own threads,
// and a pass that finds a file operation in their hands may find nothing done
// yet however long the machine takes; such a pass gives them the processor
// and is not counted, so a cap bounds the passes the code itself needs, the
// same on a loaded machine as on an idle one.
inline bool PassCounts()
{
    if (FILESYS_busy())
    {
        OSYieldThread();
        return false;
    }
    return true;
}

// Load updates (each with a scene frame) until the queue is empty and no
// unload is pending; the number run, or -1 when it did not settle within the
// limit of counted updates.
inline int RunUntilIdle(int limit = 2000000)
{
    int n = 0;
    for (int counted = 0; counted < limit; ++n)
    {
        if (Idle())
        {
            return n;
        }
        LoadUpdate();
        SceneFrame();
        if (PassCounts())
        {
            ++counted;
        }
    }
    return -1;
}

// Catches the stream trace lines while alive.
class TraceCatcher
{
public:
    TraceCatcher()
    {
        Trace::SetChannels(Trace::kStreams);
        Trace::SetSink([](Trace::Channel, const char* text, void* self)
                       { static_cast<TraceCatcher*>(self)->lines.push_back(text); },
                       this);
    }
    ~TraceCatcher()
    {
        Trace::SetSink(nullptr, nullptr);
        Trace::SetChannels(0);
    }
    bool Has(const std::string& part) const
    {
        for (const std::string& l : lines)
        {
            if (l.find(part) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;
};

// Records a slot's notifications in order.
class Recorder final : public VOQ::cStreamCBs
{
public:
    void OnStreamLoaded(VOQ::StreamBufferId id, void*, const char* name) override { Add("loaded", id, name); }
    void OnSlotStartLoad(VOQ::StreamBufferId id, void*, const char* name) override
    {
        Add("start-load", id, name);
    }
    void OnSlotCleared(VOQ::StreamBufferId id, void*) override { Add("cleared", id, ""); }
    void OnSlotStartClear(VOQ::StreamBufferId id, void*) override { Add("start-clear", id, ""); }
    void OnSlotOperationCanceled(VOQ::StreamBufferId id, void*, const char* name) override
    {
        Add("canceled", id, name);
    }
    void Add(const char* what, VOQ::StreamBufferId id, const char* name)
    {
        events.push_back(std::string(what) + " " + std::to_string(id.mStreamIndex) +
                         (name && *name ? " " : "") + (name ? name : ""));
    }
    std::vector<std::string> events;
};

} // namespace StreamTest
