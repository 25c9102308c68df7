/*
 * Runs storage requests as tasks on a thread of their own and passes messages and replies between
 * that thread and the game's. A public call starts a task under the shared mutex and rings a
 * semaphore; the task thread then steps the current task through a switch on its id. A step that
 * leaves a message posts it, and stepping stops until GetMessage has copied it out and
 * ReleaseMessage has lowered the "in hand" flag. Nearly all state is static and outlives an
 * instance, so the constructor sets it up again before it starts the thread, and the destructor
 * ends the thread before it frees what the steps use.
 */
#include "storage/lib/rev/REVInterface.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>

#include "platform/os/OSThread.h"
#include "storage/lib/rev/VrelmcLocale.h"
#include "storage/lib/rev/VrelmcMemory.h"

namespace Vrelmc
{

namespace
{
// Rung by every call of the game's thread that can give the task thread work;
// the task thread waits on it while nothing but such a call can.
OSSemaphore s_Bell;
} // namespace

Interface* gInterface = nullptr;
IThread* gInterfaceThread = nullptr;
// Lock and UnlockQuietly go through this pointer and not through mMutex, because they are static
// and have no instance at hand.
IMutex* gInterfaceMutex = nullptr;

// The manager first: every task below is built with its address.
TaskManager REVInterface::mTaskManager;
// The names mMsgTimer, mUserMsg, mpNewTaskMsg and mMessageInHand are references into this object.
// Constant initialisation makes it ready before any constructor that runs at start-up.
constinit ExchangeLine REVInterface::mExchange;
BlockCalculatorImp REVInterface::mBlockCalculator;
char REVInterface::mCardName[96] = {};
REVDriver* REVInterface::mpDriver = nullptr;
std::atomic<bool> REVInterface::mExitThread{false};
FindResult REVInterface::mFindResult;
FindInfoStruct REVInterface::mFindSlot;
alignas(64) REVMessage REVInterface::mTaskMsg;
bool REVInterface::mListScanOpen = false;
REVInterface::HostStep REVInterface::mHostStep = nullptr;

TaskTrcStartGame REVInterface::mTaskTrcStartGame(&mTaskManager);
TaskTrcCardExists REVInterface::mTaskTrcCardExists(&mTaskManager);
TaskTrcGetCardInfo REVInterface::mTaskTrcGetCardInfo(&mTaskManager);
TaskTrcLoadFile REVInterface::mTaskTrcLoadFile(&mTaskManager);
TaskTrcSaveFile REVInterface::mTaskTrcSaveFile(&mTaskManager);
TaskTrcDeleteFile REVInterface::mTaskTrcDeleteFile(&mTaskManager);
TaskTrcListFiles REVInterface::mTaskTrcListFiles(&mTaskManager);
TaskTrcMount REVInterface::mTaskTrcMount(&mTaskManager);
TaskTrcFormat REVInterface::mTaskTrcFormat(&mTaskManager);
TaskTrcCheckSpace REVInterface::mTaskTrcCheckSpace(&mTaskManager);
TaskShowCardStatusMsg REVInterface::mTaskShowCardStatusMsg(&mTaskManager);
TaskCardExists REVInterface::mTaskCardExists(&mTaskManager);
TaskGetCardInfo REVInterface::mTaskGetCardInfo(&mTaskManager);
TaskMount REVInterface::mTaskMount(&mTaskManager);
TaskUnmount REVInterface::mTaskUnmount(&mTaskManager);
TaskOpen REVInterface::mTaskOpen(&mTaskManager);
TaskClose REVInterface::mTaskClose(&mTaskManager);
TaskDelete REVInterface::mTaskDelete(&mTaskManager);
TaskSeek REVInterface::mTaskSeek(&mTaskManager);
TaskRead REVInterface::mTaskRead(&mTaskManager);
TaskWrite REVInterface::mTaskWrite(&mTaskManager);
TaskFlush REVInterface::mTaskFlush(&mTaskManager);
TaskSetAttribute REVInterface::mTaskSetAttribute(&mTaskManager);
TaskFind REVInterface::mTaskFind(&mTaskManager);

// The first call leaves the reference count at the 1 it starts with; each later call adds one.
// Later calls take only the allocator from their argument: the thread, mutex and string callback
// of the first call stay in use.
Interface* Interface::CreateInstance(const SystemInterface& system)
{
    SetMemAllocator(system.mAllocator);
    if (gInterface != nullptr)
    {
        gInterface->AddRef();
        return gInterface;
    }
    // The size given here must match the one Destroy hands to FreeMemSize, since the object is
    // built in place and never goes through new and delete.
    void* memory = AllocateMemSize(nullptr, static_cast<int>(sizeof(REVInterface)), 0);
    if (memory == nullptr)
    {
        return nullptr;
    }
    gInterface = new (memory) REVInterface(system);
    return gInterface;
}

// Takes a reference on every service the host supplied, which the destructor gives back. Each
// service may be null; without a mutex service mMutex stays null.
InterfaceImp::InterfaceImp(const SystemInterface& system) : mISystem(system)
{
    if (mISystem.mAllocator != nullptr)
        mISystem.mAllocator->AddRef();
    if (mISystem.mMutex != nullptr)
        mISystem.mMutex->AddRef();
    if (mISystem.mThread != nullptr)
        mISystem.mThread->AddRef();
    Locale::SetLocaleGetStrCallback(mISystem.mGetStrCallback);
    mMutex = mISystem.mMutex != nullptr ? mISystem.mMutex->CreateInstance() : nullptr;
}

// Undoes the constructor in reverse order, so the mutex object goes before the service that made
// it.
InterfaceImp::~InterfaceImp()
{
    if (mMutex != nullptr)
        mMutex->Release();
    if (mISystem.mThread != nullptr)
        mISystem.mThread->Release();
    if (mISystem.mMutex != nullptr)
        mISystem.mMutex->Release();
    if (mISystem.mAllocator != nullptr)
        mISystem.mAllocator->Release();
}

int InterfaceImp::AddRef()
{
    return ++mRefcount;
}

int InterfaceImp::Release()
{
    ClearTask();
    const int left = --mRefcount;
    if (left == 0)
    {
        // Cleared before the object goes, so that a later CreateInstance builds a new core instead
        // of adding a reference to a dead one.
        if (gInterface == this)
        {
            gInterface = nullptr;
        }
        Destroy();
    }
    // The object may be gone by now, so the answer comes from the local copy and not from
    // mRefcount.
    return left;
}

REVInterface::REVInterface(const SystemInterface& system) : InterfaceImp(system)
{
    std::fill(std::begin(mCardName), std::end(mCardName), 0);
    mpDriver = nullptr;
    mUserMsg = UMSG_NONE;
    // An earlier instance leaves this flag true when it is destroyed. Were it not lowered before
    // Begin, the new thread would leave its loop at once.
    mExitThread.store(false);
    mMsgTimer.Stop();
    mMsgTimer.mNumSecondsDefaultDelay = 3;
    mTaskMsg.Clear();
    mpNewTaskMsg.store(nullptr);
    mMessageInHand.store(false);
    mFindResult.msg.Clear();
    std::fill(std::begin(mFindResult.fileName), std::end(mFindResult.fileName), 0);
    void* memory = AllocateMemSize(nullptr, static_cast<int>(sizeof(REVDriver)), 0);
    // Without room for the driver the core is still made, with mpDriver null; code that uses the
    // driver has to test for that, as ClearTask and ExpectFile do.
    if (memory != nullptr)
    {
        mpDriver = new (memory) REVDriver(&mISystem);
    }
    gInterfaceMutex = mMutex != nullptr ? mMutex->CreateInstance() : nullptr;
    // The thread may lock and wait as soon as it begins, so the mutex and the bell must be ready
    // first. The count starts at 0, so no signal meant for an earlier thread is left over.
    OSInitSemaphore(&s_Bell, 0);
    gInterfaceThread = mISystem.mThread != nullptr ? mISystem.mThread->CreateInstance() : nullptr;
    // Without a thread nothing here steps the tasks by itself; RunOnePass can still be called to
    // do it.
    if (gInterfaceThread != nullptr)
    {
        gInterfaceThread->SetStackSize(4096);
        gInterfaceThread->Begin(&TaskThread);
        gInterfaceThread->SetPriority(-2);
    }
    mBlockCalculator.Clear();
    mBlockCalculator.SetDriver(mpDriver, GetBlockSize(CardID{}));
}

REVInterface::~REVInterface()
{
    Lock();
    mExitThread.store(true);
    Unlock();
    // Unlock skips its wake while a message is in hand, so the bell is rung here in any case.
    // Otherwise a thread waiting on it would never look at the exit flag, and WaitForEnd would not
    // return.
    WakeTaskThread();
    if (gInterfaceThread != nullptr)
    {
        // The mutex and the driver are released only after the thread has ended, because a step
        // may be using both until then.
        gInterfaceThread->WaitForEnd(0);
        gInterfaceThread->Release();
        gInterfaceThread = nullptr;
    }
    if (gInterfaceMutex != nullptr)
    {
        gInterfaceMutex->Release();
        gInterfaceMutex = nullptr;
    }
    if (mpDriver != nullptr)
    {
        mpDriver->~REVDriver();
        FreeMemSize(mpDriver, static_cast<int>(sizeof(REVDriver)));
        mpDriver = nullptr;
    }
    mBlockCalculator.SetDriver(nullptr, 0);
}

void REVInterface::Destroy()
{
    this->~REVInterface();
    FreeMemSize(this, static_cast<int>(sizeof(REVInterface)));
}

// Without a mutex this does nothing, and the caller goes on unguarded.
void REVInterface::Lock()
{
    if (gInterfaceMutex != nullptr)
        gInterfaceMutex->Lock();
}

void REVInterface::Unlock()
{
    UnlockQuietly();
    // The call may have given the task thread work; while a message is in
    // hand nothing steps, and the release wakes it.
    if (!mMessageInHand.load())
        WakeTaskThread();
}

void REVInterface::WakeTaskThread()
{
    // Rung, the thread is awake: no moment between its taking the signal
    // and its own clearing of the flag reads as waiting.
    mExchange.atTheBell.store(false);
    // The semaphore keeps count, so a ring that comes after the thread has found no work but
    // before it waits is not lost: the wait then returns at once.
    OSSignalSemaphore(&s_Bell);
}

// The flag alone is not enough. If a call rings just before the thread raises the flag, the flag
// reads true while the count is 1; the thread is about to wake, and the answer is false.
bool REVInterface::TaskThreadWaitsOnTheGame()
{
    return mExchange.atTheBell.load() && OSGetSemaphoreCount(&s_Bell) == 0;
}

void REVInterface::UnlockQuietly()
{
    if (gInterfaceMutex != nullptr)
        gInterfaceMutex->Unlock();
}

int REVInterface::TaskThread(void*)
{
    while (!mExitThread.load())
    {
        // A flow that moved on without a word for the game takes its next
        // step at once, up to a bounded run. With a message waiting for the
        // game, or no task, only a call of the game's thread can change
        // anything: the thread waits for one. Otherwise (a step that waits on
        // a reply, the timer or the driver) it sleeps its 5 ms.
        int steps = 0;
        Pass pass = Pass::MovedOn;
        // At most 64 passes run in a row: the 64th brings steps to 64 and ends the loop with
        // MovedOn, which leads to the 5 ms sleep below. The mutex is released between passes, so
        // the game's calls can come in.
        while ((pass = RunPass()) == Pass::MovedOn && ++steps < kStepsBeforeSleep && !mExitThread.load())
        {
        }
        if (pass == Pass::WaitsOnTheGame)
        {
            mExchange.atTheBell.store(true);
            OSWaitSemaphore(&s_Bell);
            // Takes the rings left over from several calls. After three calls the wait uses one
            // and this loop the other two. No work is lost, since a call stores its work before it
            // rings and the next pass looks at all of it.
            while (OSTryWaitSemaphore(&s_Bell) > 0)
            {
            }
            mExchange.atTheBell.store(false);
        }
        else if (gInterfaceThread != nullptr)
        {
            gInterfaceThread->Sleep(5);
        }
    }
    return 0;
}

bool REVInterface::RunOnePass()
{
    return RunPass() == Pass::MovedOn;
}

REVInterface::Pass REVInterface::RunPass()
{
    // A look without the lock, so that an idle pass never holds up the game's thread. The same
    // conditions are tested again under the lock, because they can change in between.
    if (mpNewTaskMsg.load() != nullptr || mMessageInHand.load() || mTaskManager.CurrentTask() == nullptr)
    {
        return Pass::WaitsOnTheGame;
    }
    bool movedOn = false;
    bool stepped = false;
    Lock();
    Task* task = mTaskManager.CurrentTask();
    if (task != nullptr && mpNewTaskMsg.load() == nullptr && !mMessageInHand.load())
    {
        // The place of the flow is noted by value, since a step changes the task object itself. A
        // change of task, state, substate or stack depth afterwards counts as moving on.
        const TaskState state = task->mState;
        const TaskState substate = task->mSubstate;
        const int depth = mTaskManager.mTaskStack.mNumTasks;
        // Emptied before the step, so that any id other than LMSG_NONE afterwards means this step
        // wrote a message.
        mTaskMsg.Clear();
        mpNewTaskMsg.store(nullptr);
        stepped = true;
        Step(task);
        if (mTaskMsg.mMsg != LMSG_NONE)
        {
            // The pointer is stored only once the record is complete. From here on no step runs,
            // so the record stays unchanged until it is collected.
            mpNewTaskMsg.store(&mTaskMsg);
        }
        else
        {
            Task* now = mTaskManager.CurrentTask();
            // A flow that ended leaves no current task and does not count as moved on, as there is
            // nothing to step next.
            movedOn = now != nullptr && (now != task || now->mState != state || now->mSubstate != substate ||
                                         mTaskManager.mTaskStack.mNumTasks != depth);
        }
    }
    UnlockQuietly();
    if (movedOn)
        return Pass::MovedOn;
    // Waits leads to the short sleep, as a later step may find the timer or the driver further on.
    // A step that posted a message, or a pass that could not step, has to wait for a call of the
    // game's thread.
    return stepped && mpNewTaskMsg.load() == nullptr ? Pass::Waits : Pass::WaitsOnTheGame;
}

// Runs with the lock held, so nothing reached from here may go through a public call. An id
// without a case goes to the host's hook; with no hook set the step does nothing and the task
// stays as it is.
void REVInterface::Step(Task* task)
{
    switch (task->mID)
    {
    case TID_TRC_MOUNT:
        UpdateTaskTrcMount();
        break;
    case TID_TRC_FORMAT:
        UpdateTaskTrcFormat();
        break;
    case TID_CARD_EXISTS:
        UpdateTaskCardExists();
        break;
    case TID_GET_CARD_INFO:
        UpdateTaskGetCardInfo();
        break;
    case TID_MOUNT:
        UpdateTaskMount();
        break;
    case TID_UNMOUNT:
        UpdateTaskUnmount();
        break;
    case TID_OPEN:
        UpdateTaskOpen();
        break;
    case TID_CLOSE:
        UpdateTaskClose();
        break;
    case TID_DELETE:
        UpdateTaskDelete();
        break;
    case TID_SEEK:
        UpdateTaskSeek();
        break;
    case TID_READ:
        UpdateTaskRead();
        break;
    case TID_WRITE:
        UpdateTaskWrite();
        break;
    case TID_FLUSH:
        UpdateTaskFlush();
        break;
    case TID_SET_ATTRIBUTES:
        UpdateTaskSetAttribute();
        break;
    case TID_FIND:
        UpdateTaskFindFile();
        break;
    case TID_CHECK_SPACE:
        UpdateTaskTrcCheckSpace();
        break;
    case TID_SHOW_CARD_STATUS_MSG:
        UpdateTaskShowCardStatusMessage();
        break;
    case TID_TRC_STARTGAME:
        UpdateTaskTrcStartGame();
        break;
    case TID_TRC_CARDEXISTS:
        UpdateTaskTrcCardExists();
        break;
    case TID_TRC_GETCARDINFO:
        UpdateTaskTrcGetCardInfo();
        break;
    case TID_TRC_LOADFILE:
        UpdateTaskTrcLoadFile();
        break;
    case TID_TRC_SAVECHECK:
        UpdateTaskTrcSaveCheck();
        break;
    case TID_TRC_SAVEFILE:
        UpdateTaskTrcSaveFile();
        break;
    case TID_TRC_DELETEFILE:
        UpdateTaskTrcDeleteFile();
        break;
    case TID_TRC_LISTFILES:
        UpdateTaskTrcListFiles();
        break;
    default:
        if (mHostStep != nullptr)
        {
            mHostStep(task);
        }
        break;
    }
}

Message* REVInterface::GetMessage(int elapsedTicks)
{
    // Zero and negative values are dropped before the cast: -1 would become 4294967295 and run the
    // timer far ahead.
    if (elapsedTicks > 0)
    {
        mMsgTimer.AddElapsed(static_cast<u32>(elapsedTicks));
    }
    if (mMessageInHand.load(std::memory_order_relaxed))
    {
        // The game interface forgot to say it had acted.
        ReleaseMessage();
    }
    // An empty poll answers at once: it neither takes the lock nor touches
    // the record, which the game may no longer read anyway.
    if (mpNewTaskMsg.load(std::memory_order_acquire) == nullptr)
    {
        return nullptr;
    }
    Lock();
    const Message* posted = mpNewTaskMsg.load(std::memory_order_relaxed);
    if (posted == nullptr)
    {
        UnlockQuietly();
        return nullptr;
    }
    // The game reads a copy, because mTaskMsg is cleared and written again by the next step. The
    // copy holds until the next message is collected.
    mCollected = *posted;
    // Between these two stores both conditions look clear to a thread that peeks without the lock.
    // It then has to take the lock, and by the time it gets it "in hand" is up, so no step slips
    // through.
    mpNewTaskMsg.store(nullptr);
    mMessageInHand.store(true);
    mMsgTimer.Collected();
    // Nothing steps while the message is in hand.
    UnlockQuietly();
    return &mCollected;
}

void REVInterface::ReleaseMessage()
{
    // Only the game's thread sets or clears "in hand"; the task thread reads
    // it before it takes the lock and again under it, so the release needs
    // no lock of its own: once the flag is down, the wake sends the thread
    // to step.
    if (!mMessageInHand.load(std::memory_order_relaxed))
    {
        return;
    }
    mMessageInHand.store(false);
    WakeTaskThread();
}

// The reply is only stored here; a later step reads it. If the message is still in hand, Unlock
// does not wake the thread, and the reply is acted on after ReleaseMessage.
void REVInterface::SendMessage(UserMessage reply, int)
{
    Lock();
    mUserMsg = reply;
    if (reply == UMSG_EXPIRE_DELAY)
    {
        mMsgTimer.Stop();
    }
    Unlock();
}

void REVInterface::ClearTask()
{
    Lock();
    // The card is unmounted only when a task is being abandoned; with no task running the driver
    // is left alone.
    if (mTaskManager.CurrentTask() != nullptr && mpDriver != nullptr)
    {
        mpDriver->Unmount(CardID{});
    }
    // The pointer and the flag go down before the record is cleared, so a poll cannot collect an
    // emptied message. With "in hand" down, the Unlock below also wakes the thread.
    mpNewTaskMsg.store(nullptr);
    mMessageInHand.store(false);
    mListScanOpen = false;
    mTaskMsg.Clear();
    mTaskManager.ClearTask();
    Unlock();
}

InputOptions REVInterface::ConvertUmsgToOption(UserMessage reply, int answerBits, TaskID taskId)
{
    if (reply < UMSG_OPTION1 || reply > UMSG_OPTION4)
    {
        return IO_NONE;
    }
    int bits = answerBits;
    // IO_MANAGE is taken out before counting, so that in other flows it does not use up an option
    // number.
    if (taskId != TID_TRC_STARTGAME)
    {
        bits &= ~IO_MANAGE;
    }
    int wanted = reply - UMSG_OPTION1;
    for (int bit = 1; bit <= IO_MENU_SCREEN; bit <<= 1)
    {
        // Counts down the set bits from the lowest. If bits 2 and 8 are left and UMSG_OPTION2
        // arrives, wanted starts at 1: bit 2 brings it to 0 and bit 8 matches. A reply beyond the
        // number of set bits falls through to IO_NONE.
        if ((bits & bit) != 0 && wanted-- == 0)
        {
            return static_cast<InputOptions>(bit);
        }
    }
    return IO_NONE;
}

// Tells only whether a task is current. A message can still be waiting for collection when this
// answers false.
bool REVInterface::IsBusy()
{
    return mTaskManager.CurrentTask() != nullptr;
}

u32 REVInterface::GetBlockSize(const CardID&)
{
    // The same constant for any card, which lets the constructor ask with an empty CardID and
    // without a driver.
    return REVDriver::MEMCARD_SECTOR_SIZE;
}

BlockCalculator* REVInterface::GetBlockCalculator()
{
    return &mBlockCalculator;
}

bool REVInterface::CheckForAutosaveCardRemoval()
{
    return false;
}

void REVInterface::ResetAutosaveCardDetection()
{
    // The flag belongs to the driver class and not to an object, so this works even when mpDriver
    // is null.
    REVDriver::mWasCardPresent = false;
}

// This and the request calls below share one pattern: the task is started under the lock, so no
// step sees it half set up, and the unlock wakes the thread to take its first step.
void REVInterface::TrcStartGame(const StartGameInfo& info)
{
    Lock();
    mTaskTrcStartGame.Start(info);
    Unlock();
}

void REVInterface::TrcCardExists(const CardID& card)
{
    Lock();
    mTaskTrcCardExists.Start(card);
    Unlock();
}

void REVInterface::TrcGetCardInfo(const CardID& card)
{
    Lock();
    mTaskTrcGetCardInfo.Start(card);
    Unlock();
}

void REVInterface::TrcLoadFile(const CardID& card, const FileInfo& info)
{
    Lock();
    mTaskTrcLoadFile.Start(card, info);
    Unlock();
}

void REVInterface::TrcSaveFile(const CardID& card, const FileInfo& info, SaveTaskType type, u32 blocksNeeded,
                               u32 filesNeeded)
{
    Lock();
    mTaskTrcSaveFile.Start(card, info, type, blocksNeeded, filesNeeded);
    Unlock();
}

void REVInterface::TrcDeleteFile(const CardID& card, const FileInfo& info)
{
    Lock();
    mTaskTrcDeleteFile.Start(card, info);
    Unlock();
}

// The list type is not passed on, so it has no effect on the scan.
void REVInterface::TrcListFiles(const CardID& card, const FileInfo& info, ListTaskType)
{
    Lock();
    mTaskTrcListFiles.Start(card, info);
    Unlock();
}

void REVInterface::CardExists(const CardID& card)
{
    Lock();
    mTaskCardExists.Start(card, true);
    Unlock();
}

void REVInterface::GetCardInfo(const CardID& card)
{
    Lock();
    mTaskGetCardInfo.Start(card, true);
    Unlock();
}

void REVInterface::Mount(const CardID& card)
{
    Lock();
    mTaskMount.Start(card, true);
    Unlock();
}

void REVInterface::Unmount(const CardID& card)
{
    Lock();
    mTaskUnmount.Start(card, true);
    Unlock();
}

void REVInterface::OpenFile(const CardID& card, const FileInfo& info, FileOpenMode mode)
{
    Lock();
    mTaskOpen.Start(card, info, mode, true);
    Unlock();
}

void REVInterface::CloseFile(OpenFileDescriptor* handle)
{
    Lock();
    mTaskClose.Start(handle, true);
    Unlock();
}

// The directory argument is ignored; the file is found by card and name alone. SetFileAttribute
// and FindFile treat theirs the same way.
void REVInterface::DeleteFile(const CardID& card, const char*, const char* name)
{
    Lock();
    mTaskDelete.Start(card, name, true);
    Unlock();
}

void REVInterface::Read(OpenFileDescriptor* handle, void* buffer, int size)
{
    Lock();
    mTaskRead.Start(handle, buffer, size, true);
    Unlock();
}

void REVInterface::Write(OpenFileDescriptor* handle, void* buffer, int size)
{
    Lock();
    mTaskWrite.Start(handle, buffer, size, true);
    Unlock();
}

void REVInterface::Seek(OpenFileDescriptor* handle, int offset, SeekFrom from)
{
    Lock();
    mTaskSeek.Start(handle, offset, from, true);
    Unlock();
}

void REVInterface::Flush(OpenFileDescriptor* handle)
{
    Lock();
    mTaskFlush.Start(handle, true);
    Unlock();
}

void REVInterface::SetFileAttribute(const CardID& card, const char*, const char* name, FileAttribute attr)
{
    Lock();
    mTaskSetAttribute.Start(card, name, attr, true);
    Unlock();
}

void REVInterface::FindFile(const CardID& card, const char*, const char* pattern)
{
    Lock();
    mTaskFind.Start(card, pattern, true);
    Unlock();
}

void REVInterface::ExpectFile(const char* name)
{
    // The driver is the game thread's to make and end; its hint touches none
    // of the driver's state, so it runs beside a step.
    if (Driver() != nullptr)
    {
        Driver()->ExpectFile(name);
    }
}

} // namespace Vrelmc
