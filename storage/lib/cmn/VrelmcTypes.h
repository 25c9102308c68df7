// The save library core's shared types: results, statuses, task and state
// numbers, the messages the library posts and the replies it takes, the records
// its tasks fill and the host services it is given.
//
// Wide texts are UTF-16 (char16_t). No record here is ever written to storage:
// the save container's on-flash forms are written field by field
// (FileHeader.h, REVDriver.h).
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

namespace Vrelmc
{

// TranslateTaskResult passes 0 to 4 on by value, so these numbers must stay equal to those of
// VrelmcIface::TaskResult.
enum TaskResult : int
{
    RESULT_SUCCESS = 0,
    RESULT_FAILED = 1,
    RESULT_CANCELLED = 2,
    RESULT_RETRY = 3,
    RESULT_MENU_SCREEN = 4, // the player chose to leave for the console's menu
    RESULT_UNKNOWN = 5,
};

// The game's enum of the same name has other numbers from 3 on, so a value crosses over only
// through TranslateCardStatus. A status added here reaches the game as unknown until it gets a
// case there.
enum CardStatus : int
{
    STATUS_OK = 0,
    STATUS_NO_CARD = 1,
    STATUS_CARD_CHANGED = 2,
    STATUS_CARD_UNFORMATTED = 3,
    STATUS_CARD_DAMAGED = 4,
    STATUS_WRONG_DEVICE = 5,
    STATUS_CARD_FULL = 6,
    STATUS_ACCESS_DENIED = 7,
    STATUS_INSUFFICIENT_SYS_BLOCK = 8,
    STATUS_INSUFFICIENT_SYS_FILE = 9,
    STATUS_INSUFFICIENT_HOME_BLOCK = 10,
    STATUS_INSUFFICIENT_HOME_FILE = 11,
    STATUS_FILE_NOT_FOUND = 12,
    STATUS_ENTRY_NOT_FOUND = 13,
    STATUS_ENTRY_ALREADY_EXISTS = 14,
    STATUS_FILE_NOT_OPENED = 15,
    STATUS_FILE_CORRUPTED = 16,
    STATUS_DIRECTORY_NOT_FOUND = 17,
    STATUS_DIRECTORY_NOT_EMPTY = 18,
    STATUS_TOO_MANY_OPENED_FILES = 19,
    STATUS_CANNOTMOUNT = 20,
    STATUS_FILE_DELETED = 21,
    STATUS_RANGE_ERROR = 22,
    STATUS_CARD_REMOVED = 23,
    STATUS_INACCESSIBLE_CARD = 24,
    STATUS_EXIT_TO_CARD_MANAGER = 25,
    STATUS_FAILED = 26,
    STATUS_UNKNOWN = -1,
};

// The explicit 10, 20 and 30 agree with plain counting. An id inserted earlier shifts its
// followers only up to the next such number: one more before TID_TRC_LISTENTRIES would make that
// 10 as well, equal to TID_TRC_LISTFILES, and the language accepts the duplicate. Renumber the
// explicit values along with any insertion.
enum TaskID : int
{
    TID_NONE = 0,
    TID_TRC_STARTGAME,
    TID_TRC_CARDEXISTS,
    TID_TRC_GETCARDINFO,
    TID_TRC_LOADFILE,
    TID_TRC_SAVECHECK,
    TID_TRC_SAVEFILE,
    TID_TRC_DELETEFILE,
    TID_TRC_LIST,
    TID_TRC_LISTENTRIES,
    TID_TRC_LISTFILES = 10,
    TID_TRC_MOUNT,
    TID_TRC_FORMAT,
    TID_STARTGAME_COMMON,
    TID_CARD_EXISTS,
    TID_GET_CARD_INFO,
    TID_MOUNT,
    TID_UNMOUNT,
    TID_CREATE_DIRECTORY,
    TID_DELETE_DIRECTORY,
    TID_OPEN = 20,
    TID_CLOSE,
    TID_DELETE,
    TID_SEEK,
    TID_READ,
    TID_WRITE,
    TID_FLUSH,
    TID_SET_ATTRIBUTES,
    TID_FORMAT,
    TID_FIND,
    TID_SAVE_FILE = 30,
    TID_CHECK_DIRECTORY,
    TID_CHANGE_DIRECTORY,
    TID_CHECK_SPACE,
    TID_SHOW_CARD_STATUS_MSG,
    // One past the last id, so 35, with TID_NONE counted in. It has to stay last to remain usable
    // as a count.
    TID_TOTAL,
};

// As in TaskID, every tenth state has its number written out, up to 120, and these must move
// together with any insertion. TS_END comes out as 126.
enum TaskState : int
{
    TS_START = 0,
    TS_RESULT,
    TS_CHECK_RESULT,
    TS_FAILED,
    TS_SUCCESS,
    TS_WAIT_FOR_USER_REPLY,
    TS_REALLY_EXIT_CONFIRMATION,
    TS_FIND_DIRECTORY,
    TS_CHANGE_DIRECTORY,
    TS_CHANGE_DIRECTORY_RESULT,
    TS_SEARCH = 10,
    TS_FIND_FIRST,
    TS_FIND_NEXT,
    TS_FIND_FILE,
    TS_FIND_FILE_RESULT,
    TS_FILE_NOT_FOUND,
    TS_FIND_ICONSYS_RESULT,
    TS_FIND_DUMMYFILE_RESULT,
    TS_ENTRY_NOT_FOUND,
    TS_CHECK_CARD,
    TS_CHECK_CARD_RESULT = 20,
    TS_CHECK_NEXT_CARD,
    TS_GET_CARD_INFO,
    TS_NO_CARD_ASK_USER,
    TS_NO_CARD_WAIT_FOR_USER_REPLY,
    TS_CHECK_SPACE,
    TS_CHECK_SPACE_RESULT,
    TS_CHECK_MAX_FILES,
    TS_CHECK_MAX_FILES_RESULT,
    TS_INSUFFICIENT_SYSTEM_BLOCK_ASK_USER,
    TS_INSUFFICIENT_SYSTEM_INODE_ASK_USER = 30,
    TS_INSUFFICIENT_HOME_BLOCK_ASK_USER,
    TS_INSUFFICIENT_HOME_INODE_ASK_USER,
    TS_INSUFFICIENT_SPACE_ASK_USER,
    TS_NO_AUTOSAVE_CONFIRM,
    TS_NO_AUTOSAVE_CONFIRM_WAIT_FOR_REPLY,
    TS_CHECK_FOR_PREVIOUS_SAVE,
    TS_AUTOSAVE_ENABLE_WAIT_FOR_REPLY,
    TS_CONTINUE_NO_SAVE,
    TS_CHECK_DIRECTORY,
    TS_CHECK_DIRECTORY_RESULT = 40,
    TS_CREATE_DIRECTORY,
    TS_CREATE_DIRECTORY_RESULT,
    TS_CHECK_ICON_SYS,
    TS_CHECK_ICON_SYS_RESULT,
    TS_CHECK_STATIC_ICON,
    TS_CHECK_STATIC_ICON_RESULT,
    TS_CHECK_COPY_ICON,
    TS_CHECK_COPY_ICON_RESULT,
    TS_CHECK_DELETE_ICON,
    TS_CHECK_DELETE_ICON_RESULT = 50,
    TS_CHECK_DUMMY_FILE,
    TS_CHECK_DUMMY_FILE_RESULT,
    TS_SAVE_ICON_SYS,
    TS_SAVE_ICON_SYS_RESULT,
    TS_SAVE_STATIC_ICON,
    TS_SAVE_STATIC_ICON_RESULT,
    TS_SAVE_COPY_ICON,
    TS_SAVE_COPY_ICON_RESULT,
    TS_SAVE_DELETE_ICON,
    TS_SAVE_DELETE_ICON_RESULT = 60,
    TS_SAVE_FAILED_ASK_USER,
    TS_CHECK_FORMAT_RESULT,
    TS_OVERWRITE_ASK_USER,
    TS_OVERWRITE_CHECK_USER_REPLY,
    TS_SHOW_SAVE_WARNING,
    TS_FORMAT_WAIT_FOR_USER_CONFIRMATION,
    TS_FORMAT,
    TS_FORMAT_WAIT_FOR_RESULT,
    TS_WRITE_READY,
    TS_WRITE_WAIT = 70,
    TS_SAVE_FAILED,
    TS_SAVE_FAILED_INFORM_USER,
    TS_SAVE_FAILED_WAIT_FOR_USER_REPLY,
    TS_WRITE,
    TS_WRITE_RESULT,
    TS_SHOW_LOAD_WARNING_MSG,
    TS_READ_READY,
    TS_READ_WAIT,
    TS_SHOW_RESULT,
    TS_USER_CHECK_DATA = 80,
    TS_USER_CHECK_DATA_RESULT,
    TS_OPEN_FILE,
    TS_OPEN_FILE_RESULT,
    TS_CLOSE_FILE,
    TS_CLOSE_FILE_RESULT,
    TS_FIND_FILE_SIZE,
    TS_FIND_FILE_SIZE_RESULT,
    TS_DELETE_FILE_ASK_USER,
    TS_DELETE_WAIT_FOR_USER_REPLY,
    TS_DELETE_FILE = 90,
    TS_DELETE_FILE_RESULT,
    TS_DELETE_ALL_FILES,
    TS_DELETE_DIRECTORY,
    TS_DELETE_DIRECTORY_RESULT,
    TS_DISPLAY_RESULT,
    TS_GET_FREE_SPACE,
    TS_WAIT_FOR_RESULT,
    TS_DELAY,
    TS_UNFORMAT_RESULT,
    TS_LOAD_READY = 100,
    TS_MOUNT,
    TS_MOUNT_RESULT,
    TS_CHECK_REMOUNT,
    TS_SET_ATTRIBUTE,
    TS_CHECK_MOUNT_RESULT,
    TS_BAD_CARD_ASK_USER,
    TS_ERROR_ASK_USER,
    TS_MOUNT_RESULT_WAIT_USER_REPLY,
    TS_RETRY,
    TS_SAVE_READY = 110,
    TS_UPDATE_SPACE_USED,
    TS_FOUND_FILE_ASK_USER,
    TS_FILE_LIMIT_WAIT_FOR_REPLY,
    TS_LOAD_FAILED_INFORM_USER,
    TS_LOAD_FAILED_WAIT_FOR_USER_REPLY,
    TS_DELETE_FAILED_INFORM_USER,
    TS_DELETE_FAILED_WAIT_FOR_USER_REPLY,
    TS_FAILED_CARD_REMOVED_INFORM_USER,
    TS_FAILED_CARD_REMOVED_WAIT_FOR_USER_REPLY,
    TS_SAVE_DIRECTORY_FILES = 120,
    TS_CREATE_DIRECTORY_TABLE,
    TS_CONFIRM_CHECKING_DIRECTORY,
    TS_SHOW_CARD_STATUS_MSG,
    TS_LIST,
    TS_DONE,
    TS_END,
};

// The numbers match the TaskID of the finished task only from 1 to 7. After that the order
// differs: TID_TRC_LIST is 8 while LMSG_TRC_LIST_DONE is 9, so a done message cannot be computed
// from a task id.
enum LibMessage : int
{
    LMSG_NONE = 0,
    LMSG_TRC_STARTGAME_DONE,
    LMSG_TRC_CARDEXISTS_DONE,
    LMSG_TRC_GETCARDINFO_DONE,
    LMSG_TRC_LOADFILE_DONE,
    LMSG_TRC_SAVECHECK_DONE,
    LMSG_TRC_SAVEFILE_DONE,
    LMSG_TRC_DELETEFILE_DONE,
    LMSG_TRC_LISTFILES_DONE,
    LMSG_TRC_LIST_DONE,
    LMSG_CARD_EXISTS_DONE = 10,
    LMSG_CARD_INFO_DONE,
    LMSG_CREATE_DIRECTORY_DONE,
    LMSG_DELETE_DIRECTORY_DONE,
    LMSG_FIND_FILE_DONE,
    LMSG_OPEN_FILE_DONE,
    LMSG_CLOSE_FILE_DONE,
    LMSG_DELETE_FILE_DONE,
    LMSG_SET_ATTRIBUTE_DONE,
    LMSG_SEEK_DONE,
    LMSG_READ_DONE = 20,
    LMSG_WRITE_DONE,
    LMSG_FLUSH_DONE,
    LMSG_MOUNT_DONE,
    LMSG_UNMOUNT_DONE,
    LMSG_IS_IT_YOUR_DIRECTORY,
    LMSG_IS_IT_YOUR_FILE,
    LMSG_TRC,
    LMSG_FILE_INFO,
    LMSG_READ_READY,
    LMSG_WRITE_READY = 30,
    LMSG_CHECK_DATA_INTEGRITY,
    LMSG_FORMAT_DONE,
    LMSG_TASK_UNKNOWN,
};

// Not numbered like the game's MessageChoices: CHOICE_OPTION1 is 1, which here means
// UMSG_WRITE_COMPLETE. A choice needs converting, not casting, to become UMSG_OPTION1 (10).
enum UserMessage : int
{
    UMSG_NONE = 0,
    UMSG_WRITE_COMPLETE,
    UMSG_READ_COMPLETE,
    UMSG_YES,
    UMSG_NO,
    UMSG_OK,
    UMSG_DATA_OK,
    UMSG_DATA_CORRUPT,
    // Also the reply HiddenReply gives for the save, load and delete warnings when they are
    // hidden, so that these count as having been shown for their time.
    UMSG_EXPIRE_DELAY,
    UMSG_SHOW_CARD_CHECKING_MSG,
    UMSG_OPTION1 = 10,
    UMSG_OPTION2,
    UMSG_OPTION3,
    UMSG_OPTION4,
    UMSG_TOTAL,
};

// The interface's answers to a guideline message, as bits.
enum InputOptions : int
{
    IO_NONE = 0,
    // Each option has its own bit, so one value can carry several: IO_RETRY | IO_CONTINUE is 5.
    IO_RETRY = 1,
    IO_FORMAT = 2,
    IO_CONTINUE = 4,
    IO_OVERWRITE = 8,
    IO_MANAGE = 16,
    IO_DELETE = 32,
    IO_NO = 64,
    IO_YES = 128,
    IO_A_BUTTON = 256,
    IO_MENU_SCREEN = 512,
};

enum SaveTaskType : int
{
    SAVETASK_CHECK = 0,
    SAVETASK_SAVE = 1,
};

enum DataStatus : int
{
    DATA_OK = 0,
    DATA_CORRUPT = 1,
};

// The game gives this answer in LoadReady: TASK_CONTINUE once it has set both buffers, TASK_CANCEL
// to stop the load.
enum TaskStatus : int
{
    TASK_CONTINUE = 0,
    TASK_CANCEL = 1,
};

// A list-task kind the list call takes and does not use.
enum ListTaskType : int
{
    LISTTASK_DEFAULT = 0,
};

// Pictures of the save banner.
enum REVImageFormat : int
{
    // A 16-bit pixel, hence the u16 image pointers below. With the top bit set it is opaque with 5
    // bits per colour; with it clear it has 3 bits of alpha and 4 per colour.
    REVIF_RGB5A3 = 0,
};

// The values are codes, not durations, and run against them: 1 is the 12-frame pause and 3 the
// 4-frame one. Comparing or multiplying them gives wrong timings.
enum REVAnimationPause : int
{
    REVIS_NONE = 0,
    REVIS_12FRAMES = 1,
    REVIS_8FRAMES = 2,
    REVIS_4FRAMES = 3,
};

enum REVAnimationImageLoop : int
{
    REVIL_NONE = 0,
    REVIL_REPEAT = 1,
    REVIL_BACK_AND_FORTH = 2,
};

// Sizes both arrays of REVIconDataInfo, so a frame count above it would index past their ends.
inline constexpr int kMaxIconFrames = 8;

// Entry i of imageData and of animationPause belong to the same frame. The pictures are only
// pointed to and must outlive the record. GameInfo's constructor copies numIconFrames at once, so
// the count has to be set before that and a later change does not reach the global.
struct REVIconDataInfo
{
    int numIconFrames = 0; // 0 to 8
    const u16* imageData[kMaxIconFrames] = {};
    REVAnimationPause animationPause[kMaxIconFrames] = {};
    REVImageFormat imageFormat = REVIF_RGB5A3;
    REVAnimationImageLoop animationLoop = REVIL_NONE;
};

struct REVBannerDataInfo
{
    REVImageFormat imageFormat = REVIF_RGB5A3;
    const u16* imageData = nullptr;
};

// Declared with its underlying type but without values: that is enough to store it by value and to
// zero it with {}. The full definition must name int too, or the two declarations conflict.
enum REVFilePermission : int;

// A storage device; there is one, the console flash, so nothing looks inside.
struct CardID
{
    u8 mUnused = 0;
};

// Holds pointers, not texts: a copy shares the strings, which must stay alive as long as any copy
// is in use.
struct FileInfo
{
    char* fileName = nullptr;
    int fileByteSize = 0; // bytes of user data
    const char16_t* gameTitle = nullptr;
    REVFilePermission filePermission = {};
    const char16_t* fileTypeName = nullptr;
    const char16_t* fileContentName = nullptr;
    const char16_t* deleteScreen = nullptr;
};

// Only declared here, so code that sees just this header can pass the pointer along but cannot
// look inside or delete the object properly.
class OpenFileDescriptor;

// Read mMsg first, since it tells which part of info has meaning, then the result and status.
// Copying a message copies its pointers, so the names, texts and file handle remain shared with
// the original.
struct Message
{
    struct TrcOption
    {
        u32 mMsgId = 0;
        const char16_t* mMsg = nullptr;
    };
    // Every part is there at once; which one a message fills is its kind's.
    struct DetailInfo
    {
        struct Trc
        {
            u32 mMsgId = 0;
            const char16_t* mMsg = nullptr;
            // At most 4, the size of mOptions, in step with the four option replies UMSG_OPTION1
            // to UMSG_OPTION4.
            u32 mNumOptions = 0;
            TrcOption mOptions[4];
        };
        struct CardInfo
        {
            CardID cardID;
            int freeSpace = 0;
            int freeFiles = 0;
        };
        // Inside Message this name hides Vrelmc::FileInfo, a different record. The same holds for
        // CardInfo, which is neither CardID nor the game's CardInfo.
        struct FileInfo
        {
            char* fileName = nullptr;
            int fileSize = 0;
            u32 userDataOffset = 0;
            const char16_t* deleteScreen = nullptr;
        };
        struct OpenResult
        {
            OpenFileDescriptor* fileHandle = nullptr;
            char* fileName = nullptr;
            u32 fileLength = 0; // the file's length on flash, as the open measured it
        };
        struct ReadResult
        {
            int bytesRead = 0;
        };
        struct WriteResult
        {
            int bytesWritten = 0;
        };
        struct SeekResult
        {
            u32 filePosition = 0;
        };
        struct DirectoryInfo
        {
            char* name = nullptr;
        };

