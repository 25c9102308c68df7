/*
 * Connects game code and the streaming layer to the sound engine. Init() starts the engine step by
 * step and only then lists two asset handlers, through which streamed banks and packages arrive;
 * the bank handler tracks each accepted bank in m_BankCopies, whose order tells which copy the
 * engine holds. Game calls pass through thin wrappers guarded by one of two flags: m_bInitialized
 * for objects, positions and the tick, m_NoAudio for posts, stops, switches and parameters.
 * End-of-event notices come back through AudioCallback to m_AudioFinishedCallback. DeInit() undoes
 * the start in reverse order.
 */
#include "audio/MirelAudioManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/GraphicsAllocator.h"
#include "foundation/services/CommandLine.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "text/Locale.h"

// A successful Init() resets this to null, so a callback has to be assigned after the start; one
// set earlier is lost.
MirelAudioManager::FinishedCallback MirelAudioManager::m_AudioFinishedCallback = nullptr;
void* MirelAudioManager::m_DrivePathResolver = nullptr;
const cVector MirelAudioManager::DefaultOrientation(0.0f, 0.0f, 1.0f);

namespace
{

constexpr const char* kBankType = "AUDIO_WWISE_SOUNDBANK";
constexpr const char* kPackageType = "AUDIO_WWISE_SOUNDFILEPACKAGE";
constexpr u32 kMaxPools = 20;
constexpr u32 kIOMemorySize = 512000;
constexpr u32 kSchedulerLinedUp = 2;
constexpr u32 kDefaultPoolSize = 0xA0000;
constexpr u32 kLowerEnginePoolSize = 0x60000;

// Outlives DeInit() and later starts: once set, it answers each option query until it is replaced
// or set back to null.
MirelAudioManager::OptionLookup s_OptionLookup = nullptr;

bool HasOption(const char* name)
{
    if (s_OptionLookup != nullptr)
        return s_OptionLookup(name);
    // Only the option's presence counts; the value found with it is dropped.
    const char* value = nullptr;
    return KESTRA::Framework::CommandLine::GetSingleton().FindOption(name, &value);
}

// The engine's memory hooks.
void* AllocHook(u32 size)
{
    return KESTRA::GraphicsAllocator::GetSingleton().Alloc(size, "WWise", 0, 128, 0);
}
// Paired with AllocHook: both use the graphics allocator, while the MEM2 pair uses the global one.
// Changing the allocator in one hook alone would hand blocks to an allocator that never gave them
// out.
void FreeHook(void* block)
{
    KESTRA::GraphicsAllocator::GetSingleton().Free(block, 0);
}
void* AllocMEM2Hook(u32 size)
{
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(size, "WWise", 0);
}
void FreeMEM2Hook(void* block)
{
    KESTRA::GlobalAllocator::GetSingleton().Free(block, 0);
}

// The engine's coordinates: x negated.
SNDVector ToEngine(const cVector& v)
{
    return {-v.x, v.y, v.z};
}

struct LanguageFolder
{
    const char* code;
    const char* folder;
};
// Matched by exact, case-sensitive comparison. Two codes may share a folder, as EN-GB and EN-US
// do, and a code without a row leaves the engine's folder unchanged.
constexpr LanguageFolder kLanguageFolders[] = {
    {"EN-GB", "English(US)/"}, {"EN-US", "English(US)/"},    {"FR-FR", "French(France)/"},
    {"NL-NL", "Dutch/"},       {"ES-ES", "Spanish(Spain)/"}, {"IT-IT", "Italian/"},
    {"DE-DE", "German/"},
};

// The engine's start steps, each needing the one before, with their ends. A
// failing step takes back those that had started, so that no engine is left
// running unticked with its output open and a later start begins afresh.
struct StartStep
{
    // Each step takes the hooks so that all fit one signature, though only the memory step reads
    // them. The lambdas capture nothing, which is what lets them convert to plain function
    // pointers.
    SNDResult (*start)(const SNDMemoryHooks& hooks);
    void (*end)();
};
constexpr StartStep kStartSteps[] = {
    {[](const SNDMemoryHooks& hooks) { return SNDMemoryInit(hooks, kMaxPools); }, &SNDMemoryTerm},
    {[](const SNDMemoryHooks&) { return SNDStreamInit(); }, &SNDStreamTerm},
    {[](const SNDMemoryHooks&) { return SNDDeviceInit(kIOMemorySize, kSchedulerLinedUp, false); },
     &SNDDeviceTerm},
    {[](const SNDMemoryHooks&) { return SNDEngineInit(kDefaultPoolSize, kLowerEnginePoolSize); },
     &SNDEngineTerm},
    {[](const SNDMemoryHooks&) { return SNDMusicInit(); }, &SNDMusicTerm},
};

// Ends the first `started` steps, the last first.
void TakeBackStart(u32 started)
{
    // `started` is a count, so it is lowered before use as an index: 3 ends rows 2, 1 and 0.
    while (started > 0)
        kStartSteps[--started].end();
}

} // namespace

