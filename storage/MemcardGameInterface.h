// The game's side of the save library: the callback object the library reports
// to and the requests the game's storage tasks make (boot-up check, save, load,
// delete, autosave switch, find entries), each with a record the tasks poll
// until the library completes it.
//
// Built in layers, each adding to the one before: GameInterface (the records,
// the message store, the library instance), GameInterfaceOldAPI (the request
// calls, the save description, the thread and mutex services),
// GameInterfaceREV (the console: banner and icons, the reset inhibit, the exits
// to the system menu and the data management screen) and GameInterfaceCommon;
// the game's own class (NStorage::VrelmcGame) completes it.
//
// A request the library refuses (another one runs) completes its own record at
// once with RESULT_FAILED, so a task polling it never waits for ever.
//
// Everything runs on the main thread; the library calls back from inside its
// Update, which Update here calls. The text hook handed to the library runs on
// the library's task thread.
#pragma once

#include "platform/os/OSTypes.h"
#include "storage/lib/cmn/VrelmcIface.h"

namespace KESTRA::MEMCARD
{

class Thread;
class Mutex;

struct STaskParams
{
    int m_ActiveProfileIndex = 0;
    char* m_pFileHeader = nullptr;
    char* m_pFileBody = nullptr;
    const char16_t* m_ContentName = nullptr;
    const char16_t* mDeleteScreen = nullptr;
    char mEntryNameCache[32] = {};
    char m_EntryName[32] = {};

    // The stem followed by "*" (every entry of the game) or by the profile
    // number; formatted into the cache, cut to 31 characters.
    const char* GetEntryName(bool pattern);
    // Copies the stem, cut to 31 characters.
    void SetEntryName(const char* stem);
};

struct SInitParams
{
    class GameInterface* pGameInterface = nullptr;
    const char16_t* pGameTitle = nullptr;
    const char16_t* m_pIPLTitle = nullptr;
    const char16_t* m_pIPLComment = nullptr;
    const char16_t* pTypeName = nullptr;
    const char16_t* pContentName = nullptr;
    int SaveGameHeaderSize = 56;
    int SaveGameSize = 24576;
    Vrelmc::GetStrCallback m_pfnPlatformLocaleGetStrCallback = nullptr;
};

// The request records. The storage tasks poll m_bCompleted.
struct TaskCheckCard
{
    VrelmcIface::TaskResult m_Result = VrelmcIface::RESULT_SUCCESS;
    bool m_bCompleted = false;
};

struct TaskSave
{
    bool m_bCompleted = true;
    VrelmcIface::TaskResult m_Result = VrelmcIface::RESULT_SUCCESS;
};

struct TaskLoad
{
    bool m_bLoadDataCorrupted = false;
    bool m_bCompleted = true;
    VrelmcIface::TaskResult m_Result = VrelmcIface::RESULT_SUCCESS;
};

struct TaskDelete
{
    bool m_bCompleted = true;
    VrelmcIface::TaskResult m_Result = VrelmcIface::RESULT_SUCCESS;
};

struct TaskSetAutosave
{
    VrelmcIface::TaskResult m_Result = VrelmcIface::RESULT_SUCCESS;
    bool m_bCompleted = true;
    bool m_bAutosaveEnabled = false; // as the library last confirmed it
};

struct TaskSaveCheck
{
    bool m_bCompleted = true;
    VrelmcIface::TaskResult m_Result = VrelmcIface::RESULT_SUCCESS;

    virtual ~TaskSaveCheck() = default;
    virtual void SetInsufficientDiskSpace(bool) {}
    virtual bool GetInsufficientDiskSpace() const { return false; }
};

struct TaskBootupCheck
{
    bool m_bLoadDataCorrupted = false;
    bool m_bCompleted = false;
    VrelmcIface::BootupCheckResults m_Results;
    VrelmcIface::CardStatus m_CompletedStatus = VrelmcIface::STATUS_OK;

