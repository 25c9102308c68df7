// The save library's game-facing side: the statuses and requests the game sees,
// the records it hands over, the callbacks it implements (IGameInterface) and
// the one interface object it talks to (MemcardInterface).
//
// The game makes one request at a time (boot-up check, save, load, delete,
// find entries, switch autosave), calls Update once a frame and hears of
// progress, messages to show and the outcome through its IGameInterface, always
// from inside Update on the thread that calls it.
#pragma once

#include "platform/os/OSTypes.h"
#include "storage/lib/cmn/VrelmcTypes.h"

namespace Vrelmc
{
// The banner's icon frame count, which the space check reads; set by GameInfo.
extern int gNumBannerIcons;
} // namespace Vrelmc

namespace VrelmcIface
{

enum TaskResult : int
{
    RESULT_SUCCESS = 0,
    RESULT_FAILED = 1,
    RESULT_CANCELLED = 2,
    RESULT_RETRY = 3,
    RESULT_MENU_SCREEN = 4,
    RESULT_UNKNOWN = 5,
};

enum CardStatus : int
{
    STATUS_OK = 0,
    STATUS_NO_CARD = 1,
    STATUS_CARD_CHANGED = 2,
    STATUS_CARD_REMOVED = 3,
    STATUS_CARD_UNFORMATTED = 4,
    STATUS_CARD_DAMAGED = 5,
    STATUS_WRONG_DEVICE = 6,
    STATUS_CARD_ERROR = 7,
    STATUS_ENTRY_CORRUPTED = 8,
    STATUS_ENTRY_NOT_FOUND = 9,
    STATUS_ENTRY_DELETED = 10,
    STATUS_INSUFFICIENT_SYS_BLOCK = 11,
    STATUS_INSUFFICIENT_SYS_FILE = 12,
    STATUS_INSUFFICIENT_HOME_BLOCK = 13,
    STATUS_INSUFFICIENT_HOME_FILE = 14,
    STATUS_CANNOTMOUNT = 15,
    STATUS_RETRY_BOOT_FLOW = 16,
    STATUS_EXIT_TO_CARD_MANAGER = 17,
    STATUS_UNKNOWN = -1,
};

// Requests, as bits.
enum MemcardTask : int
{
    TASK_NONE = 0,
    TASK_CHECKCARD = 1,
    TASK_BOOTUPCHECK = 2,
    TASK_SAVECHECK = 4,
    TASK_SAVE = 8,
    TASK_LOAD = 16,
    TASK_DELETE = 32,
    TASK_FINDENTRIES = 64,
    TASK_SETAUTOSAVE = 128,
    TASK_MONITOR = 256,
};

// A device as bits of port and slot; the console flash is REV_FLASHMEMORY_PORT.
enum CardId : int
{
    PORT1_SLOT1 = 1,
    PORT1_SLOT2 = 2,
    PORT1_SLOT3 = 4,
    PORT1_SLOT4 = 8,
    PORT1_ALL = 15,
    PORT1_DEFAULT = 1,
    PORT2_SLOT1 = 16,
    PORT2_SLOT2 = 32,
    PORT2_SLOT3 = 64,
    PORT2_SLOT4 = 128,
    PORT2_ALL = 240,
    PORT2_DEFAULT = 16,
    PORT3_SLOT1 = 256,
    PORT3_SLOT2 = 512,
    PORT3_SLOT3 = 1024,
    PORT3_SLOT4 = 2048,
    PORT3_ALL = 3840,
    PORT3_DEFAULT = 256,
    PORT4_SLOT1 = 4096,
    PORT4_SLOT2 = 8192,
    PORT4_SLOT3 = 16384,
    PORT4_SLOT4 = 32768,
    PORT4_ALL = 61440,
    PORT4_DEFAULT = 4096,
    REV_FLASHMEMORY_PORT = 4096,
    PORT5_SLOT1 = 65536,
    PORT5_DEFAULT = 65536,
    MAX_CARDID = 65536,
    CARD_UNKNOWN = -1,
};

enum MessageChoices : int
{
    CHOICE_NONE = 0,
    CHOICE_OPTION1 = 1,
    CHOICE_OPTION2 = 2,
    CHOICE_OPTION3 = 3,
    CHOICE_OPTION4 = 4,
};

// SetMessage's first argument: 1 hides message classes, 2 forces them, any
// other value returns them to the default.
enum MessageState : int
{
    MESSAGE_DEFAULT = 0,
    MESSAGE_HIDE = 1,
    MESSAGE_FORCE = 2,
};

enum AutosaveState : int
{
    AUTOSAVE_DISABLE = 0,
    AUTOSAVE_ENABLE = 1,
};

enum MonitorState : int
{
    MONITOR_OFF = 0,
    MONITOR_ON = 1,
    MONITOR_ON_USER_CANCELLED = 2,
};

enum TitleType : int
{
    TITLE_DEFAULT = 0,
    TITLE_ALTERNATE = 1,
};

enum NameType : int
{
    NAME_ENTRY = 0,
    NAME_PATH = 1,
};

enum DataFormat : int
{
    FORMAT_LAYER2 = 0, // the container of FileHeader.h
};

inline constexpr u32 kMaxTitle = 32;

struct REVSaveBanner
{
    const char16_t* mComment1 = nullptr;
    const char16_t* mComment2 = nullptr;
    const Vrelmc::REVIconDataInfo* mIconDataInfo = nullptr;
    const Vrelmc::REVBannerDataInfo* mBannerDataInfo = nullptr;