MirelAudioManager::MirelAudioManager() : Singleton<MirelAudioManager>(this) {}

MirelAudioManager::~MirelAudioManager()
{
    // DeInit() has already removed the bank handler by the time the removal below runs, and a
    // manager that never started had added neither, so this relies on AssetHandlerRemove accepting
    // a handler that is not listed.
    if (m_bInitialized)
        (void)DeInit();
    // A handler that goes must not stay listed (DeInit keeps the package one).
    gPloskAssetManager.AssetHandlerRemove(this);
    gPloskAssetManager.AssetHandlerRemove(&m_PackageHandler);
}

void MirelAudioManager::SetOptionLookupForTests(OptionLookup lookup)
{
    s_OptionLookup = lookup;
}

// The result points into the identifier's own short name and is no copy, so keep it no longer than
// the identifier; the package handler stores a std::string for that reason. "/a.bnk" becomes
// "a.bnk", while "//a.bnk" still has a separator when the plain-name check sees it.
const char* MirelAudioManager::StreamName(const cPloskFileIdentifier* file)
{
    const char* name = file != nullptr ? file->GetpShortFileName() : nullptr;
    if (name == nullptr)
        return nullptr;
    if (name[0] == '\\' || name[0] == '/')
        ++name;
    // Names come from stream data: nothing but a plain file name reaches the engine.
    return SNDIsPlainName(name) ? name : nullptr;
}

// ---- Bank asset handler ---------------------------------------------------

bool MirelAudioManager::IsType(void*, u32, const cPloskFileIdentifier*)
{
    return true;
}

bool MirelAudioManager::Relocate(void*, u32, const cPloskFileIdentifier*)
{
    return true;
}

bool MirelAudioManager::Delocate(void*, u32, const cPloskFileIdentifier*)
{
    return true;
}

// List order carries meaning: the first entry of an id is the copy in the engine. In [A1, B1, A2]
// the engine holds A1 and B1, and A2 waits. New copies must therefore be appended, and the
// iterator must be looked up again after an insertion or erasure.
std::vector<MirelAudioManager::BankCopy>::iterator MirelAudioManager::FirstCopyOf(SNDId id)
{
    return std::find_if(m_BankCopies.begin(), m_BankCopies.end(),
                        [id](const BankCopy& copy) { return copy.id == id; });
}

// Answers true exactly when an entry was added to m_BankCopies. The entry keeps the slot's
// pointer, not its bytes, so these must stay in place until the matching DeInit.
bool MirelAudioManager::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    const char* name = StreamName(file);
    if (name == nullptr)
        return false;
    const SNDId id = GetIdFromString(name);
    // Another stream slot's copy of the bank is loaded: this copy waits to
    // take over when that one goes.
    const bool loaded = FirstCopyOf(id) != m_BankCopies.end();
    SNDId bankId = 0;
    const SNDResult result = SNDLoadBank(data, size, &bankId);
    // Both conditions matter: an id in use with no tracked copy belongs to a bank this list knows
    // nothing of, and is refused below. A waiting copy's own id is not compared here but when it
    // takes over in DeInit.
    if (result == SND_ID_IN_USE && loaded)
    {
        m_BankCopies.push_back({id, data, size});
        return true;
    }
    if (result != SND_SUCCESS)
        return false;
    // The bank goes by its name (DeInit): one whose id is not its name's could
    // never go, and would stay loaded on bytes its stream slot frees.
    if (bankId != id)
    {
        (void)SNDUnloadBankId(bankId);
        Trace::Line(Trace::kSound, "sound: bank %s refused: its id %08x is not that of its name", name,
                    static_cast<unsigned>(bankId));
        return false;
    }
    m_BankCopies.push_back({id, data, size});
    return true;
}

