// Test support for the placed objects: the registered types (this library's and
// the board's), a manager pre-initialised and initialised for each test and
// emptied after it, images in console memory as a stream buffer holds them,
// and the trace lines of the "hybrids" channel.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"
#include "game/BoardHybrids.h"
#include "hybrids/HybridAssetHandler.h"
#include "hybrids/HybridManager.h"
#include "hybrids/HybridTypeRecords.h"
#include "registration/Registration.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "streaming/PlatformResource.h"
#include "streaming/PloskFileIdentifier.h"
#include "tools/writers/EntityAssetWriter.h"

namespace HybridTest
{

inline void RegisterTypes()
{
    static const bool s_Done = []
    {
        InstallHybridTypes();
        InstallBoardHybridTypes();
        Registration::RegisterAll();
        return true;
    }();
    (void)s_Done;
}

// The worked fixture: a "HybridRender" named "Board01" at (1, 2, 3) whose
// render plugin has a mesh name and is hidden, with a reference to "Camera01".
inline const char* const kBoardText = R"(type HybridRender
name Board01
translation 1 2 3
plugin PluginRender 0
attribute MeshName words 0xDEADBEEF 0 0 0
attribute Hidden word 1
reference Camera01
)";

inline std::vector<u8> FromText(const std::string& text)
{
    std::vector<u8> image;
    std::string error;
    EXPECT_TRUE(EntityAssetWriter::FromText(text, image, error)) << error;
    return image;
}

// A copy of an image in console memory (the global heap), with its bytes as
// written to compare against.
class Image
{
public:
    explicit Image(const std::vector<u8>& bytes) : m_Bytes(bytes), m_Size(static_cast<u32>(bytes.size()))
    {
        m_pData = static_cast<u8*>(
            KESTRA::GlobalAllocator::GetSingleton().Alloc(m_Size + 16, "Test entity image", 0, 16, 0));
        std::memcpy(m_pData, bytes.data(), bytes.size());
    }
    explicit Image(const std::string& text) : Image(FromText(text)) {}
    // An image still loaded is unloaded first, as its buffer would be.
    ~Image()
    {
        if (HybridLoader_IsImageLoaded(m_pData))
            (void)Delete();
        KESTRA::GlobalAllocator::GetSingleton().Free(m_pData, m_Size + 16);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    u8* data() const { return m_pData; }
    u32 size() const { return m_Size; }
    bool Unchanged() const { return std::memcmp(m_pData, m_Bytes.data(), m_Size) == 0; }

    u32 Create(const char* name = "entity") { return HybridLoader_HybridCreate(m_pData, m_Size, Id(name)); }
    u32 Delete(const char* name = "entity") { return HybridLoader_HybridDelete(m_pData, Id(name)); }

private:
    const cPloskFileIdentifier* Id(const char* name)
    {
        m_Id.SetFileName(name, "Entity");
        return &m_Id;
    }

    std::vector<u8> m_Bytes;
    u8* m_pData = nullptr;
    u32 m_Size = 0;
    cPloskFileIdentifier m_Id;
};

// The lines of the "hybrids" channel while it lives.
class TraceLines
{
public:
    TraceLines()
    {
        Trace::SetChannels(Trace::kHybrids);
        Trace::SetSink([](Trace::Channel, const char* text, void* context)
                       { static_cast<std::vector<std::string>*>(context)->push_back(text); },
                       &m_Lines);
    }
    ~TraceLines()
    {
        Trace::SetSink(nullptr, nullptr);
        Trace::SetChannels(0);
    }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;