    virtual ~TaskBootupCheck() = default;
    // Results cleared, both flags false.
    virtual void Prepare();
    // Completed with the results and status; corrupt when the status says so.
    void SetCompleted(VrelmcIface::CardStatus status, const VrelmcIface::BootupCheckResults& results);
    // The results' entry-found flag when the check ended OK or with a damaged
    // entry; false for any other status.
    virtual bool WasEntryFound() const;
    virtual bool IsLoadDataCorrupted() const { return m_bLoadDataCorrupted; }
};

struct TaskBootupCheckOldAPI final : TaskBootupCheck
{
    VrelmcIface::AutoloadEntry m_autoloadEntries;
};

struct TaskMonitor
{
    bool m_bCompleted = true;
    bool m_bMonitorOn = false;
    bool m_bMonitorUserCancelled = false;
};

struct TaskFindEntries
{
    static constexpr int kMaxEntries = 3;
    static constexpr int kNameLength = 12;

    bool m_bEntryFoundWasCorrupted[kMaxEntries] = {};
    bool m_bCompleted = false;
    VrelmcIface::CardStatus m_Status = VrelmcIface::STATUS_OK;
    VrelmcIface::TaskResult m_Result = VrelmcIface::RESULT_SUCCESS;
    int m_Count = 0;
    char m_FoundEntryInfo[kMaxEntries][kNameLength + 1] = {};
    VrelmcIface::EntryInfo* m_pEntryInfo[kMaxEntries] = {};

    virtual ~TaskFindEntries() = default;
    // Flags, count and names cleared; the three entry records made.
    virtual void Init();

private:
    VrelmcIface::EntryInfo m_EntryStore[kMaxEntries];
};

struct TaskFindEntriesOldAPI final : TaskFindEntries
{
};

struct EventCardRemoved
{
    bool m_bWasCardRemoved = false;
};

struct Card
{
    VrelmcIface::CardStatus m_Status = VrelmcIface::STATUS_OK;
};

// The message the library asks the game to show, with up to four options.
struct TRCMessages
{
    static constexpr int kMessageLength = 1024; // terminator included
    static constexpr int kOptionLength = 128;
    static constexpr int kMaxOptions = 4;

    char16_t m_Message[kMessageLength] = {};
    char16_t m_MessageOption[kMaxOptions][kOptionLength] = {};
    int m_nOptions = 0;
    bool m_bWaitingForResponse = false;
    // The library's text ids of the message and its options (0 for none).
    u32 m_MessageId = 0;
    u32 m_OptionIds[kMaxOptions] = {};

    // Stores the message: a text that does not fit (1,024 characters or more)
    // is stored empty, a null text keeps the stored one; an option of 127
    // characters or more is stored empty; the slots past the count are
    // emptied; a message with options waits for the player's answer.
    void Store(const char16_t* message, u32 nOptions, const char16_t** options);
    // The option count and texts cleared, and the message text too when asked;
    // the waiting flag stays.
    void Clear(bool clearMessage);
    [[nodiscard]] const char16_t* GetTRCMessage() const;
    [[nodiscard]] const char16_t* GetMessageOption(int i) const;
    // The option that leaves the game for the system menu ("return to menu",
    // or "yes" to leaving for it), -1 for none.
    [[nodiscard]] int LeavingOption() const;
};

class GameInterface : public VrelmcIface::IGameInterface
{
public:
    GameInterface() = default;
    ~GameInterface() override = default;
    GameInterface(const GameInterface&) = delete;
    GameInterface& operator=(const GameInterface&) = delete;

    // The library's callbacks this layer answers.
    void ShowMessage(const char16_t* text, u32 numOptions, const char16_t** options) override;
    void ShowMessageIds(u32 messageId, u32 numOptions, const u32* optionIds) override;
    void ClearMessage() override;
    void SaveCheckDone(VrelmcIface::TaskResult result, VrelmcIface::CardStatus status) override;
    void ClearEntries() override {}
    void FindEntriesDone(VrelmcIface::CardStatus status) override;
    void Retry(VrelmcIface::CardStatus) override {}
    void SetAutosaveDone(VrelmcIface::TaskResult result, VrelmcIface::CardStatus status,
                         VrelmcIface::AutosaveState state) override;
    void CardRemoved() override;

