// The save library's tasks: small state machines that the task thread advances
// one step at a time, only the current one. Basic tasks do one driver
// operation; the guideline flows mount, check space, show the messages the
// console's guidelines require, wait for the player and report one result.
//
// The task manager nests tasks: starting one suspends the current one, and
// ending it resumes the latest suspended one. There is one instance of every
// task class (REVInterface holds them); a flow reads a sub-task's result from
// that instance. Everything here runs under the library's one mutex: public
// calls on the game's thread, steps on the task thread. Only the current task
// is also read without the lock (IsBusy), so it is an atomic.
//
// REVMessage composes what a step posts: guideline messages with their options
// packed one id a byte (lowest first) and their texts from the host's callback.
// MessageTimer holds a warning up: milliseconds the game passes in, or at once
// ended by UMSG_EXPIRE_DELAY.
#pragma once

#include <atomic>

#include "platform/os/OSTypes.h"
#include "storage/lib/cmn/VrelmcTypes.h"
#include "storage/lib/rev/REVDriver.h"

namespace Vrelmc
{

// Guideline message ids (the host's text callback gives each its text).
enum GuidelineMessage : u32
{
    LC_BOOTUP_HOMEBLOCK_SINGLE_FILE_TYPE = 10,
    LC_BOOTUP_HOMEINODE_SINGLE_FILE_TYPE = 11,
    LC_SAVE_HOMEBLOCK = 20,
    LC_SAVE_HOMEINODE = 21,
    LC_SAVE_SYSBLOCK = 22,
    LC_SAVE_SYSINODE = 23,
    LC_FILE_EXISTS_OK_TO_PROCEED = 24,
    LC_SAVE_OVERWRITE_CONFIRM = 25,
    LC_SAVE_READY = 26,
    LC_SAVE_WARNING = 27,
    LC_SAVE_ERROR = 28,
    LC_FILE_CORRUPT = 29,
    LC_BLOCK = 32,
    LC_BLOCKS = 33,
    LC_CONFIRM_EXIT_MENU = 34,
    LC_LOAD_ERROR = 35,
    LC_DELETE_WARNING = 37,
    LC_DELETE_FAILED = 38,
    LC_YES = 40,
    LC_NO = 41,
    LC_RETURN_TO_MENU = 42,
    LC_CONTINUE = 43,
    LC_RETRY = 44,
    LC_LOAD_FILE_NOT_FOUND = 46,
    LC_DELETE_FILE = 47,
    LC_DELETE_CONFIRM = 48,
    LC_DAMAGED_NAND = 49,
    LC_CONTINUE_WITHOUT_SAVE = 50,
    LC_CONTINUE_WITHOUT_LOAD = 52,
    LC_CONTINUE_WITHOUT_DELETE = 53,
    LC_LOAD_READY = 61,
    LC_LOAD_WARNING = 62,
};

// The player's blocks a count of flash blocks shows as (8 flash blocks each,
// any part counting as one), and the unit word that goes with it.
inline u32 ShownBlocks(u32 flashBlocks)
{
    return static_cast<u32>((u64{flashBlocks} + 7) / 8);
}
inline u32 BlockWord(u32 shownBlocks)
{
    return shownBlocks == 1 ? LC_BLOCK : LC_BLOCKS;
}

class REVMessage : public Message
{
public:
    // Every field zero: no message, RESULT_SUCCESS, STATUS_OK, no details.
    void Clear();
    void Set(LibMessage msg, TaskResult result, CardStatus status);
    // A guideline message: the text of msgId, then the packed options.
    void LC_msg(u32 msgId, u32 options);
    // The text formatted "ds": %1 space, %2 the text of blockWordId.
    void LC_msg(u32 msgId, u32 options, u32 space, u32 blockWordId);
    // The text formatted "ssds": %1 type, %2 delete-screen name, %3 space,
    // %4 the text of blockWordId.
    void LC_msg(u32 msgId, u32 options, const char16_t* type, const char16_t* deleteScreenName, u32 space,
                u32 blockWordId);
    // The text formatted with count wide texts as %1 ... ("s", "ss", "sss").
    void LC_msgTexts(u32 msgId, u32 options, const char16_t* const* texts, u32 count);
    void _SetMsgOptions(u32 options);
};

struct FindResult
{
    REVMessage msg;
    char fileName[36] = {};
};

class MessageTimer
{
public:
    // Active; ticks to expire = seconds * 1000, or the default delay's.
    void Set(u32 seconds);
    // An inactive timer is expired; an active one once more ticks have passed
    // than it waits for (and it becomes inactive).
    bool IsExpired();
    // The milliseconds the game passes; none count until the game has taken
    // the message whose step set the timer, so a warning stays up its whole
    // delay.
    void AddElapsed(u32 ticks)
    {
        if (mIsActive.load() && !mAwaitingCollection.load())
            mNumTicksElapsed.fetch_add(ticks);
    }
    void Collected() { mAwaitingCollection.store(false); }
    void Stop() { mIsActive.store(false); }