    const std::vector<std::string>& Lines() const { return m_Lines; }
    int Count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& line : m_Lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    std::vector<std::string> m_Lines;
};

inline s32 s_FlowState = 0;

inline void DestroyAll()
{
    while (gHybridManager.mpActiveHybrids != nullptr)
        gHybridManager.HybridDestroy(gHybridManager.mpActiveHybrids);
    while (gHybridManager.mpInactiveHybrids != nullptr)
        gHybridManager.HybridDestroy(gHybridManager.mpInactiveHybrids);
}

// A default object of the type, created through the manager.
inline Hybrid* CreateDefault(const char* typeName, const char* entityName = nullptr)
{
    alignas(16) static u8 s_Chain[kHybridSeedChainSize];
    auto* chain = reinterpret_cast<HybridSeed*>(s_Chain);
    if (CreateHybridSeed(ELFHASH::BuildHash(typeName), chain) == nullptr)
        return nullptr;
    chain->mpEntityName = entityName;
    return gHybridManager.HybridCreate(chain);
}

// The registered types and a manager pre-initialised and initialised, the flow
// not running; and the manager emptied again.
inline void StartHybrids()
{
    RegisterTypes();
    PlatformResource::SetCurrentContext(0);
    s_FlowState = 0;
    HybridManager::SetGameFlowStateQuery([] { return s_FlowState; });
    ASSERT_EQ(gHybridManager.PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
    ASSERT_EQ(gHybridManager.Init(), eCALL_SUCCESS);
    // The render plugins' models go to the model renderer's managers.
    ASSERT_EQ(cModelInstanceManager::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton()),
              eCALL_SUCCESS);
    ASSERT_EQ(cModelPropManager::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton()),
              eCALL_SUCCESS);
}
inline void StopHybrids()
{
    DestroyAll();
    HybridManager::SetGameFlowStateQuery(nullptr);
    (void)cModelPropManager::GetSingleton()->PostDeInit();
    (void)cModelInstanceManager::GetSingleton()->PostDeInit();
}

class Hybrids : public ::testing::Test
{
protected:
    void SetUp() override { StartHybrids(); }
    void TearDown() override { StopHybrids(); }
    static void Run(bool running) { s_FlowState = running ? HybridManager::kGameFlowRunning : 1; }
    static void Step(u32 ticks = 100) { (void)gHybridManager.SimUpdate(cTime(ticks)); }
};

// Links records of the test's own in front of the registered ones (so they
// take the first ids) and puts the lists back afterwards. A test destroys its
// objects while its records live.
class OwnTypes : public Hybrids
{
protected:
    void SetUp() override
    {
        Hybrids::SetUp();
        m_Hybrids = HybridTypeLists::spHybridInfos;
        m_Plugins = HybridTypeLists::spPluginInfos;
    }
    void TearDown() override
    {
        Hybrids::TearDown();
        HybridTypeLists::spHybridInfos = m_Hybrids;
        HybridTypeLists::spPluginInfos = m_Plugins;
        (void)gHybridManager.PreInit(&KESTRA::GlobalAllocator::GetSingleton());
    }
    void PreInit()
    {
        ASSERT_EQ(gHybridManager.PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
    }

    HybridInfo* m_Hybrids = nullptr;
    HybridPluginInfo* m_Plugins = nullptr;
};

// A type of the tests' own without plugins whose ticks and linkings are
// recorded; an action may run on each tick.
class cTicking final : public Hybrid
{
public:
    static u32 mBaseID;
    static inline std::vector<std::string>* spTicks = nullptr;
    static inline std::function<void(cTicking*)> sOnTick;

    // The action runs last: it may destroy this object.
    void SimUpdate(const cTime& time) override
    {
        Hybrid::SimUpdate(time);
        if (spTicks != nullptr)
            spTicks->push_back(mpEntityName != nullptr ? mpEntityName : "");
        if (sOnTick)
            sOnTick(this);
    }
    void PreUpdate() override { ++mPreUpdates; }
    u32 mPreUpdates = 0;
};
inline u32 cTicking::mBaseID = 0;
inline HybridPluginOffset gTickingOffsets[] = {HybridPluginOffset::End()};
inline HybridAttributeEntry gTickingAttributes[] = {kHybridAttributeEnd};
inline HybridAttributeTable gTickingAttributeTable(gTickingAttributes);

// Ticking objects, with their records linked for the test.
class TickingObjects : public OwnTypes
{
protected:
    void SetUp() override
    {
        OwnTypes::SetUp();
        m_Info.Register();
        PreInit();
        cTicking::spTicks = &m_Ticks;
    }
    void TearDown() override
    {
        DestroyAll();
        cTicking::spTicks = nullptr;
        cTicking::sOnTick = nullptr;
        OwnTypes::TearDown();
    }

public:
    static cTicking* Create(const char* name, u32 buffer = 0)
    {
        PlatformResource::SetCurrentContext(buffer);
        auto* object = static_cast<cTicking*>(CreateDefault("Ticking", name));
        PlatformResource::SetCurrentContext(0);
        return object;
    }

protected:
    HybridInfo m_Info{
        "Ticking",        &ConstructHybrid<cTicking>, gTickingOffsets,         &cTicking::mBaseID,
        sizeof(cTicking), sizeof(HybridSeed),         &gTickingAttributeTable, nullptr};
    std::vector<std::string> m_Ticks;
};

} // namespace HybridTest