    void Clear() { *this = REVSaveBanner{}; }
};

struct GameInfo
{
    char16_t mGameTitle[kMaxTitle + 1] = {};
    u32 mTitleId = 0;
    bool mMultipleSaveTypesUsed = false;
    REVSaveBanner* mSaveBanner = nullptr;

    GameInfo() = default;
    // Copies at most 32 characters of the title and stores the banner's icon
    // frame count for the space check (0 without a banner or icons).
    GameInfo(const char16_t* title, u32 titleId, bool multipleSaveTypes, REVSaveBanner* banner);
};

struct TitleInfo
{
    TitleType mTitleType = TITLE_DEFAULT;
    u32 mTitleId = 0;
    NameType mNameType = NAME_ENTRY;
    DataFormat mDataFormat = FORMAT_LAYER2;

    void Clear() { *this = TitleInfo{}; }
};

struct CardInfo
{
    CardId mCardId = CARD_UNKNOWN;
    CardStatus mStatus = STATUS_UNKNOWN;
    u32 mFreeSpace = 0;
    u32 mFreeFiles = 0;

    void Clear() { *this = CardInfo{}; }
};

// One save found.
struct EntryInfo
{
    char* mName = nullptr;
    CardStatus mStatus = STATUS_ENTRY_CORRUPTED;
    u32 mEntryBlocks = 0; // the player's blocks
    u32 mUserDataSize = 0;

    void Clear() { *this = EntryInfo{}; }
};

struct REVSaveInfo
{
    Vrelmc::REVFilePermission mFilePermission = {};
    const char16_t* mDeleteScreen = nullptr;
};

// One save type.
struct SaveInfo
{
    REVSaveInfo mREVInfo;
    u32 mHeaderSize = 0;
    u32 mBodySize = 0;
    const char16_t* mTypeName = nullptr;
    const char16_t* mContentName = nullptr;
    bool mHidden = false;

