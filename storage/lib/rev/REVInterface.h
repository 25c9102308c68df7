// The save library core: the one object through which the game-facing
// interface reaches storage. It owns the flash driver, the task manager and one
// instance of every task, the outgoing message and the reply, and it runs the
// task thread, which steps the current task while the game's thread collects
// messages and sends replies.
//
// Threads and the lock. Public calls, steps, SendMessage, ClearTask and
// GetMessage's collection of a posted message hold the one mutex the host
// hands out (every CreateInstance of its mutex service answers the same
// object); no public call happens inside a step. A pass of the task thread
// steps the current task once, only while no posted message waits and no
// message is in hand: GetMessage sets "in hand" as it hands a message out, and
// the game interface clears it with ReleaseMessage once it has acted (the next
// GetMessage clears a forgotten one), so that the read or write a message asks
// for starts before the flow steps again. Only the game's thread sets or
// clears "in hand", so an empty poll and a release take no lock. The peeks
// made without the lock are atomics. The task thread sleeps 5 ms between
// passes, except that a step which moved the flow on without a word for the
// game is followed at once by the next (a bounded run), and that while nothing
// can step (a message waits for the game, or there is no task) it waits until
// a call of the game's thread wakes it: every call that takes the lock does,
// and so does a release, so a reply or the next request is acted on at once
// instead of at the next poll.
//
// Everything the library allocates comes from gAllocator; a null answer fails
// the request (CR_ERROR, RESULT_FAILED), never the program.
#pragma once

#include <atomic>

#include "platform/os/OSTypes.h"
#include "storage/lib/cmn/VrelmcTypes.h"
#include "storage/lib/rev/REVDriver.h"
#include "storage/lib/rev/REVTask.h"

namespace Vrelmc
{

class BaseInterface
{
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual void TrcStartGame(const StartGameInfo& info) = 0;
    virtual void TrcCardExists(const CardID& card) = 0;
    virtual void TrcGetCardInfo(const CardID& card) = 0;
    virtual void TrcLoadFile(const CardID& card, const FileInfo& info) = 0;
    virtual void TrcSaveFile(const CardID& card, const FileInfo& info, SaveTaskType type, u32 blocksNeeded,
                             u32 filesNeeded) = 0;
    virtual void TrcDeleteFile(const CardID& card, const FileInfo& info) = 0;
    virtual void TrcListFiles(const CardID& card, const FileInfo& info, ListTaskType type) = 0;
    virtual void CardExists(const CardID& card) = 0;
    virtual void GetCardInfo(const CardID& card) = 0;
    virtual void OpenFile(const CardID& card, const FileInfo& info, FileOpenMode mode) = 0;
    virtual void CloseFile(OpenFileDescriptor* handle) = 0;
    virtual void DeleteFile(const CardID& card, const char* dir, const char* name) = 0;
    virtual void Read(OpenFileDescriptor* handle, void* buffer, int size) = 0;
    virtual void Write(OpenFileDescriptor* handle, void* buffer, int size) = 0;
    virtual void Seek(OpenFileDescriptor* handle, int offset, SeekFrom from) = 0;
    virtual void Flush(OpenFileDescriptor* handle) = 0;
    virtual void SetFileAttribute(const CardID& card, const char* dir, const char* name,
                                  FileAttribute attr) = 0;
    virtual void FindFile(const CardID& card, const char* dir, const char* pattern) = 0;
    virtual Message* GetMessage(int elapsedTicks) = 0;
    virtual void SendMessage(UserMessage reply, int unused) = 0;
    virtual bool IsBusy() = 0;
    virtual u32 GetBlockSize(const CardID& card) = 0;
    virtual BlockCalculator* GetBlockCalculator() = 0;
    virtual ~BaseInterface() = default;
};

class Interface : public BaseInterface
{
public:
    virtual void Mount(const CardID& card) = 0;
    virtual void Unmount(const CardID& card) = 0;
    virtual bool CheckForAutosaveCardRemoval() = 0;
    virtual void ResetAutosaveCardDetection() = 0;
    // The game is about to have the file of that name loaded: storage may
    // start reading it now, on the caller's thread. It changes no answer,
    // sends no message, takes no lock of the library's and needs no request
    // running; a name storage cannot hold or a missing file costs nothing.
    virtual void ExpectFile(const char* name) = 0;

    // The one core: made on the first call (null when the allocator has no
    // room), referenced again by later ones. The allocator is handed over on
    // every call.
    static Interface* CreateInstance(const SystemInterface& system);
};

class InterfaceImp : public Interface
{
public:
    explicit InterfaceImp(const SystemInterface& system);
    ~InterfaceImp() override;
    int AddRef() override;
    // Abandons every task, then drops a reference; the last one destroys the
    // core and clears gInterface.
    int Release() override;