        // Plain members instead of a union: the parts have default member values, which would
        // delete a union's default constructor. So a part that was not filled reads as zero or
        // null, at the price of a larger message.
        Trc trc;
        CardInfo cardInfo;
        FileInfo fileInfo;
        OpenResult openResult;
        ReadResult readResult;
        WriteResult writeResult;
        SeekResult seekResult;
        DirectoryInfo directoryInfo;
    };

    LibMessage mMsg = LMSG_NONE;
    // Starts as unknown, like the status below, because 0 would mean success: a message whose
    // sender sets no outcome must not pass for a good one.
    TaskResult mTaskResult = RESULT_UNKNOWN;
    CardStatus mCardStatus = STATUS_UNKNOWN;
    DetailInfo info;
};

// Threads and mutexes the host makes for the library. Both bases answer 0
// from AddRef and Release; the host's implementations count references.
class IThread
{
public:
    // Called on an existing object, so the one in SystemInterface can serve as the maker of
    // further threads.
    virtual IThread* CreateInstance() = 0;
    virtual int AddRef() { return 0; }
    virtual int Release() { return 0; }
    virtual void SetStackSize(u32 size) = 0;
    // There is no parameter for the entry's argument, so what the entry receives in its void* is
    // up to the implementation.
    virtual void Begin(int (*entry)(void*)) = 0;
    virtual void WaitForEnd(int unused) = 0;
    virtual void Sleep(int milliseconds) = 0;
    virtual void SetPriority(int priority) = 0;

protected:
    // Protected, so that code holding an IThread* cannot delete it; a holder gives it up through
    // Release. IMutex follows the same pattern.
    virtual ~IThread() = default;
};

class IMutex
{
public:
    virtual IMutex* CreateInstance() = 0;
    virtual int AddRef() { return 0; }
    virtual int Release() { return 0; }
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

protected:
    virtual ~IMutex() = default;
};

// The host's text of a guideline message id, or null.
using GetStrCallback = const char16_t* (*)(int messageId);

// The host services, copied by value.
struct SystemInterface
{
    // Copying the struct copies bare pointers and touches no reference count, so the services must
    // outlive every copy, such as the mISystem that MemcardInterfaceImpl keeps.
    Jx::Allocator::IAllocator* mAllocator = nullptr;
    IThread* mThread = nullptr;
    IMutex* mMutex = nullptr;
    // A plain function pointer without a context argument: it takes a free function or a lambda
    // without captures. Since it may answer null for an id, check the text before using it.
    GetStrCallback mGetStrCallback = nullptr;
};

} // namespace Vrelmc