    void Clear() { *this = SaveInfo{}; }
};

struct SaveReq
{
    u32 mNumSaves = 0;
    SaveInfo* mSaveInfo = nullptr;
};

struct BootupCheckParams
{
    char* mEntryNamePattern = nullptr;
    u32 mNumSaveTypes = 0;
    SaveReq** mSaveReqs = nullptr; // one per save type
    u32 mValidCardIds = 0;
    const char16_t* mDeleteScreen = nullptr;
};

struct BootupCheckResults
{
    CardId mFirstGoodCard = CARD_UNKNOWN;
    bool mEntryFound = false;
    u32 mNumBlocksNeeded = 0;

    void Clear() { *this = BootupCheckResults{}; }
};

struct AutoloadEntry
{
    char* entryName = nullptr;
    const char16_t* content = nullptr;
};

// The game's side: every callback comes from inside MemcardInterface::Update.
class IGameInterface
{
public:
    virtual void ShowMessage(const char16_t* text, u32 numOptions, const char16_t** options) = 0;
    // Just before ShowMessage: the text ids of the message and of its
    // options, which say what each option does.
    virtual void ShowMessageIds(u32 /*messageId*/, u32 /*numOptions*/, const u32* /*optionIds*/) {}
    virtual void ClearMessage() = 0;
    virtual void BootupCheckDone(CardStatus status, BootupCheckResults results) = 0;
    virtual void SaveCheckDone(TaskResult result, CardStatus status) = 0;
    virtual void ReturnToMenuScreen(TaskResult result, CardStatus status) = 0;
    virtual void SaveDone(const char* entryName) = 0;
    // A valid file is about to be read and the game gave no buffers: set both
    // and answer TASK_CONTINUE, or answer TASK_CANCEL.
    virtual Vrelmc::TaskStatus LoadReady(const char* entryName, u32 headerSize, u32 bodySize, char*& header,
                                         char*& body) = 0;
    virtual int CheckLoadedData(const char* data) = 0;
    virtual void LoadDone(const char* entryName) = 0;
    virtual void DeleteDone(const char* entryName) = 0;
    virtual void ClearEntries() = 0;
    virtual void FoundEntry(const EntryInfo* entry) = 0;
    virtual void FindEntriesDone(CardStatus status) = 0;
    virtual void Retry(CardStatus status) = 0;
    virtual void Failed(TaskResult result, CardStatus status) = 0;
    virtual void CardChecked(const CardInfo* info) = 0;
    virtual void SetAutosaveDone(TaskResult result, CardStatus status, AutosaveState state) = 0;
    virtual void CardRemoved() = 0;
    virtual void CardChanged(CardStatus status) = 0;
    virtual void CardChanged(TaskResult, CardStatus status) { CardChanged(status); }

protected:
    virtual ~IGameInterface() = default;
};

class MemcardInterfaceImpl;

// The one interface object. CreateInstance hands the allocator over on every
// call and makes the object only once; destroying it ends the single instance.
class MemcardInterface
{
public:
    static MemcardInterface* CreateInstance(Vrelmc::SystemInterface* system, IGameInterface* game,
                                            GameInfo* info);
    ~MemcardInterface();

    // Each request answers false when it is refused (another one runs).
    bool BootupCheck(const BootupCheckParams* params, u32 nEntries, const AutoloadEntry* entries);
    // The title description is not kept: the container is the one format.
    bool Save(const char* entryName, char* header, char* body, const SaveInfo* saveInfo,
              const TitleInfo* titleInfo);
    bool Load(const char* entryName, char* header, char* body, const char16_t* contentName,
              const TitleInfo* titleInfo, const char16_t* typeName);
    bool Delete(const char* entryName, const char16_t* contentName);
    bool FindEntries(const char* pattern, const TitleInfo* titleInfo);
    bool SetAutosave(AutosaveState state, u32 nSaveReqs, SaveReq** saveReqs, const char* entryName,
                     CardId card);
    void MessageDone(MessageChoices choice);
    void SetMessage(MessageState state, u32 mask);
    MemcardTask Update(u32 elapsedTime);

    MemcardInterfaceImpl* mImpl = nullptr;
};

} // namespace VrelmcIface
