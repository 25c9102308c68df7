// The working half of the game-facing save interface. The task manager starts
// each step of a request through one of the request calls here, which call one
// public operation of the library core; every frame's Update collects the
// core's next message and acts on it for the request in progress: it writes
// and reads the save container through the core's file calls, shows guideline
// messages through the game (or answers the classes the game hides), turns the
// core's results and statuses into the game's and reports the end of each step
// to the task manager.
//
// A save file is untrusted: the sizes its header declares are read into the
// game's buffers only when they are within the save description the boot-up
// check was given (and the game's own answer in LoadReady); a file declaring
// more is answered as damaged with nothing read into the buffers.
//
// Everything runs on the game's thread, inside Update and the request calls;
// the core locks itself.
#pragma once

#include "storage/lib/cmn/FileHeader.h"
#include "storage/lib/cmn/VrelmcIface.h"
#include "storage/lib/rev/REVInterface.h"

namespace VrelmcIface
{

class TaskManager;

enum MemcardSubtask : int
{
    SUBTASK_NONE = 0,
    SUBTASK_WRITE_FILE_HEADER,
    SUBTASK_WRITE_USER_HEADER,
    SUBTASK_WRITE_USER_BODY,
    SUBTASK_READ_FILE_HEADER,
    SUBTASK_READ_USER_HEADER,
    SUBTASK_READ_USER_BODY,
};

inline constexpr u32 kEntryNameSlots = 16;
inline constexpr u32 kEntryNameLength = 12;

class MemcardInterfaceImpl
{
public:
    // Null when the allocator has no room for the object, its task manager or
    // the library core.
    static MemcardInterfaceImpl* Create(Vrelmc::SystemInterface* system, IGameInterface* game,
                                        GameInfo* info);
    static void Destroy(MemcardInterfaceImpl* impl);

    void SetActiveCard(CardId card);

    // The request calls of the task manager's steps.
    void BootupCheck(const BootupCheckParams* params);
    void SaveCheck(const char* entryName, u32 nSaveReqs, SaveReq** saveReqs);
    void Save(const char* entryName, char* header, char* body, const SaveInfo* saveInfo);
    void Load(const char* entryName, char* header, char* body, const char16_t* contentName,
              const char16_t* typeName);
    void LoadAlternate(const char* entryName, char* header, char* body, const char16_t* contentName,
                       const char16_t* typeName, const TitleInfo* titleInfo);
    void Delete(const char* entryName, const char16_t* contentName);
    void FindEntries(const char* pattern);
    void FindEntriesAlternate(const char* pattern, const TitleInfo* titleInfo);
    void SetAutosave(AutosaveState state, u32 nSaveReqs, SaveReq** saveReqs, const char* entryName,
                     CardId card);
    // A load of that entry is coming (a boot-up check's autoload entries, a
    // load request): storage may start reading its file now. Answers nothing.
    void ExpectEntry(const char* entryName);

    // The game's side.
    void MessageDone(MessageChoices choice);
    void SetMessage(MessageState state, u32 mask);
    MemcardTask Update(u32 elapsedTime);

    // The flash blocks of one save of that type.
    u32 CalcSaveSize(const SaveInfo* saveInfo, DataFormat format);

    // The game reads these.
    bool IsResettable() const { return mIsResettable; }
    bool IsLibraryTaskActive() const { return mActiveTask != TASK_NONE; }
    TaskManager* GetTaskManager() const { return mTaskManager; }
    const GameInfo& GetGameInfo() const { return mGameInfo; }
    Vrelmc::Interface* Core() const { return mIMemcard; }

    // Members in the order the interface keeps them.
    GameInfo mGameInfo;
    Vrelmc::SystemInterface mISystem;
    IGameInterface* mIGame = nullptr;
    Vrelmc::Interface* mIMemcard = nullptr;
    TaskManager* mTaskManager = nullptr;
    Vrelmc::CardID mActiveCard;
    Vrelmc::CardID mAutosaveCard;
    bool mAutosaveEnabled = false;
    MemcardTask mActiveTask = TASK_NONE;
    MemcardSubtask mActiveSubtask = SUBTASK_NONE;
    MessageChoices mUserChoice = CHOICE_NONE;
    bool mMessageShowing = false;
    u32 mHiddenMessages = 0;
    u32 mForceMessages = 0;
    bool mIsResettable = true;
    CardInfo mCardInfo;
    Vrelmc::StartGameInfo mStartGameInfo;
    char mEntryName[kEntryNameSlots][kEntryNameLength + 1] = {};
    u32 mFileSize = 0; // the loaded file's length on flash, as its open measured it
    // The end of a load's search that could not read the listing (LMSG_NONE:
    // the search answered).
    Vrelmc::Message mSearchFailure;
    EntryInfo mEntryInfo;
    u32 mBlockSize = 0;
    Vrelmc::FileInfo mFileInfo;
    Vrelmc::OpenFileDescriptor* mFilehandle = nullptr;
    FileHeader mFileHeader;
    char* mUserHeader = nullptr;
    char* mUserBody = nullptr;
    bool mEntryFound = false;
    DataFormat mDataFormat = FORMAT_LAYER2;
    Vrelmc::TaskStatus mTaskStatus = Vrelmc::TASK_CONTINUE;
    u32 mBlocksNeeded = 0;
    u32 mFilesNeeded = 0;

    // The largest user header and body of the boot-up check's save types: a
    // file declaring more is not read into the game's buffers. Without a
    // boot-up check no size is known and nothing is read into the buffers.
    u32 mMaxHeaderSize = 0;
    u32 mMaxBodySize = 0;
    bool mSizesKnown = false;

private:
    MemcardInterfaceImpl(Vrelmc::SystemInterface* system, IGameInterface* game, GameInfo* info);
    ~MemcardInterfaceImpl();

    void SetEntryName(const char* name);
    void FillFileInfo(const SaveInfo* saveInfo);
    // Sums the blocks and files the save types need (and the largest parts
    // they declare); the first type's description.
    const SaveInfo* SumSaveNeeds(u32 count, SaveReq** reqs);
    void EndStep(const Vrelmc::Message& message, void* other);
    void EndStep(const Vrelmc::Message& message, void* other, CardStatus status);
    void DisableAutosave();
    void ClearShownMessage();
    void ProcessGuidelinesMessage(const Vrelmc::Message& message);
    void ShowGuidelinesMessage(const Vrelmc::Message& message);
    void FinishTransfer(Vrelmc::UserMessage complete);
    void WriteUserHeaderOrOn();
    void WriteUserBodyOrFinish();
    void ReadAfterFileHeader();

    void ProcessBootupCheck(const Vrelmc::Message& message);
    void ProcessSave(const Vrelmc::Message& message);
    void ProcessLoad(const Vrelmc::Message& message);
    void ProcessDelete(const Vrelmc::Message& message);
    void ProcessFindEntries(const Vrelmc::Message& message);
    void ProcessSetAutosave(const Vrelmc::Message& message);

    u8 mRawFileHeader[kFileHeaderSize] = {};
    BootupCheckResults mBootupResults;
    AutosaveState mAutosaveState = AUTOSAVE_DISABLE;
};

} // namespace VrelmcIface
