// The game-facing interface's task manager: each request of the game becomes a
// chain of up to three steps (only the boot-up check uses more than one: check
// the storage, search every file for the autoload entries, load each one
// found). It starts each step through the implementation, hears the end of each
// (CompleteTask), tells the game through its callbacks, repeats a step the
// library asks to retry and starts the next. After a save that succeeds it
// writes the title's banner file when there is none.
//
// One request at a time: a request made while another runs is refused (the
// call answers false, a "flash" trace line names both) and nothing of the
// running one changes.
#pragma once

#include "storage/lib/cmn/VrelmcIface.h"
#include "storage/lib/rev/REVTask.h"

namespace VrelmcIface
{

class MemcardInterfaceImpl;

inline constexpr const char* ALL_ENTRIES = "*";
inline constexpr u32 kLoadNameLength = 64;

struct LoadInfo
{
    char mEntryName[kLoadNameLength + 1] = {};
    const char16_t* mContentName = nullptr;
    const char16_t* mTypeName = nullptr;
    char* mHeader = nullptr;
    char* mBody = nullptr;
    TitleInfo mTitleInfo;
    bool mTryLoad = false;

    void Init(const char* name, const char16_t* content, const char16_t* type, char* header, char* body,
              const TitleInfo* titleInfo);
};

struct FindEntriesInfo
{
    char mEntryNamePattern[kLoadNameLength + 1] = {};
    TitleInfo mTitleInfo;

    void Init(const char* pattern, const TitleInfo* titleInfo);
};

// One step; the fields its kind uses.
struct McTask
{
    MemcardTask mTask = TASK_NONE;
    FindEntriesInfo mFindEntries;
    // Boot-up check.
    const BootupCheckParams* mBootupParams = nullptr;
    CardStatus mCardStatus = STATUS_UNKNOWN;
    BootupCheckResults mBootupResults;
    // Load.
    u32 mNumEntries = 0;
    u32 mCurEntry = 0;
    u32 mLastEntryFound = 0;
    LoadInfo* mLoadInfos = nullptr;
    // Inside a boot-up check: the search's failure (STATUS_OK when it
    // answered), which every entry it could not look for ends with.
    CardStatus mSearchStatus = STATUS_OK;
    // Inside a boot-up check: the steps back to the search after a load that
    // found the storage changed (Vrelmc::StartOver).
    u32 mRestarts = 0;
    // Save, delete, set autosave.
    const char* mEntryName = nullptr;
    char* mHeader = nullptr;
    char* mBody = nullptr;
    const SaveInfo* mSaveInfo = nullptr;
    const char16_t* mContentName = nullptr;
    AutosaveState mState = AUTOSAVE_DISABLE;
    u32 mNumSaveReqs = 0;
    SaveReq** mSaveReqs = nullptr;
    CardId mCardId = CARD_UNKNOWN;
};

class TaskManager
{
public:
    TaskManager(MemcardInterfaceImpl* impl, IGameInterface* game) : mMemcardImpl(impl), mIGame(game) {}
    ~TaskManager() { ClearTaskList(); }

    // Each answers false, starting nothing, while another request runs (or a
    // load's array finds no room).
    bool BootupCheck(const BootupCheckParams* params, u32 nEntries, const AutoloadEntry* entries);
    bool Load(const char* entryName, char* header, char* body, const char16_t* contentName,
              const char16_t* typeName, const TitleInfo* titleInfo);
    bool FindEntries(const char* pattern, const TitleInfo* titleInfo);
    bool Save(const char* entryName, char* header, char* body, const SaveInfo* saveInfo);
    bool Delete(u32 nEntries, const char* entryName, const char16_t* contentName);
    bool SetAutosave(AutosaveState state, u32 nSaveReqs, SaveReq** saveReqs, const char* entryName,
                     CardId card);

    void FoundEntry(const EntryInfo* entry);
    void ClearEntries();
    void CompleteTask(TaskResult result, CardStatus status, void* other);
    // The message classes hidden for this one guideline message.
    u32 FilterGuidelinesMessage(const Vrelmc::Message& message);

    bool IsIdle() const { return mMainTask == TASK_NONE; }
    MemcardTask MainTask() const { return mMainTask; }

    MemcardInterfaceImpl* mMemcardImpl;
    IGameInterface* mIGame;
    McTask mTaskList[3];
    u32 mCurTask = 0;
    MemcardTask mMainTask = TASK_NONE;
    bool mCheckingMsgShown = false;
    bool mWarningMsgShown = false;
    u32 mLastMessageId = 0;

private:
    bool Refuse(MemcardTask request);
    // A new chain: the list cleared, step 0 of the request's kind.
    McTask& Begin(MemcardTask request);
    void ClearTaskList();
    void ClearOldMsgs();
    void ClearMainTask();
    void FreeLoads(McTask& task);
    void StartTask();
    void Retry(CardStatus status);
    // A step that ends in a retry runs again (true); any other end advances
    // and ends the request (false).
    bool RetryOrEnd(TaskResult result, CardStatus status);
    void WriteBanner();
};

} // namespace VrelmcIface
