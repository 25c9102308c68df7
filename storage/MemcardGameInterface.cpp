/*
 * Runs save operations between the game and the save library. A TASK_ method resets that task's
 * record, starts the library call and notes it in m_ActiveTask; Update drives the library, whose
 * callbacks fill in the outcome, so callers poll m_bCompleted before reading it. A start that the
 * library refuses is completed at once as failed. Questions travel through m_TRCMessages and are
 * answered with SelectOption. Init must come first, as it creates the library instance, and
 * TASK_BootupCheck must precede saving or changing autosave, since it fills the save description
 * both use. The REV layer holds back the console's reset during a save.
 */
#include "storage/MemcardGameInterface.h"

#include <cstdio>
#include <cstring>

#include "filesys/VrelThread.h"
#include "input/ConsoleResetButton.h"
#include "platform/os/OSTime.h"
#include "storage/Icon.h"
#include "storage/MemcardThread.h"
#include "storage/lib/cmn/MemcardInterfaceImpl.h"
#include "storage/lib/rev/REVTask.h"
#include "storage/lib/rev/VrelmcMemory.h"

namespace KESTRA::MEMCARD
{

using namespace VrelmcIface;

// Copies at most size - 1 characters and always ends the text, so with size 4 "ABCDE" becomes
// "ABC". A null source gives an empty text. The size must be at least 1, because the terminator is
// written even when nothing is copied.
void CopyWide(char16_t* dst, const char16_t* src, int size)
{
    int i = 0;
    for (; src != nullptr && i < size - 1 && src[i] != 0; ++i)
        dst[i] = src[i];
    dst[i] = 0;
}

// Counts up to limit and reads no further; a result equal to limit means that no terminator was
// found in that range. Store relies on this to detect a text that is too long. The text must not
// be null.
int WideLength(const char16_t* text, int limit)
{
    int n = 0;
    while (n < limit && text[n] != 0)
        ++n;
    return n;
}

namespace
{

void CopyName(char* dst, const char* src, std::size_t size)
{
    std::snprintf(dst, size, "%s", src != nullptr ? src : "");
}

} // namespace

// Builds the name in a buffer shared by both forms, so each call overwrites the earlier result;
// the callers here copy it out at once. With the stem "SAVE" and profile 0, the pattern is "SAVE*"
// and the entry name is "SAVE0".
const char* STaskParams::GetEntryName(bool pattern)
{
    // A name past 31 characters is cut.
    const int length = pattern ? std::snprintf(mEntryNameCache, sizeof mEntryNameCache, "%s*", m_EntryName)
                               : std::snprintf(mEntryNameCache, sizeof mEntryNameCache, "%s%d", m_EntryName,
                                               m_ActiveProfileIndex);
    if (length < 0)
        mEntryNameCache[0] = 0;
    return mEntryNameCache;
}

void STaskParams::SetEntryName(const char* stem)
{
    CopyName(m_EntryName, stem, sizeof m_EntryName);
}

void TaskBootupCheck::Prepare()
{
    m_Results.Clear();
    m_bLoadDataCorrupted = false;
    m_bCompleted = false;
}

// Ends the check with any status, good or bad; m_bCompleted says only that it is over. The
// corruption flag is set but not cleared here, so Prepare must run before each check.
void TaskBootupCheck::SetCompleted(CardStatus status, const BootupCheckResults& results)
{
    m_bCompleted = true;
    m_Results = results;
    m_CompletedStatus = status;
    if (status == STATUS_ENTRY_CORRUPTED)
        m_bLoadDataCorrupted = true;
}

// A damaged entry still counts as found, so the caller can tell it from a missing one; with any
// other status the results are not consulted.
bool TaskBootupCheck::WasEntryFound() const
{
    if (m_CompletedStatus == STATUS_OK || m_CompletedStatus == STATUS_ENTRY_CORRUPTED)
        return m_Results.mEntryFound;
    return false;
}

void TaskFindEntries::Init()
{
    for (int i = 0; i < kMaxEntries; ++i)
    {
        m_bEntryFoundWasCorrupted[i] = false;
        std::memset(m_FoundEntryInfo[i], 0, sizeof m_FoundEntryInfo[i]);
        m_EntryStore[i].Clear();
        // FoundEntry copies entries through these pointers, so each one must point at its own
        // storage before the first search.
        m_pEntryInfo[i] = &m_EntryStore[i];
    }
    m_Count = 0;
}

// A null message leaves the earlier text in place, while one without a terminator in its first
// kMessageLength characters empties it rather than being cut. Options have a tighter limit: the
// longest one kept has kOptionLength - 2 characters. Options are replaced on every call, and a
// call without options does not touch a wait already begun.
void TRCMessages::Store(const char16_t* message, u32 nOptions, const char16_t** options)
{
    if (message != nullptr)
    {
        if (WideLength(message, kMessageLength) >= kMessageLength)
            m_Message[0] = 0;
        else
            CopyWide(m_Message, message, kMessageLength);
    }
    // The requested count is kept even above kMaxOptions, so readers must bound it by both, as
    // LeavingOption does.
    m_nOptions = static_cast<int>(nOptions);
    const u32 shown = nOptions < kMaxOptions ? nOptions : kMaxOptions;
    for (u32 i = 0; i < kMaxOptions; ++i)
    {
        char16_t* slot = m_MessageOption[i];
        const char16_t* option = i < shown && options != nullptr ? options[i] : nullptr;
        if (option == nullptr || WideLength(option, kOptionLength) >= kOptionLength - 1)
            slot[0] = 0;
        else
            CopyWide(slot, option, kOptionLength);
    }
    if (nOptions != 0)
        m_bWaitingForResponse = true;
}

// Leaves m_bWaitingForResponse and m_MessageId alone; SelectOption ends the wait itself.
void TRCMessages::Clear(bool clearMessage)
{
    m_nOptions = 0;
    for (auto& option : m_MessageOption)
        option[0] = 0;
    for (u32& id : m_OptionIds)
        id = 0;
    if (clearMessage)
        m_Message[0] = 0;
}

const char16_t* TRCMessages::GetTRCMessage() const
{
    return m_Message[0] != 0 ? m_Message : nullptr;
}

const char16_t* TRCMessages::GetMessageOption(int i) const
{
    if (i < 0 || i >= kMaxOptions || m_MessageOption[i][0] == 0)
        return nullptr;
    return m_MessageOption[i];
}

// Finds the answer that leads out to the menu, or gives -1. Yes counts only under the exit
// question: the options Yes and No give 0 there, but -1 under an overwrite question. The
// return-to-menu option counts under any message.
int TRCMessages::LeavingOption() const
{
    for (int i = 0; i < m_nOptions && i < kMaxOptions; ++i)
    {
        const u32 id = m_OptionIds[i];
        if (id == Vrelmc::LC_RETURN_TO_MENU ||
            (m_MessageId == Vrelmc::LC_CONFIRM_EXIT_MENU && id == Vrelmc::LC_YES))
            return i;
    }
    return -1;
}

// GameInterface ---------------------------------------------------------------

void GameInterface::Refused(bool& completed, TaskResult& result)
{
    // Completed here means over, not successful: a caller that polls the flag would otherwise wait
    // for a callback of a task that never started.
    completed = true;
    result = RESULT_FAILED;
}

void GameInterface::ShowMessage(const char16_t* text, u32 numOptions, const char16_t** options)
{
    m_TRCMessages.Store(text, numOptions, options);
}

void GameInterface::ShowMessageIds(u32 messageId, u32 numOptions, const u32* optionIds)
{
    m_TRCMessages.m_MessageId = messageId;
    for (u32 i = 0; i < TRCMessages::kMaxOptions; ++i)
        m_TRCMessages.m_OptionIds[i] = i < numOptions && optionIds != nullptr ? optionIds[i] : 0;
}

void GameInterface::ClearMessage()
{
    m_TRCMessages.Clear(false);
}

void GameInterface::SaveCheckDone(TaskResult result, CardStatus status)
{
    m_TRCMessages.Clear(true);
    m_Card.m_Status = status;
    TaskSaveCheck* check = GetTaskSaveCheck();
    check->m_bCompleted = true;
    check->m_Result = result;
}

void GameInterface::FindEntriesDone(CardStatus status)
{
    m_TRCMessages.Clear(true);
    m_Card.m_Status = status;
    TaskFindEntries* find = GetTaskFindEntries();
    find->m_bCompleted = true;
    find->m_Result = RESULT_SUCCESS;
    find->m_Status = status;
}

void GameInterface::SetAutosaveDone(TaskResult result, CardStatus status, AutosaveState state)
{
    m_TRCMessages.Clear(true);
    m_TaskSetAutosave.m_bCompleted = true;
    m_TaskSetAutosave.m_Result = result;
    if (result == RESULT_SUCCESS)
        m_TaskSetAutosave.m_bAutosaveEnabled = state == AUTOSAVE_ENABLE;
    else
        m_Card.m_Status = status;
}

void GameInterface::CardRemoved()
{
    m_TaskSetAutosave.m_bAutosaveEnabled = false;
    m_CardRemoved.m_bWasCardRemoved = true;
}

u32 GameInterface::ElapsedMilliseconds()
{
    const s64 now = static_cast<s64>(OSGetTime());
    const s64 last = m_LastUpdateTicks;
    // The time is stored before the early return, so after a negative start value or a clock that
    // has not advanced this call gives 0 and the next one measures from here. Parts of a
    // millisecond are dropped, not carried over.
    m_LastUpdateTicks = now;
    if (last < 0 || now <= last)
        return 0;
    const s64 ms = OSTicksToMilliseconds(static_cast<OSTime>(now - last));
    return ms > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<u32>(ms);
}

void GameInterface::Update()
{
    if (m_Memcard == nullptr)
        return;
    // m_ActiveTask keeps the running task until this call returns, which lets Failed, when it is
    // called from inside, find the right record.
    m_ActiveTask = m_Memcard->Update(ElapsedMilliseconds());
    if (m_ActiveTask != TASK_NONE)
    {
        if (m_pfnYield != nullptr)
            m_pfnYield(10);
        else
            THREAD_yield(10);
    }
}

void GameInterface::TASK_FindEntries()
{
    TaskFindEntries* find = GetTaskFindEntries();
    find->m_Result = RESULT_SUCCESS;
    find->m_bCompleted = false;
    find->m_Count = 0;
    CopyName(m_SearchPattern, m_TaskParams.GetEntryName(true), sizeof m_SearchPattern);
    if (m_Memcard == nullptr || !m_Memcard->FindEntries(m_SearchPattern, nullptr))
    {
        Refused(find->m_bCompleted, find->m_Result);
        find->m_Status = STATUS_UNKNOWN;
        return;
    }
    m_ActiveTask = TASK_FINDENTRIES;
}

void GameInterface::SelectOption(MessageChoices choice)
{
    // Answers without a waiting question are dropped, so a choice made twice is passed on only
    // once.
    if (!m_TRCMessages.m_bWaitingForResponse)
        return;
    if (m_Memcard != nullptr)
        m_Memcard->MessageDone(choice);
    m_TRCMessages.m_bWaitingForResponse = false;
    m_TRCMessages.Clear(true);
}

void GameInterface::Init(SInitParams& params)
{
    m_TRCMessages.Clear(true);
    // The entry storage is set up before the library exists, because FoundEntry writes what the
    // library reports into it. The system interface must also be filled before the instance is
    // created, which takes it as input.
    GetTaskFindEntries()->Init();
    Vrelmc::SystemInterface system{};
    SetSystemInterface(system, params);
    CreateMemcardInstance(system, params);
}

// GameInterfaceOldAPI ---------------------------------------------------------

GameInterfaceOldAPI::GameInterfaceOldAPI()
{
    m_Thread = new Thread;
    m_Mutex = new Mutex;
    m_SharedMutex = new Mutex;
    pCreateInstanceMutex = m_SharedMutex;
}

GameInterfaceOldAPI::~GameInterfaceOldAPI()
{
    // The library instance uses the thread and mutex objects given to it, so it must be gone
    // before they are released.
    Shutdown();
    if (pCreateInstanceMutex == m_SharedMutex)
        pCreateInstanceMutex = nullptr;
    m_SharedMutex->Release();
    m_Mutex->Release();
    m_Thread->Release();
}

char* GameInterfaceOldAPI::SaveEntryName()
{
    CopyName(m_SaveEntry, m_TaskParams.GetEntryName(false), sizeof m_SaveEntry);
    return m_SaveEntry;
}

void GameInterfaceOldAPI::SaveDone(const char*)
{
    m_TaskSave.m_bCompleted = true;
    m_TaskSave.m_Result = RESULT_SUCCESS;
    m_TRCMessages.Clear(true);
}

Vrelmc::TaskStatus GameInterfaceOldAPI::LoadReady(const char*, u32 headerSize, u32 bodySize, char*& header,
                                                  char*& body)
{
    m_TaskLoad.m_bCompleted = false;
    m_TaskLoad.m_bLoadDataCorrupted = false;
    m_TaskLoad.m_Result = RESULT_SUCCESS;
    // A file part larger than its buffer cancels the load before the buffers are handed out; a
    // part of exactly the capacity still fits.
    if (headerSize > m_HeaderCapacity || bodySize > m_BodyCapacity)
        return Vrelmc::TASK_CANCEL;
    header = m_TaskParams.m_pFileHeader;
    body = m_TaskParams.m_pFileBody;
    return Vrelmc::TASK_CONTINUE;
}

// quirk: the profile image carries its own checksum, checked when it is read.
int GameInterfaceOldAPI::CheckLoadedData(const char*)
{
    return Vrelmc::DATA_OK;
}

void GameInterfaceOldAPI::LoadDone(const char*)
{
    m_TaskLoad.m_bCompleted = true;
    m_TaskLoad.m_Result = RESULT_SUCCESS;
    m_TRCMessages.Clear(true);
}

void GameInterfaceOldAPI::DeleteDone(const char*)
{
    m_TaskDelete.m_bCompleted = true;
    m_TaskDelete.m_Result = RESULT_SUCCESS;
    m_TRCMessages.Clear(true);
}

void GameInterfaceOldAPI::FoundEntry(const EntryInfo* entry)
{
    TaskFindEntries& find = m_TaskFindEnteries;
    if (entry == nullptr || entry->mStatus == STATUS_ENTRY_NOT_FOUND ||
        find.m_Count >= TaskFindEntries::kMaxEntries)
        return;
    const int i = find.m_Count;
    CopyName(find.m_FoundEntryInfo[i], entry->mName, sizeof find.m_FoundEntryInfo[i]);
    if (find.m_pEntryInfo[i] != nullptr)
    {
        *find.m_pEntryInfo[i] = *entry;
        // The struct copy brings over the library's name pointer; it is redirected to the copy
        // held here, so that the entry does not depend on the library's string.
        find.m_pEntryInfo[i]->mName = find.m_FoundEntryInfo[i];
    }
    find.m_bEntryFoundWasCorrupted[i] = entry->mStatus == STATUS_ENTRY_CORRUPTED;
    ++find.m_Count;
}

void GameInterfaceOldAPI::Failed(TaskResult result, CardStatus status)
{
    m_TRCMessages.Clear(true);
    m_Card.m_Status = status;
    // The failure call does not name its task, so m_ActiveTask picks the record to complete. When
    // no listed task is active, only the message and the card status change.
    switch (m_ActiveTask)
    {
    case TASK_SAVE:
        m_TaskSave.m_bCompleted = true;
        m_TaskSave.m_Result = result;
        break;
    case TASK_BOOTUPCHECK:
        if (status == STATUS_ENTRY_CORRUPTED)
            m_TaskBootupCheck.m_bLoadDataCorrupted = true;
        m_TaskBootupCheck.SetCompleted(status, m_TaskBootupCheck.m_Results);
        break;
    case TASK_SAVECHECK:
        m_TaskSaveCheck.m_bCompleted = true;
        m_TaskSaveCheck.m_Result = result;
        break;
    case TASK_LOAD:
        if (status == STATUS_ENTRY_CORRUPTED)
            m_TaskLoad.m_bLoadDataCorrupted = true;
        m_TaskLoad.m_bCompleted = true;
        m_TaskLoad.m_Result = result;
        break;
    case TASK_DELETE:
        m_TaskDelete.m_bCompleted = true;
        m_TaskDelete.m_Result = result;
        break;
    case TASK_SETAUTOSAVE:
        m_TaskSetAutosave.m_bCompleted = true;
        m_TaskSetAutosave.m_Result = result;
        break;
    case TASK_FINDENTRIES:
        m_TaskFindEnteries.m_bCompleted = true;
        m_TaskFindEnteries.m_Result = result;
        m_TaskFindEnteries.m_Status = status;
        break;
    default:
        break;
    }
}

void GameInterfaceOldAPI::CardChecked(const CardInfo* info)
{
    m_TaskCheckCard.m_bCompleted = true;
    m_TaskCheckCard.m_Result = RESULT_SUCCESS;
    if (info != nullptr)
        m_Card.m_Status = info->mStatus;
    m_TRCMessages.Clear(true);
}

void GameInterfaceOldAPI::CardChanged(CardStatus status)
{
    m_Card.m_Status = status;
}

void GameInterfaceOldAPI::Shutdown()
{
    if (m_Memcard == nullptr)
        return;
    // The instance is destroyed by hand and its block given back to the library's memory with its
    // size, instead of using delete. The null pointer set afterwards makes a second Shutdown do
    // nothing.
    m_Memcard->~MemcardInterface();
    Vrelmc::FreeMemSize(m_Memcard, sizeof(MemcardInterface));
    m_Memcard = nullptr;
}

void GameInterfaceOldAPI::SetSystemInterface(Vrelmc::SystemInterface& system, SInitParams& params)
{
    system.mAllocator = m_pLibraryHeap;
    system.mThread = m_Thread;
    system.mMutex = m_Mutex;
    system.mGetStrCallback = params.m_pfnPlatformLocaleGetStrCallback;
}

SaveInfo* GameInterfaceOldAPI::Platform_CreateSaveInfos(u8)
{
    m_SaveInfo.Clear();
    m_pSaveInfoType1 = &m_SaveInfo;
    return m_pSaveInfoType1;
}

void GameInterfaceOldAPI::Init(SInitParams& params)
{
    CopyWide(mContentName, params.pContentName, kTextLength);
    CopyWide(m_TypeName, params.pTypeName, kTextLength);
    m_SaveGameHeaderSize = params.SaveGameHeaderSize;
    m_SaveGameSize = params.SaveGameSize;
    GameInterface::Init(params);
}

void GameInterfaceOldAPI::SetMonitorDone(CardStatus status, MonitorState state)
{
    m_Card.m_Status = status;
    m_TaskMonitor.m_bMonitorOn = state == MONITOR_ON;
    if (state == MONITOR_ON_USER_CANCELLED)
        m_TaskMonitor.m_bMonitorUserCancelled = true;
    m_TaskMonitor.m_bCompleted = true;
    m_TRCMessages.Clear(true);
}

void GameInterfaceOldAPI::TASK_BootupCheck(bool)
{
    m_TaskBootupCheck.Prepare();
    SaveInfo* info = Platform_CreateSaveInfos(0);
    info->mTypeName = m_TypeName[0] != 0 ? m_TypeName : nullptr;
    info->mContentName = mContentName;
    // Negative sizes are passed as 0, because a plain cast to u32 would turn -1 into
    // 4,294,967,295.
    info->mHeaderSize = m_SaveGameHeaderSize > 0 ? static_cast<u32>(m_SaveGameHeaderSize) : 0;
    info->mBodySize = m_SaveGameSize > 0 ? static_cast<u32>(m_SaveGameSize) : 0;
    info->mREVInfo.mFilePermission = static_cast<Vrelmc::REVFilePermission>(0);
    info->mREVInfo.mDeleteScreen = u"Delete Screen 1";
    Platform_InitSaveInfos();
    // The request is built from members, not locals, because the check runs on after this method
    // returns. SetAutosave also sends m_SaveRequirements again later.
    m_SaveRequirements.mNumSaves = 1;
    m_SaveRequirements.mSaveInfo = info;
    m_SaveReqList[0] = &m_SaveRequirements;

    m_BootupParams.mEntryNamePattern = m_BootupPattern;
    m_BootupParams.mNumSaveTypes = 1;
    m_BootupParams.mSaveReqs = m_SaveReqList;
    m_BootupParams.mValidCardIds = REV_FLASHMEMORY_PORT;
    m_BootupParams.mDeleteScreen = m_TaskParams.mDeleteScreen;
    m_TaskBootupCheck.m_autoloadEntries.entryName = SaveEntryName();
    m_TaskBootupCheck.m_autoloadEntries.content = u"";
    if (m_Memcard == nullptr ||
        !m_Memcard->BootupCheck(&m_BootupParams, 1, &m_TaskBootupCheck.m_autoloadEntries))
    {
        m_TaskBootupCheck.SetCompleted(STATUS_UNKNOWN, m_TaskBootupCheck.m_Results);
        return;
    }
    m_ActiveTask = TASK_BOOTUPCHECK;
}

void GameInterfaceOldAPI::SetAutosave(bool state)
{
    // A call is ignored when the state is already set or an earlier change is still running. A
    // refused change leaves the state as it was, so the same request can be made again.
    if (state == m_TaskSetAutosave.m_bAutosaveEnabled || !m_TaskSetAutosave.m_bCompleted)
        return;
    m_TaskSetAutosave.m_bCompleted = false;
    m_TaskSetAutosave.m_Result = RESULT_SUCCESS;
    m_SaveReqList[0] = &m_SaveRequirements;
    if (m_Memcard == nullptr || !m_Memcard->SetAutosave(state ? AUTOSAVE_ENABLE : AUTOSAVE_DISABLE, 1,
                                                        m_SaveReqList, SaveEntryName(), REV_FLASHMEMORY_PORT))
    {
        Refused(m_TaskSetAutosave.m_bCompleted, m_TaskSetAutosave.m_Result);
        return;
    }
    m_ActiveTask = TASK_SETAUTOSAVE;
}

void GameInterfaceOldAPI::TASK_Load(bool header, bool body)
{
    m_TaskLoad.m_bCompleted = false;
    m_TaskLoad.m_bLoadDataCorrupted = false;
    m_TaskLoad.m_Result = RESULT_SUCCESS;
    if (m_Memcard == nullptr ||
        !m_Memcard->Load(SaveEntryName(), header ? m_TaskParams.m_pFileHeader : nullptr,
                         body ? m_TaskParams.m_pFileBody : nullptr, m_TaskParams.m_ContentName, nullptr,
                         nullptr))
    {
        Refused(m_TaskLoad.m_bCompleted, m_TaskLoad.m_Result);
        return;
    }
    m_ActiveTask = TASK_LOAD;
}

void GameInterfaceOldAPI::TASK_Delete()
{
    m_TaskDelete.m_bCompleted = false;
    m_TaskDelete.m_Result = RESULT_SUCCESS;
    if (m_Memcard == nullptr || !m_Memcard->Delete(SaveEntryName(), m_TaskParams.m_ContentName))
    {
        Refused(m_TaskDelete.m_bCompleted, m_TaskDelete.m_Result);
        return;
    }
    m_ActiveTask = TASK_DELETE;
}

void GameInterfaceOldAPI::TASK_Save()
{
    ConsoleResetButton::InhibitReset(true);
    Platform_UpdateSaveInfo();
    m_TaskSave.m_bCompleted = false;
    m_TaskSave.m_Result = RESULT_SUCCESS;
    // Platform_CreateSaveInfos, run from TASK_BootupCheck, points m_pSaveInfoType1 at the
    // description passed here, so that check has to come before a save.
    if (m_Memcard == nullptr || !m_Memcard->Save(SaveEntryName(), m_TaskParams.m_pFileHeader,
                                                 m_TaskParams.m_pFileBody, m_pSaveInfoType1, nullptr))
    {
        Refused(m_TaskSave.m_bCompleted, m_TaskSave.m_Result);
        // The refusal of this save must not lift the reset block while an earlier save is still
        // active.
        ConsoleResetButton::InhibitReset(m_ActiveTask == TASK_SAVE);
        return;
    }
    m_ActiveTask = TASK_SAVE;
}

// GameInterfaceREV ------------------------------------------------------------

GameInterfaceREV::GameInterfaceREV()
{
    m_SaveBanner.Clear();
}

bool GameInterfaceREV::ResetInhibited(MemcardTask active, bool messageWaiting, bool resettable)
{
    // During a save, reset is allowed only while a question waits and the library reports itself
    // resettable; either alone is not enough. Outside a save this gives false.
    return active == TASK_SAVE && !(messageWaiting && resettable);
}

void GameInterfaceREV::BootupCheckDone(CardStatus status, BootupCheckResults results)
{
    m_Card.m_Status = status;
    if (status == STATUS_EXIT_TO_CARD_MANAGER)
        Platform_ExitToCardManager(results);
    if (m_Memcard != nullptr)
        m_Memcard->mImpl->SetActiveCard(REV_FLASHMEMORY_PORT);
    m_TaskBootupCheck.SetCompleted(status, results);
    m_TRCMessages.Clear(true);
}

void GameInterfaceREV::ReturnToMenuScreen(TaskResult, CardStatus)
{
    if (m_TaskBootupCheck.m_bCompleted)
        ConsoleResetButton::ReturnToMenu();
    ConsoleResetButton::ReturnToDataManager();
}

void GameInterfaceREV::SaveDone(const char* entryName)
{
    GameInterfaceOldAPI::SaveDone(entryName);
    ConsoleResetButton::InhibitReset(false);
}

void GameInterfaceREV::Failed(TaskResult result, CardStatus status)
{
    GameInterfaceOldAPI::Failed(result, status);
    ConsoleResetButton::InhibitReset(false);
}

void GameInterfaceREV::Update()
{
    GameInterface::Update();
    const bool resettable = m_Memcard == nullptr || m_Memcard->mImpl->IsResettable();
    // Worked out anew on every update, once m_ActiveTask is fresh, so the block set by TASK_Save
    // falls away when the save ends or pauses at a question in a resettable state.
    ConsoleResetButton::InhibitReset(
        ResetInhibited(m_ActiveTask, m_TRCMessages.m_bWaitingForResponse, resettable));
}

void GameInterfaceREV::SelectOption(MessageChoices choice)
{
    // Update may have allowed a reset while a save's question was waiting. The block goes back on
    // before the answer lets the save continue.
    if (m_ActiveTask == TASK_SAVE)
        ConsoleResetButton::InhibitReset(true);
    GameInterface::SelectOption(choice);
}

void GameInterfaceREV::CreateMemcardInstance(Vrelmc::SystemInterface& system, SInitParams& params)
{
    GameInfo info(params.pGameTitle, 0, false, SaveBanner());
    m_Memcard = MemcardInterface::CreateInstance(&system, this, &info);
    if (m_Memcard != nullptr)
        m_Memcard->mImpl->SetActiveCard(REV_FLASHMEMORY_PORT);
}

void GameInterfaceREV::Platform_ExitToCardManager(BootupCheckResults)
{
    ConsoleResetButton::ReturnToMenu();
}

void GameInterfaceREV::Init(SInitParams& params)
{
    // The order matters: the texts are copied first, as the banner keeps pointers to these
    // buffers, and the banner is filled before the base Init, which creates the library instance
    // from it.
    CopyWide(m_pIPLTitle, params.m_pIPLTitle, kBannerTextLength);
    CopyWide(m_pIPLComment, params.m_pIPLComment, kBannerTextLength);
    if (const Icon* icons = Icon::GetSingleton())
    {
        icons->SetUpPictures(m_RevIconDataInfo, m_RevBannerDataInfo, m_SaveBanner, m_pIPLTitle,
                             m_pIPLComment);
    }
    else
    {
        m_RevIconDataInfo = Vrelmc::REVIconDataInfo{};
        m_RevBannerDataInfo = Vrelmc::REVBannerDataInfo{};
        m_SaveBanner.mComment1 = m_pIPLTitle;
        m_SaveBanner.mComment2 = m_pIPLComment;
        m_SaveBanner.mIconDataInfo = &m_RevIconDataInfo;
        m_SaveBanner.mBannerDataInfo = &m_RevBannerDataInfo;
    }
    GameInterfaceOldAPI::Init(params);
}

void GameInterfaceREV::TASK_Save()
{
    ConsoleResetButton::InhibitReset(true);
    GameInterfaceOldAPI::TASK_Save();
}

} // namespace KESTRA::MEMCARD