    std::atomic<bool> mIsActive{false};
    std::atomic<bool> mAwaitingCollection{false};
    std::atomic<u32> mNumTicksElapsed{0};
    u32 mNumTicksToExpire = 0;
    u32 mNumSecondsDefaultDelay = 0;
};

// The start-of-game request, copied whole.
struct StartGameInfo
{
    FileInfo fileInfo;
    u32 totalBlocksNeeded = 0; // flash blocks of 16384 bytes
    CardID checkCardID;
    u32 totalFilesNeeded = 0;
};

class TaskManager;

class Task
{
public:
    Task(TaskID id, TaskManager* manager) : mParent(manager), mID(id) {}
    virtual ~Task() = default;
    virtual void Init(bool notify);

    TaskManager* mParent;
    TaskID mID;
    TaskState mState = TS_START;
    TaskState mSubstate = TS_START;
};

class REVTask : public Task
{
public:
    REVTask(TaskID id, TaskManager* manager) : Task(id, manager) { REVTask::Init(false); }
    void Init(bool notify) override;

    CardID mCardID;
    bool mNotifyUser = false;
    TaskResult mTaskResult = RESULT_UNKNOWN;
    CardStatus mCardStatus = STATUS_UNKNOWN;
};

// Base of the flows.
class TaskTrc : public REVTask
{
public:
    TaskTrc(TaskID id, TaskManager* manager) : REVTask(id, manager) { TaskTrc::Clear(); }
    void Init(bool notify) override;
    virtual void Clear();

    OpenFileDescriptor* mFileHandle = nullptr;
    bool mMounted = false;
    bool mFileOpened = false;
    u32 mRestarts = 0; // starts over the flow made by itself (StartOver)

protected:
    // A public flow's start: cleared twice, then REVTask::Init(true).
    void BeginPublic(const CardID& card);
};

// The status a flow reports for a driver's result (damaged, no card, any
// other failure).
CardStatus CardStatusOf(ICardResult result);

// A flow, or the boot-up chain, starts over by itself at most this often on
// storage that could not be read or that changed under it; then it fails as
// storage that keeps failing does.
constexpr u32 kRestarts = 3;

// Counts one more start over in restarts; false once they are used up.
inline bool StartOver(u32& restarts)
{
    if (restarts >= kRestarts)
        return false;
    ++restarts;
    return true;
}

// A bounded copy that always ends the name; names are far shorter (flash
// names hold at most 12 characters).
void CopyTaskName(char (&into)[36], const char* name);

class TaskTrcStartGame final : public TaskTrc
{
public:
    explicit TaskTrcStartGame(TaskManager* m) : TaskTrc(TID_TRC_STARTGAME, m) { Clear(); }
    void Clear() override;
    void Start(const StartGameInfo& info);

    StartGameInfo mInfo;
    CardID mFirstCardChecked;
    CardStatus mSlotStatus = STATUS_UNKNOWN;
};

class TaskTrcCardExists final : public TaskTrc
{
public:
    explicit TaskTrcCardExists(TaskManager* m) : TaskTrc(TID_TRC_CARDEXISTS, m) {}
    void Start(const CardID& card);
};

class TaskTrcGetCardInfo final : public TaskTrc
{
public:
    explicit TaskTrcGetCardInfo(TaskManager* m) : TaskTrc(TID_TRC_GETCARDINFO, m) { Clear(); }
    void Clear() override;
    void Start(const CardID& card);

    Message::DetailInfo::CardInfo mCardInfo;
};

// A flow over one file description (the load and the delete).
class TaskTrcFile : public TaskTrc
{
public:
    TaskTrcFile(TaskID id, TaskManager* m) : TaskTrc(id, m) { TaskTrcFile::Clear(); }
    void Clear() override;
    void Start(const CardID& card, const FileInfo& info);