    // Once a frame: the library's update with the frame's milliseconds; while
    // a request is active the main thread yields 10 ms to the task thread.
    virtual void Update();
    virtual void Shutdown() = 0;
    virtual TaskBootupCheck* GetTaskBootupCheck() = 0;
    virtual TaskSaveCheck* GetTaskSaveCheck() = 0;
    virtual void TASK_FindEntries();
    virtual TaskFindEntries* GetTaskFindEntries() = 0;
    virtual TaskMonitor* GetTaskMonitor() = 0;
    // Passes the player's answer to a waiting message.
    virtual void SelectOption(VrelmcIface::MessageChoices choice);
    virtual void CreateMemcardInstance(Vrelmc::SystemInterface& system, SInitParams& params) = 0;
    virtual void SetSystemInterface(Vrelmc::SystemInterface& system, SInitParams& params) = 0;
    virtual VrelmcIface::SaveInfo* Platform_CreateSaveInfos(u8 type) = 0;
    virtual void Platform_UpdateSaveInfo() = 0;
    virtual void Platform_ExitToCardManager(VrelmcIface::BootupCheckResults results) = 0;
    virtual void Init(SInitParams& params);
    virtual void SetMonitorDone(VrelmcIface::CardStatus status, VrelmcIface::MonitorState state) = 0;
    virtual void TASK_BootupCheck(bool unused) = 0;
    virtual void SetAutosave(bool state) = 0;
    virtual void TASK_Load(bool header, bool body) = 0;
    virtual void TASK_Delete() = 0;
    virtual void TASK_Save() = 0;
    virtual void Platform_InitSaveInfos() = 0;
    virtual VrelmcIface::REVSaveBanner* SaveBanner() = 0;
    virtual void TASK_BootupCheck() = 0;

    // The frame clock's milliseconds since the previous Update (0 at the
    // first); what the library's message timer counts.
    u32 ElapsedMilliseconds();
    // The main thread's yield while a request is active; tests that run the
    // library's task passes themselves replace it.
    void SetYield(void (*yield)(int milliseconds)) { m_pfnYield = yield; }

    STaskParams m_TaskParams;
    VrelmcIface::SaveInfo* m_pSaveInfoType1 = nullptr;
    TaskCheckCard m_TaskCheckCard;
    TaskSave m_TaskSave;
    TaskLoad m_TaskLoad;
    TaskDelete m_TaskDelete;
    TaskSetAutosave m_TaskSetAutosave;
    EventCardRemoved m_CardRemoved;
    Card m_Card;
    TRCMessages m_TRCMessages;
    VrelmcIface::MemcardInterface* m_Memcard = nullptr;
    VrelmcIface::MemcardTask m_ActiveTask = VrelmcIface::TASK_NONE;

protected:
    // A request the library refused: its record completed as failed.
    static void Refused(bool& completed, VrelmcIface::TaskResult& result);
    char m_SearchPattern[32] = {};

private:
    void (*m_pfnYield)(int milliseconds) = nullptr;
    s64 m_LastUpdateTicks = -1;
};

class GameInterfaceOldAPI : public GameInterface
{
public:
    static constexpr int kTextLength = 96; // terminator included

    GameInterfaceOldAPI();
    ~GameInterfaceOldAPI() override;

    void SaveDone(const char* entryName) override;
    // Hands out the 56- and 24,576-byte buffers; a file announcing larger
    // parts is cancelled (nothing is read into the buffers).
    Vrelmc::TaskStatus LoadReady(const char* entryName, u32 headerSize, u32 bodySize, char*& header,
                                 char*& body) override;
    int CheckLoadedData(const char*) override;
    void LoadDone(const char* entryName) override;
    void DeleteDone(const char* entryName) override;
    // At most three entries; entries that are not found are never recorded.
    void FoundEntry(const VrelmcIface::EntryInfo* entry) override;
    void Failed(VrelmcIface::TaskResult result, VrelmcIface::CardStatus status) override;
    void CardChecked(const VrelmcIface::CardInfo* info) override;
    void CardChanged(VrelmcIface::CardStatus status) override;
    using VrelmcIface::IGameInterface::CardChanged;