// Answers true on every path. With [A1, A2] listed, releasing A2 only drops its entry, while
// releasing A1 makes A2 the engine's copy.
bool MirelAudioManager::DeInit(void* data, u32, const cPloskFileIdentifier* file)
{
    const char* name = StreamName(file);
    if (name == nullptr)
        return true;
    const SNDId id = GetIdFromString(name);
    const auto first = FirstCopyOf(id);
    // Two slots can hold the same bank, so the data address tells their copies apart. If the id
    // has no entry, `first` is already the end and the search covers an empty range.
    const auto copy = std::find_if(first, m_BankCopies.end(),
                                   [id, data](const BankCopy& c) { return c.id == id && c.data == data; });
    if (copy == m_BankCopies.end())
    {
        // A copy that was dropped (or never tracked): the bank of its name may
        // be another slot's by now, and stays.
        if (first == m_BankCopies.end())
            (void)SNDUnloadBank(name);
        return true;
    }
    // Must be worked out before the erase, which invalidates both iterators.
    const bool inEngine = copy == first;
    m_BankCopies.erase(copy);
    if (!inEngine)
        return true;
    // The next copy takes over. With the same bytes the bank moves to them
    // while this copy's are still there, and what plays from it goes on.
    // Otherwise the bank is loaded again from the next copy's bytes: what
    // played from this copy ends here, its notices sent, and a copy that does
    // not load as this bank is dropped.
    const auto heir = FirstCopyOf(id);
    if (heir != m_BankCopies.end() && SNDMoveBank(id, heir->data, heir->size) == SND_SUCCESS)
        return true;
    (void)SNDUnloadBank(name);
    // If A1 has gone from [B1, A2, A3], B1 is passed over and A2 tried; should A2 be refused and
    // erased, A3 is tried next. With no copy left, the loop changes nothing and the bank stays
    // unloaded.
    for (auto next = m_BankCopies.begin(); next != m_BankCopies.end();)
    {
        if (next->id != id)
        {
            ++next;
            continue;
        }
        SNDId bankId = 0;
        const SNDResult result = SNDLoadBank(next->data, next->size, &bankId);
        // Refused copies before this one have been erased, so the loaded copy is again the first
        // of its id.
        if (result == SND_SUCCESS && bankId == id)
            break;
        // Loaded, but under a different id, so unloading by name would miss it.
        if (result == SND_SUCCESS)
            (void)SNDUnloadBankId(bankId);
        Trace::Line(Trace::kSound, "sound: a copy of bank %s does not load as the bank: dropped", name);
        // The slot of a dropped copy still calls DeInit later; it then finds no entry for its data
        // and takes the early return above.
        next = m_BankCopies.erase(next);
    }
    return true;
}

// ---- Package asset handler -------------------------------------------------

bool AudioPackageAssetHandler::IsType(void*, u32, const cPloskFileIdentifier*)
{
    return true;
}

// The language folder is refreshed before the package is loaded. The bytes handed over are not
// used: the engine loads the package by name. Each accepted load adds an entry, even when the name
// is already listed.
bool AudioPackageAssetHandler::Init(void*, u32, const cPloskFileIdentifier* file)
{
    if (MirelAudioManager* audio = MirelAudioManager::GetSingleton())
        audio->UpdateAudioLanguageDirectory();
    const char* name = MirelAudioManager::StreamName(file);
    if (name == nullptr)
        return false;
    auto pack = std::make_unique<StreamedAudioPack>();
    pack->fileName = name;
    const SNDResult result = SNDLoadPackage(name, &pack->fileNum);
    if (result != SND_SUCCESS && result != SND_ALREADY_LOADED)
        return false;
    m_StreamedAudioPacks.push_back(std::move(pack));
    return true;
}

bool AudioPackageAssetHandler::DeInit(void*, u32, const cPloskFileIdentifier* file)
{
    const char* name = MirelAudioManager::StreamName(file);
    if (name == nullptr)
        return true;
    for (auto it = m_StreamedAudioPacks.begin(); it != m_StreamedAudioPacks.end(); ++it)
    {
        if ((*it)->fileName != name)
            continue;
        // The package id has to be read before the erase, which destroys the pack. The entry goes
        // even if the engine refuses the unload; the answer reports that refusal.
        const bool unloaded = SNDUnloadPackage((*it)->fileNum) == SND_SUCCESS;
        m_StreamedAudioPacks.erase(it);
        return unloaded;
    }
    return true;
}

// ---- Module ------------------------------------------------------------------