    FileInfo mFileInfo;
    bool mFileFound = false;
};

class TaskTrcLoadFile final : public TaskTrcFile
{
public:
    explicit TaskTrcLoadFile(TaskManager* m) : TaskTrcFile(TID_TRC_LOADFILE, m) {}
};

class TaskTrcSaveFile final : public TaskTrc
{
public:
    explicit TaskTrcSaveFile(TaskManager* m) : TaskTrc(TID_TRC_SAVEFILE, m) { Clear(); }
    void Clear() override;
    // Id 6 for SAVETASK_SAVE, else 5 (the save check).
    void Start(const CardID& card, const FileInfo& info, SaveTaskType type, u32 blocksNeeded,
               u32 filesNeeded);

    FileInfo mFileInfo;
    OpenFileDescriptor* mFileHandle = nullptr; // its own, beside the base's
    bool mFileFound = false;
    char* mFileName = nullptr;
    const char16_t* mDeleteScreen = nullptr;
    u32 mBlocksNeeded = 0;
    u32 mFilesNeeded = 0;
};

class TaskTrcDeleteFile final : public TaskTrcFile
{
public:
    explicit TaskTrcDeleteFile(TaskManager* m) : TaskTrcFile(TID_TRC_DELETEFILE, m) {}
};

class TaskTrcListFiles final : public TaskTrc
{
public:
    explicit TaskTrcListFiles(TaskManager* m) : TaskTrc(TID_TRC_LISTFILES, m) { Clear(); }
    void Clear() override;
    void Start(const CardID& card, const FileInfo& info);

    FileInfo mFileInfo;
    u32 mNumFilesFound = 0;
    bool mListingStarted = false;
};

class TaskTrcMount final : public TaskTrc
{
public:
    explicit TaskTrcMount(TaskManager* m) : TaskTrc(TID_TRC_MOUNT, m) {}
    void Start(const CardID& card, TaskID trcTaskId, bool notify);

    TaskID mTrcTaskID = TID_NONE;
};

class TaskTrcFormat final : public TaskTrc
{
public:
    explicit TaskTrcFormat(TaskManager* m) : TaskTrc(TID_TRC_FORMAT, m) {}
    void Start(const CardID& card, TaskID trcTaskId, bool notify);

    TaskID mTrcTaskID = TID_NONE;
};

class TaskTrcCheckSpace final : public TaskTrc
{
public:
    explicit TaskTrcCheckSpace(TaskManager* m) : TaskTrc(TID_CHECK_SPACE, m) {}
    void Start(const CardID& card, const FileInfo* info, TaskID trcTaskId, bool notify);
    void Start(const CardID& card, const FileInfo* info, u32 blocksNeeded, u32 filesNeeded, TaskID trcTaskId,
               bool notify);

    FileInfo mFileInfo; // its name is the scan pattern
    TaskID mTaskID = TID_NONE;
    FindResult* mFindResult = nullptr;
    u32 mSectorSize = 0;
    u32 mBlocksFree = 0;
    u32 mFilesFree = 0;
    u32 mBlocksUsed = 0;
    u32 mFilesUsed = 0;
    u32 mBlocksNeeded = 0; // the need, and at the end the shortfall
    u32 mFilesNeeded = 0;
    bool mFileExists = false;
};

class TaskShowCardStatusMsg final : public TaskTrc
{
public:
    explicit TaskShowCardStatusMsg(TaskManager* m) : TaskTrc(TID_SHOW_CARD_STATUS_MSG, m) {}
    // Starts holding the given result and status.
    void Start(const CardID& card, TaskResult result, CardStatus status, TaskID trcTaskId, bool notify);

    TaskID mTrcTaskID = TID_NONE;
};

class TaskCardExists final : public REVTask
{
public:
    explicit TaskCardExists(TaskManager* m) : REVTask(TID_CARD_EXISTS, m) {}
    void Start(const CardID& card, bool notify);