    void Shutdown() override;
    TaskBootupCheck* GetTaskBootupCheck() override { return &m_TaskBootupCheck; }
    TaskSaveCheck* GetTaskSaveCheck() override { return &m_TaskSaveCheck; }
    TaskFindEntries* GetTaskFindEntries() override { return &m_TaskFindEnteries; }
    TaskMonitor* GetTaskMonitor() override { return &m_TaskMonitor; }
    // The library heap, the thread and mutex services, the text hook.
    void SetSystemInterface(Vrelmc::SystemInterface& system, SInitParams& params) override;
    VrelmcIface::SaveInfo* Platform_CreateSaveInfos(u8 type) override;
    void Init(SInitParams& params) override;
    void SetMonitorDone(VrelmcIface::CardStatus status, VrelmcIface::MonitorState state) override;
    void TASK_BootupCheck(bool unused) override;
    // Nothing when the state is the one the library confirmed or an earlier
    // switch is still open.
    void SetAutosave(bool state) override;
    void TASK_Load(bool header, bool body) override;
    void TASK_Delete() override;
    void TASK_Save() override;
    void Platform_InitSaveInfos() override {}

    // The heap the library allocates from (131,072 bytes); set before Init.
    void SetLibraryHeap(Jx::Allocator::IAllocator* heap) { m_pLibraryHeap = heap; }

    Thread* m_Thread = nullptr;
    Mutex* m_Mutex = nullptr;
    char16_t mContentName[kTextLength] = {};
    char16_t m_TypeName[kTextLength] = {};
    VrelmcIface::SaveReq m_SaveRequirements;
    int m_SaveGameHeaderSize = 0;
    int m_SaveGameSize = 0;
    TaskBootupCheckOldAPI m_TaskBootupCheck;
    TaskMonitor m_TaskMonitor;
    TaskFindEntriesOldAPI m_TaskFindEnteries;
    TaskSaveCheck m_TaskSaveCheck;

protected:
    // The save entry's name ("VORLAINE0"), in a buffer of its own: the library
    // keeps the address while the request runs.
    char* SaveEntryName();
    // The sizes of the buffers LoadReady hands out.
    u32 m_HeaderCapacity = 0;
    u32 m_BodyCapacity = 0;

private:
    Jx::Allocator::IAllocator* m_pLibraryHeap = nullptr;
    char m_SaveEntry[32] = {};
    VrelmcIface::BootupCheckParams m_BootupParams;
    Mutex* m_SharedMutex = nullptr;
    VrelmcIface::SaveInfo m_SaveInfo;
    VrelmcIface::SaveReq* m_SaveReqList[1] = {};
    char m_BootupPattern[2] = "*";
};

class GameInterfaceREV : public GameInterfaceOldAPI
{
public:
    static constexpr int kBannerTextLength = 64; // terminator included

    GameInterfaceREV();

    void BootupCheckDone(VrelmcIface::CardStatus status, VrelmcIface::BootupCheckResults results) override;
    void ReturnToMenuScreen(VrelmcIface::TaskResult result, VrelmcIface::CardStatus status) override;
    void SaveDone(const char* entryName) override;
    void Failed(VrelmcIface::TaskResult result, VrelmcIface::CardStatus status) override;
    // Then the reset inhibit: held through a save unless a message the
    // library calls safe waits for the player; released otherwise.
    void Update() override;
    void SelectOption(VrelmcIface::MessageChoices choice) override;
    void CreateMemcardInstance(Vrelmc::SystemInterface& system, SInitParams& params) override;
    void Platform_UpdateSaveInfo() override {}
    void Platform_ExitToCardManager(VrelmcIface::BootupCheckResults results) override;
    void Init(SInitParams& params) override;
    void TASK_Save() override;
    VrelmcIface::REVSaveBanner* SaveBanner() override { return &m_SaveBanner; }

    // Whether the reset and power buttons are held.
    static bool ResetInhibited(VrelmcIface::MemcardTask active, bool messageWaiting, bool resettable);

    Vrelmc::REVIconDataInfo m_RevIconDataInfo;
    Vrelmc::REVBannerDataInfo m_RevBannerDataInfo;
    VrelmcIface::REVSaveBanner m_SaveBanner;
    char16_t m_pIPLTitle[kBannerTextLength] = {};
    char16_t m_pIPLComment[kBannerTextLength] = {};
};

class GameInterfaceCommon : public GameInterfaceREV
{
};

// Copies at most size - 1 characters and terminates; null copies as empty.
void CopyWide(char16_t* dst, const char16_t* src, int size);
// The wide text's length, stopping at limit.
int WideLength(const char16_t* text, int limit);

} // namespace KESTRA::MEMCARD