    SystemInterface mISystem;
    IMutex* mMutex = nullptr;
    int mRefcount = 1;

protected:
    virtual void ClearTask() = 0;
    virtual void Destroy() = 0;
};

// What the two threads hand each other on every exchange, on one cache line
// of its own: the posted message's pointer, "in hand", the task thread's wait
// for the game, the reply and the message timer. Each side of a hand-over
// then takes one line for them, where they lay on three lines beside what the
// task thread reads on every pass (the driver, the mutex, the exit flag).
struct alignas(64) ExchangeLine
{
    std::atomic<Message*> posted{nullptr};
    std::atomic<bool> inHand{false};
    std::atomic<bool> atTheBell{false}; // the task thread waits for the game's next call
    UserMessage reply = UMSG_NONE;
    MessageTimer timer;
};
static_assert(sizeof(ExchangeLine) == 64);

class REVInterface final : public InterfaceImp
{
public:
    explicit REVInterface(const SystemInterface& system);
    ~REVInterface() override;

    void TrcStartGame(const StartGameInfo& info) override;
    void TrcCardExists(const CardID& card) override;
    void TrcGetCardInfo(const CardID& card) override;
    void TrcLoadFile(const CardID& card, const FileInfo& info) override;
    void TrcSaveFile(const CardID& card, const FileInfo& info, SaveTaskType type, u32 blocksNeeded,
                     u32 filesNeeded) override;
    void TrcDeleteFile(const CardID& card, const FileInfo& info) override;
    void TrcListFiles(const CardID& card, const FileInfo& info, ListTaskType type) override;
    void CardExists(const CardID& card) override;
    void GetCardInfo(const CardID& card) override;
    void OpenFile(const CardID& card, const FileInfo& info, FileOpenMode mode) override;
    void CloseFile(OpenFileDescriptor* handle) override;
    void DeleteFile(const CardID& card, const char* dir, const char* name) override;
    void Read(OpenFileDescriptor* handle, void* buffer, int size) override;
    void Write(OpenFileDescriptor* handle, void* buffer, int size) override;
    void Seek(OpenFileDescriptor* handle, int offset, SeekFrom from) override;
    void Flush(OpenFileDescriptor* handle) override;
    void SetFileAttribute(const CardID& card, const char* dir, const char* name, FileAttribute attr) override;
    void FindFile(const CardID& card, const char* dir, const char* pattern) override;
    void ExpectFile(const char* name) override;
    // Adds elapsedTicks (milliseconds) to a running message timer; the posted
    // message, or null. The record stays as it is until the next collection.
    Message* GetMessage(int elapsedTicks) override;
    void SendMessage(UserMessage reply, int unused) override;
    bool IsBusy() override;
    u32 GetBlockSize(const CardID& card) override;
    BlockCalculator* GetBlockCalculator() override;
    void Mount(const CardID& card) override;
    void Unmount(const CardID& card) override;
    bool CheckForAutosaveCardRemoval() override;
    void ResetAutosaveCardDetection() override;
    void ClearTask() override;

    // The option a reply selects from an answer set (the k-th lowest bit for
    // UMSG_OPTIONk); IO_NONE for any other reply. IO_MANAGE counts only for
    // the start-game flow.
    static InputOptions ConvertUmsgToOption(UserMessage reply, int answerBits, TaskID taskId);

    // Host only: the game interface has acted on the message in hand.
    static void ReleaseMessage();
    // Host only: one pass of the task thread (without its sleep), for a test
    // thread service whose Begin starts nothing. True when it stepped the
    // flow on without posting a message, so that the next step can follow
    // at once.
    static bool RunOnePass();
    // Host only: the task thread looks for work again. Every public call does
    // this itself; a test that starts a task through the task manager calls it.
    static void WakeTaskThread();
    // Host only: whether the task thread waits for the game's next call and
    // none has come since it began to: until one does, it does nothing.
    static bool TaskThreadWaitsOnTheGame();
    // Tests: the step of tasks whose id has none of its own.
    using HostStep = void (*)(Task* task);
    static void SetHostStep(HostStep step) { mHostStep = step; }

    // The shared directory scan (Part of the basic tasks): the next file whose
    // name matches, in mFindResult.
    static FindResult& Find(const CardID& card, const char* pattern, bool findFirst);

