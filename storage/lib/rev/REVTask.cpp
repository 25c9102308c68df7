/*
 * Prepares tasks to run, tracks which one is current, and composes the messages and times the
 * delays they use. Each Start resets its task, stores the arguments and calls StartTask last,
 * because that makes the task current at once. Public flows reset through BeginPublic, which also
 * clears what the flow holds; sub-flows and basic tasks use REVTask::Init alone. StartTask and
 * EndTask share the current task, the stack and the count of public flows, so they have to be
 * paired.
 */
#include "storage/lib/rev/REVTask.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>

#include "storage/lib/rev/VrelmcLocale.h"

namespace Vrelmc
{

void REVMessage::Clear()
{
    // Every field's zero is all zero bytes: the enums' zero is checked below;
    // the detail records' defaults, which hold pointers and so cannot be read
    // as bytes at compile time, by a test of the cleared message. Only the
    // stretches of 64 bytes that hold something are written: on the posted
    // message (which starts a cache line) a line the game's thread copied and
    // no message since has used stays in that thread's cache for its next copy.
    static_assert(std::is_trivially_copyable_v<Message> && LMSG_NONE == 0 && RESULT_SUCCESS == 0 &&
                  STATUS_OK == 0);
    // REVMessage adds no fields of its own, so clearing the bytes of its Message base clears all
    // of it.
    unsigned char* const bytes = reinterpret_cast<unsigned char*>(static_cast<Message*>(this));
    for (std::size_t at = 0; at < sizeof(Message); at += 64)
    {
        // The last stretch may be shorter: a message of 100 bytes would be handled as 64 and then
        // 36.
        const std::size_t n = std::min<std::size_t>(64, sizeof(Message) - at);
        bool used = false;
        for (std::size_t i = 0; i < n && !used; i += 8)
        {
            // Starts at zero because the last copy may fill fewer than 8 bytes; the rest must not
            // make the stretch look used.
            u64 word = 0;
            std::memcpy(&word, bytes + at + i, std::min<std::size_t>(8, n - i));
            used = word != 0;
        }
        if (used)
        {
            std::memset(bytes + at, 0, n);
        }
    }
}

void REVMessage::Set(LibMessage msg, TaskResult result, CardStatus status)
{
    // Clearing first drops the details and options of the previous message, so a caller adds its
    // own details after Set.
    Clear();
    mMsg = msg;
    mTaskResult = result;
    mCardStatus = status;
}

void REVMessage::_SetMsgOptions(u32 options)
{
    info.trc.mNumOptions = 0;
    // Stops at four options or once no set bits remain. 0x322C gives 44, then 50, and ends. A zero
    // byte below a non-zero one would still be taken as an option with id 0.
    for (u32 packed = options; packed != 0 && info.trc.mNumOptions < 4; packed >>= 8)
    {
        const u32 id = packed & 0xFF;
        TrcOption& option = info.trc.mOptions[info.trc.mNumOptions++];
        option.mMsgId = id;
        option.mMsg = Locale::GetString(static_cast<int>(id), nullptr);
    }
}

void REVMessage::LC_msg(u32 msgId, u32 options)
{
    Clear();
    mMsg = LMSG_TRC;
    info.trc.mMsgId = msgId;
    info.trc.mMsg = Locale::GetString(static_cast<int>(msgId), nullptr);
    _SetMsgOptions(options);
}

void REVMessage::LC_msg(u32 msgId, u32 options, u32 space, u32 blockWordId)
{
    Clear();
    mMsg = LMSG_TRC;
    info.trc.mMsgId = msgId;
    // The unit word is itself a guideline text, looked up first and then inserted into the
    // sentence.
    const char16_t* word = Locale::GetString(static_cast<int>(blockWordId), nullptr);
    info.trc.mMsg = Locale::GetString(static_cast<int>(msgId), "ds", static_cast<int>(space), word);
    _SetMsgOptions(options);
}

void REVMessage::LC_msg(u32 msgId, u32 options, const char16_t* type, const char16_t* deleteScreenName,
                        u32 space, u32 blockWordId)
{
    Clear();
    mMsg = LMSG_TRC;
    info.trc.mMsgId = msgId;
    const char16_t* word = Locale::GetString(static_cast<int>(blockWordId), nullptr);
    // The letters must match the arguments in number, order and type: two texts, a number passed
    // as int, then a text.
    info.trc.mMsg = Locale::GetString(static_cast<int>(msgId), "ssds", type, deleteScreenName,
                                      static_cast<int>(space), word);
    _SetMsgOptions(options);
}

void REVMessage::LC_msgTexts(u32 msgId, u32 options, const char16_t* const* texts, u32 count)
{
    Clear();
    mMsg = LMSG_TRC;
    info.trc.mMsgId = msgId;
    Locale::Argument arguments[3];
    const char* kinds[] = {"", "s", "ss", "sss"};
    // There is room for three arguments, and kinds is indexed by count, so it has to stay within 0
    // to 3; further texts are dropped.
    count = count > 3 ? 3 : count;
    for (u32 i = 0; i < count; ++i)
    {
        arguments[i].text = texts[i];
    }
    info.trc.mMsg = Locale::GetStringArgs(static_cast<int>(msgId), kinds[count], arguments, count);
    _SetMsgOptions(options);
}

void MessageTimer::Set(u32 seconds)
{
    mNumTicksElapsed.store(0);
    // Zero seconds selects the default delay. A delay of 3 seconds becomes 3000 ticks.
    mNumTicksToExpire = (seconds != 0 ? seconds : mNumSecondsDefaultDelay) * 1000;
    mAwaitingCollection.store(true);
    // Activated last: an idle timer then never appears active to AddElapsed before its count is
    // reset and its wait for collection is set.
    mIsActive.store(true);
}

bool MessageTimer::IsExpired()
{
    if (!mIsActive.load())
    {
        return true;
    }
    // The comparison is strict: a delay of 3000 ticks is still running at 3000 and expires at
    // 3001. Until Collected is called the count does not move, so the timer cannot expire by
    // elapsed time.
    if (mNumTicksElapsed.load() > mNumTicksToExpire)
    {
        mIsActive.store(false);
        return true;
    }
    return false;
}

void Task::Init(bool)
{
    mState = TS_START;
    mSubstate = TS_START;
}

// Leaves mSubstate alone; StartTask resets it together with mState when the task starts.
void REVTask::Init(bool notify)
{
    mNotifyUser = notify;
    mState = TS_START;
    mTaskResult = RESULT_UNKNOWN;
    mCardStatus = STATUS_UNKNOWN;
}

void TaskTrc::Init(bool notify)
{
    // Clear is virtual, so this runs the flow's own version and empties its request as well.
    Clear();
    REVTask::Init(notify);
}

// Forgets the handle and the mount flag without closing or unmounting anything, so a flow has to
// release both before it is cleared.
void TaskTrc::Clear()
{
    mFileHandle = nullptr;
    mMounted = false;
    mFileOpened = false;
    mRestarts = 0;
}

// The virtual Clear empties the flow's stored request. Callers therefore store their arguments
// after this call, and must not pass a reference to the flow's own stored copy, which would be
// empty by then.
void TaskTrc::BeginPublic(const CardID& card)
{
    Clear();
    Clear();
    REVTask::Init(true);
    mCardID = card;
}

CardStatus CardStatusOf(ICardResult result)
{
    switch (result)
    {
    case CR_SUCCESS:
        return STATUS_OK;
    case CR_DAMAGED:
        return STATUS_CARD_DAMAGED;
    case CR_NOCARD:
        return STATUS_NO_CARD;
    default:
        return STATUS_FAILED;
    }
}

void CopyTaskName(char (&into)[36], const char* name)
{
    // Zeroing all 36 bytes and copying at most 35 guarantees the ending zero, which strncpy does
    // not write for a name that fills its limit. A null name becomes an empty one.
    std::memset(into, 0, sizeof into);
    if (name == nullptr)
    {
        return;
    }
    // With assertions compiled out, a longer name is cut to its first 35 characters.
    assert(strnlen(name, sizeof into) < sizeof into && "a task name of 36 bytes or more");
    std::strncpy(into, name, sizeof into - 1);
}

void TaskTrcStartGame::Clear()
{
    TaskTrc::Clear();
    mInfo = StartGameInfo{};
    mSlotStatus = STATUS_UNKNOWN;
}

void TaskTrcStartGame::Start(const StartGameInfo& info)
{
    BeginPublic(info.checkCardID);
    mInfo = info;
    // Reset to unknown so that the status of an earlier run does not carry over.
    mSlotStatus = STATUS_UNKNOWN;
    mParent->StartTask(this);
}

void TaskTrcCardExists::Start(const CardID& card)
{
    BeginPublic(card);
    mParent->StartTask(this);
}

void TaskTrcGetCardInfo::Clear()
{
    TaskTrc::Clear();
    mCardInfo = Message::DetailInfo::CardInfo{};
}

void TaskTrcGetCardInfo::Start(const CardID& card)
{
    BeginPublic(card);
    mCardInfo = Message::DetailInfo::CardInfo{};
    mParent->StartTask(this);
}

void TaskTrcFile::Clear()
{
    TaskTrc::Clear();
    mFileInfo = FileInfo{};
    mFileFound = false;
}

void TaskTrcFile::Start(const CardID& card, const FileInfo& info)
{
    BeginPublic(card);
    // Copies the description, but the name in it is a pointer, so the caller's text has to stay
    // valid while the flow runs.
    mFileInfo = info;
    mFileFound = false;
    mParent->StartTask(this);
}

void TaskTrcSaveFile::Clear()
{
    TaskTrc::Clear();
    mFileInfo = FileInfo{};
    // This is the member declared in this class; the call above clears the base's handle of the
    // same name.
    mFileHandle = nullptr;
    mFileFound = false;
    mFileName = nullptr;
    mDeleteScreen = nullptr;
    mBlocksNeeded = 0;
    mFilesNeeded = 0;
}

void TaskTrcSaveFile::Start(const CardID& card, const FileInfo& info, SaveTaskType type, u32 blocksNeeded,
                            u32 filesNeeded)
{
    BeginPublic(card);
    // One instance serves both the save and the save check, so the id is chosen at each start. It
    // must be set before StartTask, which reads it for the public count, and stay unchanged until
    // EndTask reads it again.
    mID = type == SAVETASK_SAVE ? TID_TRC_SAVEFILE : TID_TRC_SAVECHECK;
    mFileInfo = info;
    mFileName = info.fileName;
    mDeleteScreen = info.deleteScreen;
    mBlocksNeeded = blocksNeeded;
    mFilesNeeded = filesNeeded;
    mFileFound = false;
    mParent->StartTask(this);
}

void TaskTrcListFiles::Clear()
{
    TaskTrc::Clear();
    mFileInfo = FileInfo{};
}

void TaskTrcListFiles::Start(const CardID& card, const FileInfo& info)
{
    BeginPublic(card);
    mFileInfo = info;
    // Clear does not touch these two, so a new listing has to reset them here.
    mNumFilesFound = 0;
    mListingStarted = false;
    mParent->StartTask(this);
}

void TaskTrcMount::Start(const CardID& card, TaskID trcTaskId, bool notify)
{
    // Resets only the common task fields; unlike BeginPublic it does not call Clear, so the
    // handle, mount flag and restart count keep their values.
    REVTask::Init(notify);
    mCardID = card;
    mTrcTaskID = trcTaskId;
    mParent->StartTask(this);
}

void TaskTrcFormat::Start(const CardID& card, TaskID trcTaskId, bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    mTrcTaskID = trcTaskId;
    mParent->StartTask(this);
}

void TaskTrcCheckSpace::Start(const CardID& card, const FileInfo* info, TaskID trcTaskId, bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    // The description is optional: a null info leaves a default one in place of the last check's.
    mFileInfo = info != nullptr ? *info : FileInfo{};
    mTaskID = trcTaskId;
    mFileExists = false;
    mFindResult = nullptr;
    // The needs start at zero here; the first step of the check fills them in for the start of the
    // game and for a save.
    mBlocksFree = mFilesFree = mBlocksUsed = mFilesUsed = mBlocksNeeded = mFilesNeeded = 0;
    mSectorSize = 0;
    mParent->StartTask(this);
}

void TaskTrcCheckSpace::Start(const CardID& card, const FileInfo* info, u32 blocksNeeded, u32 filesNeeded,
                              TaskID trcTaskId, bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    mFileInfo = info != nullptr ? *info : FileInfo{};
    mTaskID = trcTaskId;
    mFileExists = false;
    mFindResult = nullptr;
    mBlocksFree = mFilesFree = mBlocksUsed = mFilesUsed = 0;
    mSectorSize = 0;
    // These stand only for other ids: with TID_TRC_STARTGAME or TID_TRC_SAVEFILE the check's first
    // step overwrites them.
    mBlocksNeeded = blocksNeeded;
    mFilesNeeded = filesNeeded;
    mParent->StartTask(this);
}

void TaskShowCardStatusMsg::Start(const CardID& card, TaskResult result, CardStatus status, TaskID trcTaskId,
                                  bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    // Must follow Init, which sets both to unknown. The first step of the message task acts on
    // these values.
    mTaskResult = result;
    mCardStatus = status;
    mTrcTaskID = trcTaskId;
    mParent->StartTask(this);
}

void TaskCardExists::Start(const CardID& card, bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    mCardFound = false;
    mParent->StartTask(this);
}

void TaskGetCardInfo::Start(const CardID& card, bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    mParent->StartTask(this);
}

void TaskMount::Start(const CardID& card, bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    mParent->StartTask(this);
}

void TaskUnmount::Start(const CardID& card, bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    mParent->StartTask(this);
}

void TaskOpen::Start(const CardID& card, const FileInfo& info, FileOpenMode mode, bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    mFileInfo = &info;
    mMode = mode;
    mParent->StartTask(this);
}

void TaskClose::Start(OpenFileDescriptor* handle, bool notify)
{
    REVTask::Init(notify);
    mFileHandle = handle;
    mParent->StartTask(this);
}

void TaskDelete::Start(const CardID& card, const char* name, bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    // The name is copied into the task, so the caller's string is needed only during this call,
    // unlike the description borrowed by TaskOpen.
    CopyTaskName(mFileName, name);
    mParent->StartTask(this);
}

void TaskSeek::Start(OpenFileDescriptor* handle, int offset, SeekFrom from, bool notify)
{
    REVTask::Init(notify);
    mFileHandle = handle;
    mOffset = offset;
    mSeekFrom = from;
    mParent->StartTask(this);
}

void TaskRead::Start(OpenFileDescriptor* handle, void* buffer, int size, bool notify)
{
    REVTask::Init(notify);
    mFileHandle = handle;
    // Only the pointer is kept, so the buffer has to stay valid until the task ends; the same goes
    // for TaskWrite.
    mBuffer = buffer;
    mBufferSize = size;
    mBytesRead = 0;
    mParent->StartTask(this);
}

void TaskWrite::Start(OpenFileDescriptor* handle, void* buffer, int size, bool notify)
{
    REVTask::Init(notify);
    mFileHandle = handle;
    mBuffer = buffer;
    mBufferSize = size;
    mBytesWritten = 0;
    mParent->StartTask(this);
}

void TaskFlush::Start(OpenFileDescriptor* handle, bool notify)
{
    REVTask::Init(notify);
    mFileHandle = handle;
    mParent->StartTask(this);
}

void TaskSetAttribute::Start(const CardID& card, const char* name, FileAttribute attribute, bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    CopyTaskName(mFileName, name);
    mAttribute = attribute;
    mParent->StartTask(this);
}

void TaskFind::Start(const CardID& card, const char* pattern, bool notify)
{
    REVTask::Init(notify);
    mCardID = card;
    CopyTaskName(mFileName, pattern);
    // The same instance is used for every search, so the count of the previous one must be
    // dropped.
    mNumFilesFound = 0;
    mParent->StartTask(this);
}

bool IsPublicTrcTask(TaskID id)
{
    // The range test depends on the order of the ids: one added between the start of the game and
    // the delete would count as public. The listing lies outside the range and is tested by
    // itself.
    return (id >= TID_TRC_STARTGAME && id <= TID_TRC_DELETEFILE) || id == TID_TRC_LISTFILES;
}

void TaskStack::Push(Task* task)
{
    // The flows suspend at most two tasks at once.
    assert(mNumTasks < kDepth && "a push onto a full task stack");
    // Keeps the write within the array when assertions are compiled out; a task that does not fit
    // is dropped and would not be resumed.
    if (mNumTasks < kDepth)
    {
        mBuf[mNumTasks++] = task;
    }
}

Task* TaskStack::Pop()
{
    // Null on an empty stack becomes the current task in EndTask, which is how the manager shows
    // that it is idle.
    return mNumTasks > 0 ? mBuf[--mNumTasks] : nullptr;
}

// If a flow is current and starts the mount, the flow goes on the stack and the mount becomes
// current; ending the mount pops the flow, which goes on from the state it had.
void TaskManager::StartTask(Task* task)
{
    if (Task* current = mCurrentTask.load())
    {
        mTaskStack.Push(current);
    }
    task->mState = TS_START;
    task->mSubstate = TS_START;
    mCurrentTask.store(task);
    if (IsPublicTrcTask(task->mID))
    {
        ++mPublicTrcFunctionRefcount;
    }
}

// The popped task becomes current whichever task is passed; the argument serves only for the
// public count. Callers must therefore pass the current task, or the count and the stack no longer
// agree.
void TaskManager::EndTask(Task* task)
{
    mCurrentTask.store(mTaskStack.Pop());
    if (task != nullptr && IsPublicTrcTask(task->mID))
    {
        --mPublicTrcFunctionRefcount;
    }
}

// Each EndTask makes the next suspended task current, so the loop runs down the stack until none
// is left and lowers the count for each public flow on the way. No step of the ended tasks runs,
// so nothing is closed or unmounted here.
void TaskManager::ClearTask()
{
    while (Task* current = mCurrentTask.load())
    {
        EndTask(current);
    }
}

} // namespace Vrelmc