eCallResult MirelAudioManager::Init()
{
    if (m_bInitialized)
        return eCALL_SUCCESS;
    m_NoAudio = false;
    if (HasOption("noaudio"))
    {
        // Success is answered with m_bInitialized still false, so the tick, object registration
        // and DeInit() do nothing, and no asset handler is listed.
        m_NoAudio = true;
        return eCALL_SUCCESS;
    }
    const SNDMemoryHooks hooks{&AllocHook, &FreeHook, &AllocMEM2Hook, &FreeMEM2Hook};
    // Counts the steps that succeeded. If the third fails, it stays at 2 and the stream and memory
    // steps are ended, in that order; if only the base path fails, it is 5 and all are ended.
    u32 started = 0;
    while (started < std::size(kStartSteps) && kStartSteps[started].start(hooks) == SND_SUCCESS)
        ++started;
    if (started < std::size(kStartSteps) || SNDSetBasePath("GeneratedSoundBanks/") != SND_SUCCESS)
    {
        TakeBackStart(started);
        return eCALL_FAILURE;
    }
    // Forgetting the last code makes the next line set the folder again. Otherwise a restart in
    // the same language would look like no change, and the new engine would never be told its
    // folder.
    std::memset(m_CurrentLanguage, 0, sizeof m_CurrentLanguage);
    UpdateAudioLanguageDirectory();
    // The last step that can fail, placed before the handlers are listed, so a failure has only
    // the engine steps to undo.
    if (SNDRegisterCodec(0, 4) != SND_SUCCESS || SNDRegisterPlugin(2, 0, 101) != SND_SUCCESS)
    {
        TakeBackStart(started);
        return eCALL_FAILURE;
    }
    gPloskAssetManager.AssetHandlerAdd(this, kBankType);
    gPloskAssetManager.AssetHandlerAdd(&m_PackageHandler, kPackageType);
    // Has to be set before the loop below, since RegisterGameObject does nothing while it is
    // false.
    m_bInitialized = true;
    m_NextTempObjectId = kFirstTempObject;
    for (u32 id = kFirstTempObject; id < kGlobalObject; ++id)
        RegisterGameObject(id, nullptr);
    RegisterGameObject(kGlobalObject, nullptr);
    m_AudioFinishedCallback = nullptr;
    m_DrivePathResolver = nullptr;
    return eCALL_SUCCESS;
}

eCallResult MirelAudioManager::DeInit()
{
    if (!m_bInitialized)
        return eCALL_SUCCESS;
    // The handler goes first so that no more banks are handed over, then the banks, then the
    // engine that held them.
    gPloskAssetManager.AssetHandlerRemove(this);
    (void)SNDClearBanks();
    // A stale entry would stand first for its id after a restart, and the bank loaded then would
    // pass for a waiting copy and not be unloaded on release.
    m_BankCopies.clear();
    TakeBackStart(std::size(kStartSteps));
    // quirk: the package handler stays registered and its packs listed.
    m_bInitialized = false;
    return eCALL_SUCCESS;
}

eCallResult MirelAudioManager::SimUpdate(const cTime&)
{
    if (m_bInitialized)
        (void)SNDRenderAudio();
    return eCALL_SUCCESS;
}

void MirelAudioManager::HandleEvents(QXS::CMsg&) {}

// ---- Game objects and events -------------------------------------------------

void MirelAudioManager::RegisterGameObject(u32 id, const char* name)
{
    // This flag covers "noaudio" too, because Init() returns before setting it in that case.
    if (m_bInitialized)
        (void)SNDRegisterObject(id, name);
}

void MirelAudioManager::UnregisterGameObject(u32 id)
{
    if (m_bInitialized)
        (void)SNDUnregisterObject(id);
}

void MirelAudioManager::SetPosition(u32 id, const cVector& position, const cVector& orientation)
{
    AudioObjectPosition p;
    p.Position = position;
    p.Orientation = orientation;
    SetPosition(id, p);
}

void MirelAudioManager::SetPosition(u32 id, const AudioObjectPosition& position)
{
    if (m_bInitialized)
        (void)SNDSetPosition(id, ToEngine(position.Position), ToEngine(position.Orientation));
}

u32 MirelAudioManager::GetIdFromString(const char* name)
{
    return SNDGetIdFromString(name);
}

u32 MirelAudioManager::TriggerEventUsingTempObject(const char* name, const cVector& position)
{
    const u32 object = m_NextTempObjectId;
    // Twenty ids are used in turn: after 21 the counter reaches 22, the global object, and wraps
    // to 2. The twenty-first call thus reuses the object of the first.
    if (++m_NextTempObjectId == kGlobalObject)
        m_NextTempObjectId = kFirstTempObject;
    // quirk: a sound still playing on the object moves with it.
    SetPosition(object, position, DefaultOrientation);
    // Posted after the move, so the sound starts at its own position and not where the object was
    // last used.
    return TriggerEvent(name, object);
}

u32 MirelAudioManager::TriggerEvent(u32 eventId, u32 gameObject)
{
    if (m_NoAudio)
        return 0;
    // No notice is requested, so m_AudioFinishedCallback is not run for events posted this way.
    return SNDPostEvent(eventId, gameObject, 0, nullptr, nullptr);
}

