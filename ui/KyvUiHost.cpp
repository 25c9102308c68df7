#include "ui/KyvUiHost.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSTime.h"
#include "ui/KyvAuxRender.h"
#include "ui/KyvDiscData.h"
#include "ui/KyvManager.h"
#include "ui/KyvRenderingUnits.h"
#include "ui/KyvUiText.h"
#include "ui/KyvXmlExpat.h"
#include "ui/UIScreenManager.h"
#include "ui/UixLoader.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvLoader.h"

namespace Mirel::Kyv
{
namespace
{
constexpr u32 kNameSize = 64;
const char* const kMemoryName = "KyvUiHost";

struct Movie
{
    bool used = false;
    char name[kNameSize] = {};
    u8* image = nullptr;
    u32 imageSize = 0;
    u8* constants = nullptr;
    u32 constantSize = 0;
    KyvUnitHandle units = 0;
};

Movie s_Movies[KyvUiHost::kMaxMovies];
std::unique_ptr<KyvAuxRender> s_pRender;
bool s_bRunning = false;
// What an unknown movie completes with: an image of no bytes, in console memory.
u8* s_pEmpty = nullptr;

u8* Copy(std::span<const u8> bytes)
{
    u8* p = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(bytes.size() + 4),
                                                                           kMemoryName, 0, 32, 0));
    if (p != nullptr && !bytes.empty())
        std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

void Free(u8*& p)
{
    if (p != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(p, 0);
    p = nullptr;
}

bool SameName(const char* a, const char* b)
{
    return KyvLoader::FileNameCompare(a, b);
}

Movie* Find(const char* name)
{
    for (Movie& m : s_Movies)
        if (m.used && SameName(m.name, name))
            return &m;
    return nullptr;
}

Movie* OfUserData(KyvHandle userData)
{
    if (userData == 0 || userData > KyvUiHost::kMaxMovies)
        return nullptr;
    Movie& m = s_Movies[userData - 1];
    return m.used ? &m : nullptr;
}

void* MemAlloc(u32 size)
{
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(size == 0 ? 4 : size, kMemoryName, 0, 8, 0);
}

void MemFree(void* p)
{
    if (p != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(p, 0);
}

void MemFreeSize(void* p, u32 size)
{
    if (p != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(p, size);
}

void DebugPrint(const char* text)
{
    if (text == nullptr)
        return;
    const size_t n = std::strlen(text);
    const int shown = static_cast<int>(n > 0 && text[n - 1] == '\n' ? n - 1 : n);
    Trace::Line(Trace::kUi, "%.*s", shown, text);
}

void LoadAnimation(const char* name, KyvFile* file)
{
    Movie* m = Find(name);
    if (m == nullptr)
    {
        Trace::Line(Trace::kUi, "movie \"%.63s\" is not registered", name != nullptr ? name : "");
        (void)KyvCompleteAnimationAsyncLoad(file, s_pEmpty, 0, nullptr, 0, 0);
        return;
    }
    (void)KyvCompleteAnimationAsyncLoad(file, m->image, m->imageSize, m->constants, m->constantSize,
                                        static_cast<KyvHandle>(m - s_Movies) + 1);
}

KyvHandle LoadRenderingUnit(KyvHandle userData, s32 id)
{
    const Movie* m = OfUserData(userData);
    return m != nullptr ? KyvRenderingUnits::Load(m->units, id) : 0;
}

// The console clock: the host's time, or the fixed calendar under the
// stepped clock (lockstep runs), where local time and UTC agree.
void GetRealTimeClock(KyvSysClock* clock, bool bLocal)
{
    if (clock == nullptr)
        return;
    OSCalendarTime t{};
    if (bLocal)
        OSTicksToCalendarTime(OSGetTime(), &t);
    else
        OSTicksToUtcCalendarTime(OSGetTime(), &t);
    *clock = KyvSysClock{t.sec, t.min, t.hour, t.wday, t.mday, t.mon, t.year, t.msec};
}

// No sound handler in this system: a start is traced and nothing plays.
void StartSound(KyvHandle handle, const char* name)
{
    Trace::Line(Trace::kUi, "sound %u \"%.63s\" started (no sound output)", static_cast<unsigned>(handle),
                name != nullptr ? name : "");
}

void FillFunctions()
{
    KyvUserFunctions& f = gKyvFuncs;
    f = {};
    f.pfnMemAlloc = &MemAlloc;
    f.pfnMemFree = &MemFree;
    f.pfnMemFreeSize = &MemFreeSize;
    f.pfnDebugPrint = &DebugPrint;
    f.pfnLoadAnimation = &LoadAnimation;
    // The movies' buffers stay registered until Stop.
    f.pfnFreeAnimation = [](KyvHandle) {};
    f.pfnFreeConstantTable = [](void*) {};
    f.pfnLoadSound = [](KyvHandle, s32, const char*) -> KyvHandle { return 0; };
    f.pfnFreeSound = [](KyvHandle) {};
    f.pfnStartSound = &StartSound;
    f.pfnGetRealTimeClock = &GetRealTimeClock;
    f.pfnLoadTexture = [](KyvHandle, s32) -> KyvHandle { return 0; };
    f.pfnFreeTexture = [](KyvHandle) {};
    f.pfnBindTexture = [](KyvHandle, s32, KyvHandle) {};
    f.pfnLoadRenderingUnit = &LoadRenderingUnit;
    f.pfnFreeRenderingUnit = [](KyvHandle) {};
    KyvDiscData::FillCallbacks(f);
    KyvAuxRender::FillCallbacks(f);
    KyvUiText::FillCallbacks(f);
    KyvUiText::SetLocaleSource(
        []() -> ILocaleHandler*
        {
            const KyvManager* manager = KyvManager::GetSingleton();
            return manager != nullptr ? manager->GetLocaleHandler() : nullptr;
        });
}
} // namespace

bool KyvUiHost::AddMovie(const char* name, std::span<const u8> image, std::span<const u8> constants,
                         std::span<const u8> units)
{
    if (name == nullptr || std::strlen(name) >= kNameSize || Find(name) != nullptr)
        return false;
    Movie* slot = nullptr;
    for (Movie& m : s_Movies)
        if (!m.used && slot == nullptr)
            slot = &m;
    if (slot == nullptr || image.size() > 0xFFFFFFF0u || constants.size() > 0xFFFFFFF0u)
        return false;
    // The copies first: without memory for them nothing is registered.
    u8* imageCopy = Copy(image);
    u8* constantCopy = imageCopy != nullptr ? Copy(constants) : nullptr;
    const KyvUnitHandle set = constantCopy != nullptr ? KyvRenderingUnits::Register(units, name) : 0;
    if (set == 0)
    {
        if (imageCopy == nullptr || constantCopy == nullptr)
            Trace::Line(Trace::kUi, "movie \"%.63s\" refused: no memory for its copy", name);
        Free(imageCopy);
        Free(constantCopy);
        return false;
    }
    *slot = Movie{};
    slot->used = true;
    std::snprintf(slot->name, sizeof slot->name, "%s", name);
    slot->image = imageCopy;
    slot->imageSize = static_cast<u32>(image.size());
    slot->constants = constantCopy;
    slot->constantSize = static_cast<u32>(constants.size());
    slot->units = set;
    return true;
}

bool KyvUiHost::AddContainer(std::span<u8> file)
{
    UixContents contents;
    const UixStatus status = ParseUix(file, contents);
    if (status != UixStatus::Ok || contents.title[0] == 0)
    {
        Trace::Line(Trace::kUi, "UI container refused: %s",
                    status != UixStatus::Ok ? UixStatusText(status) : "it has no title");
        return false;
    }
    if (!AddMovie(contents.title, contents.image, contents.constants, contents.units))
    {
        Trace::Line(Trace::kUi, "UI container \"%s\" refused: its movie was not taken", contents.title);
        return false;
    }
    // The host keeps its own copy of the movie, found by name.
    static_cast<void>(Mirel::UI::UIScreenManager::SetScreenDataLoaded(contents.title, nullptr));
    return true;
}

bool KyvUiHost::Start(const Options& options)
{
    if (s_bRunning)
        return true;
    if (s_pEmpty == nullptr)
        s_pEmpty = Copy({});
    FillFunctions();
    gpKyvXmlImpl = &KyvXmlExpat::Get();
    s_pRender = std::make_unique<KyvAuxRender>();
    s_pRender->SetStageDimensions(options.stageWidth, options.stageHeight);
    if (!KyvAllocatorInitialize(options.poolSize, options.poolSize, options.poolSize, options.poolSize))
    {
        Trace::Line(Trace::kUi, "the movie runtime did not start: %s", KyvGetInitializeError());
        s_pRender.reset();
        return false;
    }
    const KyvInitParmsT parms;
    if (!KyvInitialize(&parms, true))
    {
        Trace::Line(Trace::kUi, "the movie runtime did not start: %s", KyvGetInitializeError());
        KyvAllocatorShutdown();
        s_pRender.reset();
        return false;
    }
    s_bRunning = true;
    return true;
}

void KyvUiHost::Load(const char* name, const char* target)
{
    if (s_bRunning)
        KyvLoadAnimation(name, target);
}

void KyvUiHost::Update(u32 milliseconds)
{
    if (!s_bRunning)
        return;
    Mirel::UI::UIScreenManager::ProcessScreenManagement();
    KyvUpdate(milliseconds, KyvAnimLevel_ALL);
}

void KyvUiHost::Render()
{
    if (!s_bRunning)
        return;
    s_pRender->SetScreenViewport();
    s_pRender->Render();
}

void KyvUiHost::Stop()
{
    if (s_bRunning)
    {
        KyvShutdown(0);
        KyvAllocatorShutdown();
        s_bRunning = false;
    }
    Mirel::UI::UIScreenManager::ResetScreenList();
    KyvDiscData::Reset();
    KyvUiText::Reset();
    gpKyvXmlImpl = nullptr;
    s_pRender.reset();
    for (Movie& m : s_Movies)
    {
        if (!m.used)
            continue;
        KyvRenderingUnits::Unregister(m.units);
        Free(m.image);
        Free(m.constants);
        m = Movie{};
    }
}

bool KyvUiHost::Running()
{
    return s_bRunning;
}

KyvAuxRender* KyvUiHost::GetRender()
{
    return s_pRender.get();
}

} // namespace Mirel::Kyv