    bool mCardFound = false;
};

class TaskGetCardInfo final : public REVTask
{
public:
    explicit TaskGetCardInfo(TaskManager* m) : REVTask(TID_GET_CARD_INFO, m) {}
    void Start(const CardID& card, bool notify);
};

class TaskMount final : public REVTask
{
public:
    explicit TaskMount(TaskManager* m) : REVTask(TID_MOUNT, m) {}
    void Start(const CardID& card, bool notify);
};

class TaskUnmount final : public REVTask
{
public:
    explicit TaskUnmount(TaskManager* m) : REVTask(TID_UNMOUNT, m) {}
    void Start(const CardID& card, bool notify);
};

class TaskOpen final : public REVTask
{
public:
    explicit TaskOpen(TaskManager* m) : REVTask(TID_OPEN, m) {}
    // The description is borrowed: it must stay valid until the task ends.
    void Start(const CardID& card, const FileInfo& info, FileOpenMode mode, bool notify);

    const FileInfo* mFileInfo = nullptr;
    FileOpenMode mMode = FOM_UNKNOWN;
};

class TaskClose final : public REVTask
{
public:
    explicit TaskClose(TaskManager* m) : REVTask(TID_CLOSE, m) {}
    void Start(OpenFileDescriptor* handle, bool notify);

    OpenFileDescriptor* mFileHandle = nullptr;
};

class TaskDelete final : public REVTask
{
public:
    explicit TaskDelete(TaskManager* m) : REVTask(TID_DELETE, m) {}
    void Start(const CardID& card, const char* name, bool notify);

    char mFileName[36] = {};
};

class TaskSeek final : public REVTask
{
public:
    explicit TaskSeek(TaskManager* m) : REVTask(TID_SEEK, m) {}
    void Start(OpenFileDescriptor* handle, int offset, SeekFrom from, bool notify);

    OpenFileDescriptor* mFileHandle = nullptr;
    int mOffset = 0;
    SeekFrom mSeekFrom = SF_SET;
};

class TaskRead final : public REVTask
{
public:
    explicit TaskRead(TaskManager* m) : REVTask(TID_READ, m) {}
    void Start(OpenFileDescriptor* handle, void* buffer, int size, bool notify);

    OpenFileDescriptor* mFileHandle = nullptr;
    void* mBuffer = nullptr;
    int mBufferSize = 0;
    int mBytesRead = 0;
};

class TaskWrite final : public REVTask
{
public:
    explicit TaskWrite(TaskManager* m) : REVTask(TID_WRITE, m) {}
    void Start(OpenFileDescriptor* handle, void* buffer, int size, bool notify);

    OpenFileDescriptor* mFileHandle = nullptr;
    void* mBuffer = nullptr;
    int mBufferSize = 0;
    int mBytesWritten = 0;
};

class TaskFlush final : public REVTask
{
public:
    explicit TaskFlush(TaskManager* m) : REVTask(TID_FLUSH, m) {}
    void Start(OpenFileDescriptor* handle, bool notify);

    OpenFileDescriptor* mFileHandle = nullptr;
};

class TaskSetAttribute final : public REVTask
{
public:
    explicit TaskSetAttribute(TaskManager* m) : REVTask(TID_SET_ATTRIBUTES, m) {}
    void Start(const CardID& card, const char* name, FileAttribute attribute, bool notify);

    char mFileName[36] = {};
    FileAttribute mAttribute = FA_NONE;
};

class TaskFind final : public REVTask
{
public:
    explicit TaskFind(TaskManager* m) : REVTask(TID_FIND, m) {}
    void Start(const CardID& card, const char* pattern, bool notify);

    char mFileName[36] = {}; // a pattern
    int mNumFilesFound = 0;
};

// Whether the game starts the flow directly (ids 1 to 7 and 10).
bool IsPublicTrcTask(TaskID id);

class TaskStack
{
public:
    static constexpr int kDepth = 16;
    void Push(Task* task);
    Task* Pop();

    Task* mBuf[kDepth] = {};
    int mNumTasks = 0;
};

class TaskManager
{
public:
    virtual ~TaskManager() = default;
    // The current task is suspended under the new one.
    virtual void StartTask(Task* task);
    // The latest suspended task becomes current again (none: idle).
    virtual void EndTask(Task* task);
    virtual void UpdateCurrentTask() {}
    // Ends every task.
    void ClearTask();
    Task* CurrentTask() const { return mCurrentTask.load(); }

    std::atomic<Task*> mCurrentTask{nullptr};
    TaskStack mTaskStack;
    int mPublicTrcFunctionRefcount = 0;
};

} // namespace Vrelmc