u32 MirelAudioManager::TriggerEvent(const char* name, u32 gameObject)
{
    if (m_NoAudio)
        return 0;
    return SNDPostEventByName(name, gameObject, 0, nullptr, nullptr);
}

u32 MirelAudioManager::TriggerEventWithCallback(u32 eventId, u32 gameObject)
{
    if (m_NoAudio)
        return 0;
    return SNDPostEvent(eventId, gameObject, kSNDEndOfEvent, &AudioCallback, nullptr);
}

u32 MirelAudioManager::TriggerEventWithCallback(const char* name, u32 gameObject)
{
    if (m_NoAudio)
        return 0;
    return SNDPostEventByName(name, gameObject, kSNDEndOfEvent, &AudioCallback, nullptr);
}

bool MirelAudioManager::TriggerSwitch(const char* group, const char* state, u32 gameObject)
{
    if (m_NoAudio)
        return false;
    return SNDSetSwitch(group, state, gameObject) == SND_SUCCESS;
}

bool MirelAudioManager::StopPlaying(u32 playingId)
{
    if (!m_NoAudio)
        SNDStopPlaying(playingId);
    return true;
}

bool MirelAudioManager::StopPlayingAll(u32 gameObject)
{
    if (!m_NoAudio)
        SNDStopAll(gameObject);
    return true;
}

bool MirelAudioManager::SetRTPCValue(u32 rtpcId, u32 value, u32 gameObject)
{
    if (m_NoAudio)
        return false;
    // An f32 holds whole numbers exactly only up to 16777216; 16777217 arrives as 16777216.
    return SNDSetParameter(rtpcId, static_cast<f32>(value), gameObject) == SND_SUCCESS;
}

// `flag` is both input and output. On failure neither `value` nor `flag` is changed, which is why
// the engine writes to locals. Fractions are cut off, so 41.9 gives 41. The upper bound,
// 4294967040, is the largest f32 below 2^32; converting a float too large for u32 is undefined in
// C++, hence the clamp.
bool MirelAudioManager::GetRTPCValue(u32 rtpcId, u32 gameObject, u32& value, bool& flag)
{
    if (m_NoAudio)
        return false;
    f32 v = 0.0f;
    bool own = flag;
    if (SNDGetParameter(rtpcId, gameObject, &v, &own) != SND_SUCCESS)
        return false;
    // Negative and out-of-range values convert to 0 and the largest value.
    value = v <= 0.0f ? 0u : v >= 4294967040.0f ? 0xFFFFFFFFu : static_cast<u32>(v);
    flag = own;
    return true;
}

void MirelAudioManager::SetListenerPosition(const cVector& position, const cVector& front, const cVector& top)
{
    ListenerPosition p;
    p.Position = position;
    p.Front = front;
    p.Top = top;
    SetListenerPosition(p);
}

void MirelAudioManager::SetListenerPosition(const ListenerPosition& position)
{
    // The directions are mirrored like the position, so listener and game objects stay in one
    // coordinate space.
    if (m_bInitialized)
        (void)SNDSetListener(0, ToEngine(position.Position), ToEngine(position.Front),
                             ToEngine(position.Top));
}

// Static because the engine takes a plain function pointer. The finished callback is read when the
// notice arrives, so replacing it also affects sounds already playing. It receives the object and
// no playing id, so two events on one object look alike.
void MirelAudioManager::AudioCallback(u32, const SNDCallbackInfo& info)
{
    // quirk: called whatever the callback type; only end-of-event is asked for.
    if (m_AudioFinishedCallback != nullptr)
        m_AudioFinishedCallback(info.object);
}

void MirelAudioManager::UpdateAudioLanguageDirectory()
{
    KESTRA::Modules::Locale* locale = KESTRA::Modules::Locale::GetSingleton();
    const char* code = locale != nullptr ? locale->Language()->Get() : nullptr;
    // Codes of up to 62 characters pass, which keeps the copy below within the 64-byte buffer. An
    // unchanged code returns early, as this runs for each package handed over.
    if (code == nullptr || std::strlen(code) >= sizeof m_CurrentLanguage - 1 ||
        std::strcmp(code, m_CurrentLanguage) == 0)
        return;
    // Remembered even if no row matches, so an unknown code is looked up once and not again until
    // the language changes.
    std::strcpy(m_CurrentLanguage, code);
    for (const LanguageFolder& row : kLanguageFolders)
        if (std::strcmp(row.code, code) == 0)
        {
            (void)SNDSetLanguageFolder(row.folder);
            return;
        }
}