    // Steps, by task.
    static void UpdateTaskCardExists();
    static void UpdateTaskGetCardInfo();
    static void UpdateTaskMount();
    static void UpdateTaskUnmount();
    static void UpdateTaskOpen();
    static void UpdateTaskClose();
    static void UpdateTaskDelete();
    static void UpdateTaskSeek();
    static void UpdateTaskRead();
    static void UpdateTaskWrite();
    static void UpdateTaskFlush();
    static void UpdateTaskSetAttribute();
    static void UpdateTaskFindFile();
    static void UpdateTaskTrcStartGame();
    static void UpdateTaskTrcCardExists();
    static void UpdateTaskTrcGetCardInfo();
    static void UpdateTaskTrcLoadFile();
    static void UpdateTaskTrcSaveCheck();
    static void UpdateTaskTrcSaveFile();
    static void UpdateTaskTrcDeleteFile();
    static void UpdateTaskTrcListFiles();
    static void UpdateTaskTrcMount();
    static void UpdateTaskTrcFormat();
    static void UpdateTaskTrcCheckSpace();
    static void UpdateTaskShowCardStatusMessage();

    // Stages the flows share. Each answers whether the flow goes on.
    enum class Stage
    {
        Waiting, // a sub-flow runs, or the stage waits
        Proceed, // to the flow's first working state
        Done,    // the flow ends (TS_DONE) with the result and status it took
    };
    // The mount stage of every file flow, by the flow's substate.
    static Stage MountStage(TaskTrc& flow);
    // After a failure with STATUS_NO_CARD: mount again; the flow's status
    // becomes STATUS_CARD_CHANGED when the storage is there.
    static Stage RemountCheck(TaskTrc& flow);
    // The start of every flow, and its end: unmount, post the done message,
    // end the task.
    static void FlowStart(TaskTrc& flow);
    static void FlowDone(TaskTrc& flow, LibMessage doneMessage);
    // The driver, or null when it could not be allocated.
    static REVDriver* Driver() { return mpDriver; }

    // Library-wide state. The timer, the reply, the posted message's pointer
    // and "in hand" live on the exchange line.
    static ExchangeLine mExchange;
    static constexpr MessageTimer& mMsgTimer = mExchange.timer;
    static BlockCalculatorImp mBlockCalculator;
    static char mCardName[96];
    static REVDriver* mpDriver;
    static constexpr UserMessage& mUserMsg = mExchange.reply;
    static std::atomic<bool> mExitThread;
    static TaskManager mTaskManager;
    static FindResult mFindResult;
    static FindInfoStruct mFindSlot;
    // The posted message starts a cache line: its 184 bytes take three.
    alignas(64) static REVMessage mTaskMsg;
    static constexpr std::atomic<Message*>& mpNewTaskMsg = mExchange.posted;
    static constexpr std::atomic<bool>& mMessageInHand = mExchange.inHand;
    // A list flow's scan holds the driver's one scan slot between its steps.
    static bool mListScanOpen;

    static TaskTrcStartGame mTaskTrcStartGame;
    static TaskTrcCardExists mTaskTrcCardExists;
    static TaskTrcGetCardInfo mTaskTrcGetCardInfo;
    static TaskTrcLoadFile mTaskTrcLoadFile;
    static TaskTrcSaveFile mTaskTrcSaveFile;
    static TaskTrcDeleteFile mTaskTrcDeleteFile;
    static TaskTrcListFiles mTaskTrcListFiles;
    static TaskTrcMount mTaskTrcMount;
    static TaskTrcFormat mTaskTrcFormat;
    static TaskTrcCheckSpace mTaskTrcCheckSpace;
    static TaskShowCardStatusMsg mTaskShowCardStatusMsg;
    static TaskCardExists mTaskCardExists;
    static TaskGetCardInfo mTaskGetCardInfo;
    static TaskMount mTaskMount;
    static TaskUnmount mTaskUnmount;
    static TaskOpen mTaskOpen;
    static TaskClose mTaskClose;
    static TaskDelete mTaskDelete;
    static TaskSeek mTaskSeek;
    static TaskRead mTaskRead;
    static TaskWrite mTaskWrite;
    static TaskFlush mTaskFlush;
    static TaskSetAttribute mTaskSetAttribute;
    static TaskFind mTaskFind;

protected:
    void Destroy() override;

private:
    // Steps the task thread takes one after another before it sleeps.
    static constexpr int kStepsBeforeSleep = 64;
    static int TaskThread(void* unused);
    // What a pass found: the flow moved on; a step ran and waits (on a reply,
    // the timer or the driver); or nothing could step (a message waits for
    // the game, or there is no task).
    enum class Pass
    {
        MovedOn,
        Waits,
        WaitsOnTheGame,
    };
    static Pass RunPass();
    static void Step(Task* task);
    static void Lock();
    // Unlocks and wakes the task thread; the quiet form only unlocks.
    static void Unlock();
    static void UnlockQuietly();

    static HostStep mHostStep;
    Message mCollected;
};

extern Interface* gInterface;
extern IThread* gInterfaceThread;
extern IMutex* gInterfaceMutex;

} // namespace Vrelmc
