/*
 * Runs one game request at a time as a list of up to three steps. A request method refuses while
 * another request runs, otherwise it fills the list and calls StartTask, which hands the current
 * step to the card implementation. CompleteTask takes the step's result, moves mCurTask, tells the
 * game, and then starts the next step or ends the request. Only a boot-up check with entries uses
 * more than one step: the check, the search and the loads, with FoundEntry marking between the
 * last two which entries are worth loading. mMainTask names the request throughout.
 */
#include "storage/lib/cmn/McTaskManager.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "foundation/core/Trace.h"
#include "storage/lib/cmn/BannerFile.h"
#include "storage/lib/cmn/MemcardInterfaceImpl.h"
#include "storage/lib/cmn/VrelmcUtils.h"
#include "storage/lib/rev/VrelmcMemory.h"

namespace VrelmcIface
{

namespace
{
const char* RequestName(MemcardTask task)
{
    switch (task)
    {
    case TASK_BOOTUPCHECK:
        return "boot-up check";
    case TASK_SAVECHECK:
        return "save check";
    case TASK_SAVE:
        return "save";
    case TASK_LOAD:
        return "load";
    case TASK_DELETE:
        return "delete";
    case TASK_FINDENTRIES:
        return "find entries";
    case TASK_SETAUTOSAVE:
        return "autosave switch";
    default:
        return "request";
    }
}

bool SameName12(const char* a, const char* b)
{
    // Case is ignored and at most kEntryNameLength characters count, so names that differ only
    // beyond that length are the same entry.
    return strncasecmp(a, b, kEntryNameLength) == 0;
}
} // namespace

void LoadInfo::Init(const char* name, const char16_t* content, const char16_t* type, char* header, char* body,
                    const TitleInfo* titleInfo)
{
    *this = LoadInfo{};
    // The name is copied, but the texts and buffers below are kept as pointers, so the caller's
    // memory must last until the load ends.
    VrelmcUtils::CopyBounded(mEntryName, name, kLoadNameLength);
    mContentName = content;
    mTypeName = type;
    mHeader = header;
    mBody = body;
    if (titleInfo != nullptr)
        mTitleInfo = *titleInfo;
}

void FindEntriesInfo::Init(const char* pattern, const TitleInfo* titleInfo)
{
    *this = FindEntriesInfo{};
    VrelmcUtils::CopyBounded(mEntryNamePattern, pattern, kLoadNameLength);
    // Without title information the default title stays, which later selects the plain search over
    // the alternate one.
    if (titleInfo != nullptr)
        mTitleInfo = *titleInfo;
}

// True means the request is turned down. Callers test this before Begin, because Begin clears the
// list the running request is using.
bool TaskManager::Refuse(MemcardTask request)
{
    if (mMainTask == TASK_NONE)
        return false;
    Trace::Line(Trace::kFlash, "save request refused: a %s was asked for while a %s runs",
                RequestName(request), RequestName(mMainTask));
    return true;
}

McTask& TaskManager::Begin(MemcardTask request)
{
    ClearTaskList();
    mMainTask = request;
    mTaskList[0].mTask = request;
    return mTaskList[0];
}

void TaskManager::FreeLoads(McTask& task)
{
    if (task.mLoadInfos != nullptr)
    {
        // The size is worked out from mNumEntries, so that count must not change while the block
        // is held. The null afterwards makes a second call do nothing.
        Vrelmc::FreeMemSize(task.mLoadInfos, static_cast<int>(sizeof(LoadInfo) * task.mNumEntries));
        task.mLoadInfos = nullptr;
    }
}

void TaskManager::ClearTaskList()
{
    for (McTask& task : mTaskList)
    {
        // The load block is found through the step's type, so it must be freed before the type is
        // reset.
        if (task.mTask == TASK_LOAD)
            FreeLoads(task);
        task.mTask = TASK_NONE;
    }
    mCurTask = 0;
}

void TaskManager::ClearOldMsgs()
{
    mCheckingMsgShown = false;
    mWarningMsgShown = false;
    mLastMessageId = 0;
}

void TaskManager::ClearMainTask()
{
    // A boot-up check keeps its mark between steps: CompleteTask relies on it to handle the search
    // and loads as part of the chain and to report BootupCheckDone at the end.
    if (mMainTask != TASK_BOOTUPCHECK && mMainTask != TASK_MONITOR)
        mMainTask = TASK_NONE;
}

static LoadInfo* NewLoads(u32 count)
{
    void* block = Vrelmc::AllocateMemSize("LoadInfo", static_cast<int>(sizeof(LoadInfo) * count), 4);
    if (block == nullptr)
        return nullptr;
    LoadInfo* loads = static_cast<LoadInfo*>(block);
    for (u32 i = 0; i < count; ++i)
        new (&loads[i]) LoadInfo();
    return loads;
}

bool TaskManager::BootupCheck(const BootupCheckParams* params, u32 nEntries, const AutoloadEntry* entries)
{
    if (Refuse(TASK_BOOTUPCHECK))
        return false;
    LoadInfo* loads = nullptr;
    if (nEntries != 0)
    {
        // The block is allocated before Begin, so running out of memory leaves the manager idle
        // with nothing to undo.
        loads = NewLoads(nEntries);
        if (loads == nullptr)
            return false;
    }
    McTask& check = Begin(TASK_BOOTUPCHECK);
    check.mBootupParams = params;
    check.mCardStatus = STATUS_UNKNOWN;
    check.mBootupResults.Clear();
    // Slot 0 holds the check, slot 1 the search and slot 2 all the loads. Without entries the list
    // ends after the check.
    if (nEntries != 0)
    {
        mTaskList[1].mTask = TASK_FINDENTRIES;
        mTaskList[1].mFindEntries.Init(ALL_ENTRIES, nullptr);
        McTask& load = mTaskList[2];
        load.mTask = TASK_LOAD;
        load.mNumEntries = nEntries;
        load.mCurEntry = 0;
        load.mLastEntryFound = 0;
        load.mLoadInfos = loads;
        load.mSearchStatus = STATUS_OK;
        load.mRestarts = 0;
        for (u32 i = 0; i < nEntries; ++i)
            loads[i].Init(entries[i].entryName, entries[i].content, nullptr, nullptr, nullptr, nullptr);
    }
    // The check's own steps come first, but the loads it ends with are known
    // now: storage starts reading the first entry's file, the one the check
    // loads first, before the task thread takes the request up (storage
    // holds one file ahead: a hint for each entry would leave only the last
    // one's). The hint reads only the caller's names and storage's own state,
    // none of what the request's start writes.
    if (nEntries > 0)
        mMemcardImpl->ExpectEntry(entries[0].entryName);
    StartTask();
    return true;
}

bool TaskManager::Load(const char* entryName, char* header, char* body, const char16_t* contentName,
                       const char16_t* typeName, const TitleInfo* titleInfo)
{
    if (Refuse(TASK_LOAD))
        return false;
    LoadInfo* loads = NewLoads(1);
    if (loads == nullptr)
        return false;
    McTask& load = Begin(TASK_LOAD);
    load.mNumEntries = 1;
    load.mCurEntry = 0;
    load.mLastEntryFound = 0;
    load.mLoadInfos = loads;
    loads[0].Init(entryName, contentName, typeName, header, body, titleInfo);
    // No search comes before a single load, so the entry is marked here; StartTask would otherwise
    // answer that it was not found.
    loads[0].mTryLoad = true;
    // Storage starts reading the file before the task thread takes the load
    // up and mounts (another title's name may be a path the load cuts first:
    // no hint for it).
    if (loads[0].mTitleInfo.mTitleType == TITLE_DEFAULT)
        mMemcardImpl->ExpectEntry(entryName);
    StartTask();
    return true;
}

bool TaskManager::FindEntries(const char* pattern, const TitleInfo* titleInfo)
{
    if (Refuse(TASK_FINDENTRIES))
        return false;
    Begin(TASK_FINDENTRIES).mFindEntries.Init(pattern, titleInfo);
    StartTask();
    return true;
}

bool TaskManager::Save(const char* entryName, char* header, char* body, const SaveInfo* saveInfo)
{
    if (Refuse(TASK_SAVE))
        return false;
    McTask& save = Begin(TASK_SAVE);
    // The buffers and save information are kept as pointers and passed on again if the save is
    // retried, so they must stay valid until the request has ended.
    save.mEntryName = entryName;
    save.mHeader = header;
    save.mBody = body;
    save.mSaveInfo = saveInfo;
    StartTask();
    return true;
}

// The first argument is not used; the entry name alone selects what is deleted.
bool TaskManager::Delete(u32, const char* entryName, const char16_t* contentName)
{
    if (Refuse(TASK_DELETE))
        return false;
    McTask& del = Begin(TASK_DELETE);
    del.mEntryName = entryName;
    del.mContentName = contentName;
    StartTask();
    return true;
}

bool TaskManager::SetAutosave(AutosaveState state, u32 nSaveReqs, SaveReq** saveReqs, const char* entryName,
                              CardId card)
{
    if (Refuse(TASK_SETAUTOSAVE))
        return false;
    McTask& task = Begin(TASK_SETAUTOSAVE);
    task.mState = state;
    task.mNumSaveReqs = nSaveReqs;
    task.mSaveReqs = saveReqs;
    task.mEntryName = entryName;
    task.mCardId = card;
    StartTask();
    return true;
}

void TaskManager::StartTask()
{
    McTask& task = mTaskList[mCurTask];
    // The boot-up search carries on from the check before it, so the record of messages already
    // shown is kept across that one step.
    if (task.mTask != TASK_FINDENTRIES || mMainTask != TASK_BOOTUPCHECK)
        ClearOldMsgs();
    switch (task.mTask)
    {
    case TASK_BOOTUPCHECK:
        mMemcardImpl->BootupCheck(task.mBootupParams);
        break;
    case TASK_LOAD:
    {
        if (task.mLoadInfos == nullptr || task.mCurEntry >= task.mNumEntries)
        {
            CompleteTask(RESULT_FAILED, STATUS_ENTRY_NOT_FOUND, nullptr);
            break;
        }
        // mCurEntry moves on at the start of a load, so when the load completes it counts the
        // entries begun: with two entries it reads 2 while the second one loads, which tells
        // CompleteTask that this was the last.
        LoadInfo& entry = task.mLoadInfos[task.mCurEntry++];
        if (!entry.mTryLoad)
        {
            // An entry the search did not find is completed at once without touching the card. If
            // the search itself failed, its status is reported instead of a missing entry.
            CompleteTask(RESULT_FAILED,
                         task.mSearchStatus != STATUS_OK ? task.mSearchStatus : STATUS_ENTRY_NOT_FOUND,
                         entry.mEntryName);
            break;
        }
        if (entry.mTitleInfo.mTitleType == TITLE_DEFAULT)
            mMemcardImpl->Load(entry.mEntryName, entry.mHeader, entry.mBody, entry.mContentName,
                               entry.mTypeName);
        else
            mMemcardImpl->LoadAlternate(entry.mEntryName, entry.mHeader, entry.mBody, entry.mContentName,
                                        entry.mTypeName, &entry.mTitleInfo);
        break;
    }
    case TASK_SAVE:
        // The container is the one save format.
        mMemcardImpl->Save(task.mEntryName, task.mHeader, task.mBody, task.mSaveInfo);
        break;
    case TASK_DELETE:
        mMemcardImpl->Delete(task.mEntryName, task.mContentName);
        break;
    case TASK_FINDENTRIES:
        if (task.mFindEntries.mTitleInfo.mTitleType == TITLE_DEFAULT)
            mMemcardImpl->FindEntries(task.mFindEntries.mEntryNamePattern);
        else
            mMemcardImpl->FindEntriesAlternate(task.mFindEntries.mEntryNamePattern,
                                               &task.mFindEntries.mTitleInfo);
        break;
    case TASK_SETAUTOSAVE:
        mMemcardImpl->SetAutosave(task.mState, task.mNumSaveReqs, task.mSaveReqs, task.mEntryName,
                                  task.mCardId);
        break;
    default:
        break;
    }
}

void TaskManager::FoundEntry(const EntryInfo* entry)
{
    if (mMainTask == TASK_BOOTUPCHECK)
    {
        McTask& load = mTaskList[2];
        // A boot-up check without entries has no load step, so there is nothing to mark.
        if (load.mTask != TASK_LOAD || load.mLoadInfos == nullptr || entry == nullptr ||
            entry->mName == nullptr)
            return;
        for (u32 i = 0; i < load.mNumEntries; ++i)
        {
            // The loop goes on after a match, so an entry listed twice is marked in both places.
            if (SameName12(load.mLoadInfos[i].mEntryName, entry->mName))
                load.mLoadInfos[i].mTryLoad = true;
        }
        return;
    }
    mIGame->FoundEntry(entry);
}

void TaskManager::ClearEntries()
{
    // The boot-up search is internal, so the game's own list is not cleared for it.
    if (mMainTask == TASK_FINDENTRIES)
        mIGame->ClearEntries();
}

void TaskManager::Retry(CardStatus status)
{
    // The game hears of the retry first; forgetting the old messages then lets the next attempt
    // show them again.
    mIGame->Retry(status);
    ClearOldMsgs();
}

// True means the step is to run again: mCurTask stays put, so the end of CompleteTask starts the
// same step. False means the step is over and the caller still has to report the result.
bool TaskManager::RetryOrEnd(TaskResult result, CardStatus status)
{
    if (result == RESULT_RETRY)
    {
        Retry(status);
        return true;
    }
    ++mCurTask;
    ClearMainTask();
    return false;
}

// Takes the end of one step. What other points to depends on the step: the check's results, an
// entry name, or an autosave state. Each case first settles mCurTask and the load block, then
// calls the game; the code after the switch decides what runs next.
void TaskManager::CompleteTask(TaskResult result, CardStatus status, void* other)
{
    McTask& task = mTaskList[mCurTask];
    const bool inBootup = mMainTask == TASK_BOOTUPCHECK;
    switch (task.mTask)
    {
    case TASK_BOOTUPCHECK:
        task.mCardStatus = status;
        if (other != nullptr)
            task.mBootupResults = *static_cast<BootupCheckResults*>(other);
        mMemcardImpl->SetActiveCard(REV_FLASHMEMORY_PORT);
        // Together with the increment below, this moves from slot 0 to slot 2 and so passes over
        // the search. Unless the status is good, the loads are dropped as well and the chain ends
        // with BootupCheckDone.
        if (result == RESULT_MENU_SCREEN)
        {
            if (status != STATUS_OK && mTaskList[2].mTask == TASK_LOAD && mTaskList[2].mNumEntries != 0)
            {
                FreeLoads(mTaskList[2]);
                for (McTask& t : mTaskList)
                    t.mTask = TASK_NONE;
            }
            ++mCurTask;
            mIGame->ReturnToMenuScreen(RESULT_MENU_SCREEN, status);
        }
        ++mCurTask;
        break;
    case TASK_FINDENTRIES:
        if (result == RESULT_SUCCESS)
        {
            ++mCurTask;
            if (inBootup)
            {
                McTask& load = mTaskList[2];
                load.mSearchStatus = STATUS_OK;
                load.mLastEntryFound = 0;
                for (u32 i = 0; load.mLoadInfos != nullptr && i < load.mNumEntries; ++i)
                {
                    // This is a position counted from 1, with 0 for none: if the first and third
                    // of three entries were found, it ends as 3.
                    if (load.mLoadInfos[i].mTryLoad)
                        load.mLastEntryFound = i + 1;
                }
            }
            else
            {
                // The request is marked as ended before the callback, so Refuse lets through a new
                // request made from inside it.
                ClearMainTask();
                mIGame->FindEntriesDone(status);
            }
        }
        else if (result == RESULT_RETRY)
        {
            // A retry during boot-up begins again at the check, since the card may no longer be in
            // the state the check saw.
            if (inBootup && mCurTask != 0)
                mCurTask = 0;
            Retry(status);
        }
        else if (mMainTask == TASK_FINDENTRIES)
        {
            ++mCurTask;
            ClearMainTask();
            mIGame->Failed(result, status);
        }
        else if (inBootup)
        {
            // The entries were not looked for: they end with the search's
            // failure, not as missing.
            mTaskList[0].mCardStatus = status;
            mTaskList[2].mSearchStatus = status;
            ++mCurTask;
        }
        break;
    case TASK_LOAD:
    {
        const char* name = static_cast<const char*>(other);
        if (result == RESULT_SUCCESS)
        {
            // While entries remain, mCurTask stays on this step, so the code after the switch
            // starts the next entry.
            if (task.mCurEntry >= task.mNumEntries)
            {
                FreeLoads(task);
                ++mCurTask;
            }
            ClearMainTask();
            mIGame->LoadDone(name);
        }
        else if (result == RESULT_RETRY)
        {
            if (inBootup)
            {
                mCurTask = 0;
                task.mLastEntryFound = 0;
                // The search runs again after the check and sets these marks afresh; old ones
                // could send a load after an entry that is gone.
                for (u32 i = 0; task.mLoadInfos != nullptr && i < task.mNumEntries; ++i)
                    task.mLoadInfos[i].mTryLoad = false;
            }
            task.mCurEntry = 0;
            task.mRestarts = 0; // the player's retry starts the count again
            Retry(status);
        }
        else if (inBootup)
        {
            // With no usable card, or a changed card the player cancelled on, the remaining
            // entries cannot load either, so the whole chain ends.
            if (status == STATUS_NO_CARD || status == STATUS_CARD_REMOVED ||
                status == STATUS_CARD_UNFORMATTED || status == STATUS_WRONG_DEVICE ||
                (result == RESULT_CANCELLED && status == STATUS_CARD_CHANGED))
            {
                FreeLoads(task);
                ++mCurTask;
            }
            else if (status == STATUS_CARD_CHANGED && Vrelmc::StartOver(task.mRestarts))
            {
                // StartTask keeps the message record for a boot-up search, so going back from slot
                // 2 to slot 1 has to clear it here.
                ClearOldMsgs();
                --mCurTask;
                task.mCurEntry = 0;
                task.mLastEntryFound = 0;
                for (u32 i = 0; task.mLoadInfos != nullptr && i < task.mNumEntries; ++i)
                    task.mLoadInfos[i].mTryLoad = false;
            }
            else if (status == STATUS_CARD_CHANGED)
            {
                // The storage kept changing under the chain: it ends as
                // storage that keeps failing, the entries left untried.
                FreeLoads(task);
                ++mCurTask;
                result = RESULT_FAILED;
                status = STATUS_CARD_ERROR;
            }
            else
            {
                // Any other failure costs this entry alone; the chain ends only if it was the
                // last.
                ClearOldMsgs();
                if (task.mCurEntry >= task.mNumEntries)
                {
                    FreeLoads(task);
                    ++mCurTask;
                }
            }
            // BootupCheckDone reports the status in slot 0, so the latest failure stands there
            // even if a later entry loads.
            mTaskList[0].mCardStatus = status;
            mIGame->Failed(result, status);
        }
        else
        {
            FreeLoads(task);
            ++mCurTask;
            ClearMainTask();
            mIGame->Failed(result, status);
        }
        break;
    }
    case TASK_SAVE:
        if (RetryOrEnd(result, status))
            break;
        if (result == RESULT_SUCCESS)
        {
            // This runs after each successful save, but WriteBannerFile stops early once a banner
            // exists. Its answer is ignored, so a failed banner does not turn the save into a
            // failure.
            WriteBanner();
            mIGame->SaveDone(static_cast<const char*>(other));
        }
        else if (result == RESULT_MENU_SCREEN)
            mIGame->ReturnToMenuScreen(result, status);
        else
            mIGame->Failed(result, status);
        break;
    case TASK_DELETE:
        if (RetryOrEnd(result, status))
            break;
        if (result == RESULT_SUCCESS)
            mIGame->DeleteDone(static_cast<const char*>(other));
        else
            mIGame->Failed(result, status);
        break;
    case TASK_SETAUTOSAVE:
        if (RetryOrEnd(result, status))
            break;
        if (result == RESULT_MENU_SCREEN)
            mIGame->ReturnToMenuScreen(result, status);
        else
            mIGame->SetAutosaveDone(
                result, status, other != nullptr ? *static_cast<AutosaveState*>(other) : AUTOSAVE_DISABLE);
        break;
    default:
        break;
    }
    // mCurTask reaches 3 once the last slot is done, so the range test has to come before the list
    // is read.
    if (mCurTask < 3 && mTaskList[mCurTask].mTask != TASK_NONE)
    {
        // A callback above may already have begun a new request; while a library task is active,
        // the step is not started a second time.
        if (!mMemcardImpl->IsLibraryTaskActive())
            StartTask();
    }
    else if (mMainTask == TASK_BOOTUPCHECK)
    {
        // Cleared before the callback, so the game can make its next request from inside
        // BootupCheckDone.
        mMainTask = TASK_NONE;
        mIGame->BootupCheckDone(mTaskList[0].mCardStatus, mTaskList[0].mBootupResults);
    }
    else
    {
        mMainTask = TASK_NONE;
    }
}

// Answers a mask of what to hide for this message and updates the record it judges by. In a
// boot-up check, a file-not-found message after the load warning gives 0x1000 | 0x8000 | 0x2000 =
// 0xB000.
u32 TaskManager::FilterGuidelinesMessage(const Vrelmc::Message& message)
{
    const u32 id = message.info.trc.mMsgId;
    u32 hidden = 0;
    switch (mMainTask)
    {
    case TASK_BOOTUPCHECK:
        hidden = 0x1000;
        if (message.mCardStatus == Vrelmc::STATUS_FILE_NOT_FOUND)
            hidden |= 0x8000;
        if (mWarningMsgShown)
            hidden |= 0x2000;
        else if (id == Vrelmc::LC_LOAD_WARNING)
            mWarningMsgShown = true;
        break;
    case TASK_NONE:
    case TASK_SAVECHECK:
    case TASK_SAVE:
    case TASK_LOAD:
    case TASK_DELETE:
    case TASK_FINDENTRIES:
    case TASK_SETAUTOSAVE:
    case TASK_MONITOR:
        // Only a direct repeat is hidden: another message in between, or ClearOldMsgs, lets the
        // damage message appear again.
        if (id == Vrelmc::LC_DAMAGED_NAND && mLastMessageId == Vrelmc::LC_DAMAGED_NAND)
            hidden = 0x4;
        break;
    default:
        break;
    }
    mLastMessageId = id;
    return hidden;
}

void TaskManager::WriteBanner()
{
    WriteBannerFile(mMemcardImpl->GetGameInfo().mSaveBanner);
}

} // namespace VrelmcIface
