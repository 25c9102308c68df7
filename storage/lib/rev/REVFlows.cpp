// The guideline flows the game starts: the start-of-game check, the storage
// presence and information flows, the load, the save check and the save, the
// delete and the list. Each is a state machine over the shared stages
// (REVSubFlows.cpp) and ends with its done message.
//
// Where the flows as first written would wait for ever or report a failure as
// success, they end instead: the start-of-game check, the save check and the
// save start over at most three times (StartOver) on storage the space check
// could not read, and the start-of-game check as often on a mount that found
// the storage changed, then fail; a failed write or close is a failed save
// however its message is answered; a driver failure while loading is shown as
// damaged storage, never as damaged data with an offer to delete.
#include <cassert>

#include "storage/lib/rev/REVInterface.h"
#include "storage/lib/rev/VrelmcLocale.h"

namespace Vrelmc
{

namespace
{

constexpr u32 kContinueOrMenu = IO_CONTINUE | IO_MENU_SCREEN; // 0x204
constexpr u32 kNoOrYes = IO_NO | IO_YES;                      // 0xc0
constexpr u32 kRetryOrContinue = IO_RETRY | IO_CONTINUE;      // 0x5
constexpr u32 kContinueOrDelete = IO_CONTINUE | IO_DELETE;    // 0x24

u32 Pack(u32 first, u32 second = 0)
{
    return first | (second << 8);
}

// A text holding the one character U+0008, for a missing type name.
const char16_t kNoTypeName[] = {0x0008, 0};

const char16_t* TypeOrMarker(const char16_t* type)
{
    return type != nullptr ? type : kNoTypeName;
}

InputOptions Decode(u32 answers, const Task& task)
{
    return REVInterface::ConvertUmsgToOption(REVInterface::mUserMsg, static_cast<int>(answers), task.mID);
}

void UnmountFlow(TaskTrc& flow)
{
    if (flow.mMounted)
    {
        if (REVDriver* driver = REVInterface::Driver())
            driver->Unmount(flow.mCardID);
        flow.mMounted = false;
    }
}

// The shortage messages of the save check and the save. False for a status
// without one (an answer that names no limit short): the caller posts the
// save error instead.
bool PostShortage(const TaskTrcSaveFile& flow, CardStatus status, u32 flashBlocks)
{
    REVMessage& msg = REVInterface::mTaskMsg;
    const u32 shown = ShownBlocks(flashBlocks);
    const char16_t* name =
        flow.mFileInfo.fileTypeName != nullptr ? flow.mFileInfo.fileTypeName : flow.mFileInfo.fileContentName;
    switch (status)
    {
    case STATUS_INSUFFICIENT_SYS_BLOCK:
        msg.LC_msg(LC_SAVE_SYSBLOCK, Pack(LC_CONTINUE_WITHOUT_SAVE, LC_RETURN_TO_MENU), shown,
                   BlockWord(shown));
        return true;
    case STATUS_INSUFFICIENT_SYS_FILE:
        msg.LC_msg(LC_SAVE_SYSINODE, Pack(LC_CONTINUE_WITHOUT_SAVE, LC_RETURN_TO_MENU));
        return true;
    case STATUS_INSUFFICIENT_HOME_BLOCK:
        msg.LC_msg(LC_SAVE_HOMEBLOCK, LC_CONTINUE_WITHOUT_SAVE, name, flow.mFileInfo.deleteScreen, shown,
                   BlockWord(shown));
        return true;
    case STATUS_INSUFFICIENT_HOME_FILE:
    {
        const char16_t* texts[] = {name, flow.mFileInfo.deleteScreen};
        msg.LC_msgTexts(LC_SAVE_HOMEINODE, LC_CONTINUE_WITHOUT_SAVE, texts, 2);
        return true;
    }
    default:
        return false;
    }
}

// Once a reply is there, the result the chosen option gives (any other reply
// keeps the result) and the end of the flow; false while none is there.
bool EndOnReply(TaskTrc& flow, u32 answers, InputOptions first, TaskResult firstResult, InputOptions second,
                TaskResult secondResult)
{
    if (REVInterface::mUserMsg == UMSG_NONE)
    {
        return false;
    }
    const InputOptions choice = Decode(answers, flow);
    if (choice == first)
        flow.mTaskResult = firstResult;
    else if (choice == second)
        flow.mTaskResult = secondResult;
    flow.mState = TS_DONE;
    return true;
}

// The start and the mount stage of a file flow: true while the flow is in
// them; once mounted it goes on to first.
bool StartAndMount(TaskTrc& flow, TaskState first)
{
    switch (flow.mState)
    {
    case TS_START:
        REVInterface::FlowStart(flow);
        flow.mState = TS_MOUNT;
        flow.mSubstate = TS_START;
        [[fallthrough]];
    case TS_MOUNT:
        switch (REVInterface::MountStage(flow))
        {
        case REVInterface::Stage::Proceed:
            flow.mState = first;
            break;
        case REVInterface::Stage::Done:
            flow.mState = TS_DONE;
            break;
        default:
            break;
        }
        return true;
    default:
        return false;
    }
}

// "Delete the file?" with the options stay (go on without it) and delete.
void DeleteConfirmStage(TaskTrc& flow, u32 stay)
{
    if (flow.mSubstate == TS_START)
    {
        REVInterface::mTaskMsg.LC_msg(LC_DELETE_CONFIRM, Pack(stay, LC_DELETE_FILE));
        REVInterface::mUserMsg = UMSG_NONE;
        flow.mSubstate = TS_DELETE_WAIT_FOR_USER_REPLY;
        return;
    }
    switch (Decode(kContinueOrDelete, flow))
    {
    case IO_CONTINUE:
        flow.mTaskResult = RESULT_CANCELLED;
        flow.mState = TS_DONE;
        break;
    case IO_DELETE:
        flow.mState = TS_DELETE_FILE;
        flow.mSubstate = TS_START;
        break;
    default:
        break;
    }
}

// A "ready" message with the one option "continue"; any reply goes on to
// next.
void ReadyStage(TaskTrc& flow, u32 message, TaskState next)
{
    if (flow.mSubstate == TS_START)
    {
        REVInterface::mTaskMsg.LC_msg(message, LC_CONTINUE);
        REVInterface::mUserMsg = UMSG_NONE;
        flow.mSubstate = TS_WAIT_FOR_RESULT;
        return;
    }
    // quirk: any reply goes on.
    if (REVInterface::mUserMsg != UMSG_NONE)
    {
        flow.mState = next;
        flow.mSubstate = TS_START;
    }
}

// A warning kept up for the timer's delay before the flash call it announces:
// false while the warning is posted, true when the call is due.
bool WarningStage(TaskTrc& flow, u32 warning)
{
    if (flow.mSubstate == TS_START)
    {
        REVInterface::mTaskMsg.LC_msg(warning, 0);
        REVInterface::mMsgTimer.Set(0);
        flow.mSubstate = flow.mState;
        return false;
    }
    return true;
}

// Opens the flow's file into handle; the open message on success.
ICardResult OpenFlowFile(TaskTrc& flow, const FileInfo& info, FileOpenMode mode, OpenFileDescriptor*& handle)
{
    handle = nullptr;
    REVDriver* driver = REVInterface::Driver();
    const ICardResult opened =
        driver != nullptr ? driver->OpenFile(flow.mCardID, &info, mode, &handle) : CR_ERROR;
    flow.mFileOpened = opened == CR_SUCCESS;
    if (opened == CR_SUCCESS)
    {
        REVInterface::mTaskMsg.Set(LMSG_OPEN_FILE_DONE, RESULT_SUCCESS, STATUS_OK);
        REVInterface::mTaskMsg.info.openResult.fileHandle = handle;
        REVInterface::mTaskMsg.info.openResult.fileName = info.fileName;
        REVInterface::mTaskMsg.info.openResult.fileLength = driver->GetFileLength(handle);
    }
    return opened;
}

} // namespace

void REVInterface::UpdateTaskTrcStartGame()
{
    TaskTrcStartGame& flow = mTaskTrcStartGame;
    if (!mMsgTimer.IsExpired())
    {
        return;
    }
    switch (flow.mState)
    {
    case TS_START:
        FlowStart(flow);
        flow.mState = TS_MOUNT;
        flow.mSubstate = TS_START;
        [[fallthrough]];
    case TS_MOUNT:
        if (flow.mSubstate == TS_START)
        {
            UnmountFlow(flow);
            mTaskTrcMount.Start(flow.mCardID, flow.mID, false);
            flow.mSubstate = TS_CHECK_MOUNT_RESULT;
            return;
        }
        switch (mTaskTrcMount.mTaskResult)
        {
        case RESULT_SUCCESS:
            flow.mMounted = true;
            flow.mState = TS_CHECK_SPACE;
            break;
        case RESULT_CANCELLED:
            flow.mTaskResult = mTaskTrcMount.mTaskResult;
            flow.mCardStatus = mTaskTrcMount.mCardStatus;
            flow.mState = TS_DONE;
            break;
        default:
            flow.mMounted = false;
            if (mTaskTrcMount.mTaskResult != RESULT_RETRY && mTaskTrcMount.mCardStatus != STATUS_CARD_CHANGED)
            {
                flow.mCardStatus = mTaskTrcMount.mCardStatus;
                flow.mState = TS_CHECK_NEXT_CARD;
            }
            else if (StartOver(flow.mRestarts))
            {
                // The mount asked again, or the storage changed: start over, a
                // few times.
                flow.mState = TS_START;
            }
            else
            {
                flow.mTaskResult = RESULT_FAILED;
                flow.mCardStatus = STATUS_FAILED;
                flow.mState = TS_DONE;
            }
            break;
        }
        flow.mSubstate = TS_START;
        return;
    case TS_CHECK_SPACE:
        if (flow.mSubstate == TS_START)
        {
            mTaskTrcCheckSpace.Start(flow.mCardID, &flow.mInfo.fileInfo, flow.mID, true);
            flow.mSubstate = TS_CHECK_SPACE_RESULT;
            return;
        }
        flow.mCardStatus = mTaskTrcCheckSpace.mCardStatus;
        flow.mSubstate = TS_START;
        if (mTaskTrcCheckSpace.mTaskResult == RESULT_SUCCESS)
        {
            flow.mState = TS_CHECK_NEXT_CARD;
        }
        else if (mTaskTrcCheckSpace.mTaskResult == RESULT_RETRY && StartOver(flow.mRestarts))
        {
            // The storage could not be read: start over, a few times.
            flow.mState = TS_START;
        }
        else
        {
            flow.mTaskResult = RESULT_FAILED;
            if (mTaskTrcCheckSpace.mTaskResult == RESULT_RETRY)
            {
                flow.mCardStatus = STATUS_FAILED;
                UnmountFlow(flow);
            }
            flow.mState = TS_DONE;
        }
        return;
    case TS_CHECK_NEXT_CARD:
        // quirk: this flow unmounts here, before it shows anything.
        UnmountFlow(flow);
        flow.mSlotStatus = flow.mCardStatus;
        flow.mState = TS_DISPLAY_RESULT;
        flow.mSubstate = TS_START;
        return;
    case TS_DISPLAY_RESULT:
        switch (flow.mSubstate)
        {
        case TS_START:
            switch (flow.mSlotStatus)
            {
            case STATUS_OK:
                flow.mCardStatus = STATUS_OK;
                flow.mTaskResult = RESULT_SUCCESS;
                flow.mState = TS_DONE;
                return;
            case STATUS_INSUFFICIENT_SYS_BLOCK:
                flow.mSubstate = TS_INSUFFICIENT_SYSTEM_BLOCK_ASK_USER;
                return;
            case STATUS_INSUFFICIENT_SYS_FILE:
                flow.mSubstate = TS_INSUFFICIENT_SYSTEM_INODE_ASK_USER;
                return;
            case STATUS_INSUFFICIENT_HOME_BLOCK:
                flow.mSubstate = TS_INSUFFICIENT_HOME_BLOCK_ASK_USER;
                return;
            case STATUS_INSUFFICIENT_HOME_FILE:
                flow.mSubstate = TS_INSUFFICIENT_HOME_INODE_ASK_USER;
                return;
            default:
                mTaskShowCardStatusMsg.Start(flow.mCardID, flow.mTaskResult, flow.mSlotStatus, flow.mID,
                                             false);
                flow.mSubstate = TS_CHECK_RESULT;
                return;
            }
        case TS_CHECK_RESULT:
            switch (mTaskShowCardStatusMsg.mTaskResult)
            {
            case RESULT_RETRY:
                flow.mState = TS_START;
                flow.mRestarts = 0; // the player's retry starts the count again
                break;
            case RESULT_FAILED:
                flow.mSlotStatus = mTaskShowCardStatusMsg.mCardStatus;
                break;
            case RESULT_SUCCESS:
                if (Driver() != nullptr)
                    Driver()->Unmount(flow.mCardID);
                flow.mTaskResult = mTaskShowCardStatusMsg.mTaskResult;
                flow.mCardStatus = mTaskShowCardStatusMsg.mCardStatus;
                flow.mState = TS_START;
                break;
            default:
                flow.mTaskResult = mTaskShowCardStatusMsg.mTaskResult;
                flow.mCardStatus = mTaskShowCardStatusMsg.mCardStatus;
                flow.mState = TS_DONE;
                break;
            }
            flow.mSubstate = TS_START;
            return;
        case TS_INSUFFICIENT_SYSTEM_BLOCK_ASK_USER:
        case TS_INSUFFICIENT_SYSTEM_INODE_ASK_USER:
        case TS_INSUFFICIENT_HOME_BLOCK_ASK_USER:
        case TS_INSUFFICIENT_HOME_INODE_ASK_USER:
        {
            mUserMsg = UMSG_NONE;
            const u32 shown = ShownBlocks(mTaskTrcCheckSpace.mBlocksNeeded);
            const FileInfo& info = flow.mInfo.fileInfo;
            if (flow.mSubstate == TS_INSUFFICIENT_SYSTEM_BLOCK_ASK_USER)
            {
                mTaskMsg.LC_msg(LC_SAVE_SYSBLOCK, Pack(LC_CONTINUE_WITHOUT_SAVE, LC_RETURN_TO_MENU), shown,
                                BlockWord(shown));
            }
            else if (flow.mSubstate == TS_INSUFFICIENT_SYSTEM_INODE_ASK_USER)
            {
                mTaskMsg.LC_msg(LC_SAVE_SYSINODE, Pack(LC_CONTINUE_WITHOUT_SAVE, LC_RETURN_TO_MENU));
            }
            else if (flow.mSubstate == TS_INSUFFICIENT_HOME_BLOCK_ASK_USER)
            {
                mTaskMsg.LC_msg(LC_BOOTUP_HOMEBLOCK_SINGLE_FILE_TYPE, LC_CONTINUE_WITHOUT_SAVE,
                                info.fileTypeName, info.deleteScreen, shown, BlockWord(shown));
            }
            else
            {
                const char16_t* texts[] = {info.fileTypeName, info.deleteScreen};
                mTaskMsg.LC_msgTexts(LC_BOOTUP_HOMEINODE_SINGLE_FILE_TYPE, LC_CONTINUE_WITHOUT_SAVE, texts,
                                     2);
            }
            flow.mSubstate = TS_WAIT_FOR_USER_REPLY;
            return;
        }
        default: // TS_WAIT_FOR_USER_REPLY
            EndOnReply(flow, kContinueOrMenu, IO_CONTINUE, RESULT_CANCELLED, IO_MENU_SCREEN,
                       RESULT_MENU_SCREEN);
            return;
        }
    default: // TS_DONE
        UnmountFlow(flow);
        FlowDone(flow, LMSG_TRC_STARTGAME_DONE);
        return;
    }
}

// The presence and information flows: mount, then (information) the free
// space, then the done message.
static void UpdatePresenceFlow(TaskTrc& flow, bool information, Message::DetailInfo::CardInfo* cardInfo)
{
    switch (flow.mState)
    {
    case TS_START:
        REVInterface::FlowStart(flow);
        flow.mState = TS_MOUNT;
        flow.mSubstate = TS_START;
        [[fallthrough]];
    case TS_MOUNT:
        switch (REVInterface::MountStage(flow))
        {
        case REVInterface::Stage::Proceed:
            flow.mTaskResult = REVInterface::mTaskShowCardStatusMsg.mTaskResult;
            flow.mCardStatus = REVInterface::mTaskShowCardStatusMsg.mCardStatus;
            flow.mState = information ? TS_GET_CARD_INFO : TS_DONE;
            break;
        case REVInterface::Stage::Done:
            flow.mState = flow.mCardStatus == STATUS_NO_CARD ? TS_CHECK_REMOUNT : TS_DONE;
            break;
        default:
            break;
        }
        return;
    case TS_GET_CARD_INFO:
    {
        int blocks = 0, files = 0;
        REVDriver* driver = REVInterface::Driver();
        if (driver != nullptr && driver->GetFreeCardSpace(flow.mCardID, &blocks, &files) == CR_SUCCESS)
        {
            cardInfo->freeSpace = blocks;
            cardInfo->freeFiles = files;
            flow.mCardStatus = STATUS_OK;
        }
        flow.mState = TS_DONE;
        return;
    }
    case TS_CHECK_REMOUNT:
        if (REVInterface::RemountCheck(flow) == REVInterface::Stage::Done)
            flow.mState = TS_DONE;
        return;
    default: // TS_DONE
        REVInterface::FlowDone(flow, information ? LMSG_TRC_GETCARDINFO_DONE : LMSG_TRC_CARDEXISTS_DONE);
        if (information)
            REVInterface::mTaskMsg.info.cardInfo = *cardInfo;
        return;
    }
}

void REVInterface::UpdateTaskTrcCardExists()
{
    UpdatePresenceFlow(mTaskTrcCardExists, false, nullptr);
}

void REVInterface::UpdateTaskTrcGetCardInfo()
{
    UpdatePresenceFlow(mTaskTrcGetCardInfo, true, &mTaskTrcGetCardInfo.mCardInfo);
}

void REVInterface::UpdateTaskTrcLoadFile()
{
    TaskTrcLoadFile& flow = mTaskTrcLoadFile;
    if (!mMsgTimer.IsExpired())
    {
        return;
    }
    auto fail = [&](CardStatus status)
    {
        flow.mCardStatus = status;
        flow.mState = TS_LOAD_FAILED_INFORM_USER;
        flow.mSubstate = TS_START;
    };
    if (StartAndMount(flow, TS_LOAD_READY))
    {
        return;
    }
    switch (flow.mState)
    {
    case TS_LOAD_READY:
        ReadyStage(flow, LC_LOAD_READY, TS_OPEN_FILE);
        return;
    case TS_OPEN_FILE:
    {
        if (!WarningStage(flow, LC_LOAD_WARNING))
        {
            return;
        }
        const ICardResult opened = OpenFlowFile(flow, flow.mFileInfo, FOM_READ, flow.mFileHandle);
        if (opened == CR_SUCCESS)
        {
            if (static_cast<REVFileDescriptor*>(flow.mFileHandle)->mFileInfo.fileByteSize == -1)
            {
                mTaskMsg.Clear();
                fail(STATUS_FILE_CORRUPTED);
                return;
            }
            flow.mState = TS_READ_WAIT;
            flow.mSubstate = TS_START;
            return;
        }
        switch (opened)
        {
        case CR_NOFILE:
            fail(STATUS_FILE_NOT_FOUND);
            break;
        case CR_CORRUPT:
        // A file too short to hold the driver's prefix is no save of ours:
        // corrupt data the player may delete, not damaged storage.
        case CR_RANGE_ERROR:
            fail(STATUS_FILE_CORRUPTED);
            break;
        default:
            fail(CardStatusOf(opened));
            break;
        }
        return;
    }
    case TS_READ_WAIT:
    {
        if (flow.mSubstate == TS_START)
        {
            mTaskMsg.Set(LMSG_READ_READY, RESULT_SUCCESS, STATUS_OK);
            mUserMsg = UMSG_NONE;
            flow.mSubstate = TS_READ_WAIT;
            return;
        }
        const bool readFailed = mTaskRead.mTaskResult != RESULT_SUCCESS;
        if (!readFailed && mUserMsg != UMSG_READ_COMPLETE)
        {
            return;
        }
        const ICardResult closed = Driver() != nullptr ? Driver()->CloseFile(flow.mFileHandle) : CR_ERROR;
        flow.mFileHandle = nullptr;
        flow.mFileOpened = false;
        if (closed != CR_SUCCESS)
        {
            fail(CardStatusOf(closed));
        }
        else if (readFailed)
        {
            // A read that failed is a storage fault: no data check, no offer to
            // delete the file.
            fail(mTaskRead.mCardStatus == STATUS_CARD_DAMAGED ? STATUS_CARD_DAMAGED : STATUS_FAILED);
        }
        else
        {
            flow.mCardStatus = STATUS_OK;
            flow.mState = TS_USER_CHECK_DATA;
            flow.mSubstate = TS_START;
        }
        return;
    }
    case TS_USER_CHECK_DATA:
        if (flow.mSubstate == TS_START)
        {
            mTaskMsg.Set(LMSG_CHECK_DATA_INTEGRITY, RESULT_SUCCESS, STATUS_OK);
            mUserMsg = UMSG_NONE;
            flow.mSubstate = TS_USER_CHECK_DATA_RESULT;
            return;
        }
        if (mUserMsg == UMSG_DATA_OK)
        {
            flow.mTaskResult = RESULT_SUCCESS;
            flow.mCardStatus = STATUS_OK;
            flow.mState = TS_DONE;
        }
        else if (mUserMsg == UMSG_DATA_CORRUPT)
        {
            fail(STATUS_FILE_CORRUPTED);
        }
        return;
    case TS_LOAD_FAILED_INFORM_USER:
        if (flow.mSubstate == TS_START)
        {
            flow.mTaskResult = RESULT_FAILED;
            switch (flow.mCardStatus)
            {
            case STATUS_FILE_CORRUPTED:
                mTaskMsg.LC_msg(LC_FILE_CORRUPT, Pack(LC_CONTINUE_WITHOUT_LOAD, LC_DELETE_FILE));
                break;
            case STATUS_FILE_NOT_FOUND:
            {
                const char16_t* texts[] = {TypeOrMarker(flow.mFileInfo.fileTypeName),
                                           flow.mFileInfo.fileContentName};
                mTaskMsg.LC_msgTexts(LC_LOAD_FILE_NOT_FOUND, Pack(LC_RETRY, LC_CONTINUE_WITHOUT_LOAD), texts,
                                     2);
                mTaskMsg.mTaskResult = flow.mTaskResult;
                mTaskMsg.mCardStatus = flow.mCardStatus;
                break;
            }
            default:
                // Damaged storage, and every other driver failure.
                mTaskMsg.LC_msg(LC_DAMAGED_NAND, Pack(LC_RETRY, LC_CONTINUE_WITHOUT_LOAD));
                mTaskMsg.mTaskResult = flow.mTaskResult;
                mTaskMsg.mCardStatus = flow.mCardStatus;
                break;
            }
            mUserMsg = UMSG_NONE;
            flow.mSubstate = TS_LOAD_FAILED_WAIT_FOR_USER_REPLY;
            return;
        }
        if (mUserMsg == UMSG_NONE)
        {
            return;
        }
        switch (
            Decode(flow.mCardStatus == STATUS_FILE_CORRUPTED ? kContinueOrDelete : kRetryOrContinue, flow))
        {
        case IO_RETRY:
            flow.mTaskResult = RESULT_RETRY;
            flow.mState = TS_DONE;
            break;
        case IO_CONTINUE:
            flow.mTaskResult = RESULT_CANCELLED;
            flow.mState = TS_DONE;
            break;
        case IO_DELETE:
            flow.mState = TS_DELETE_FILE_ASK_USER;
            flow.mSubstate = TS_START;
            break;
        default:
            // quirk: a reply not offered keeps the stage waiting.
            break;
        }
        return;
    case TS_DELETE_FILE_ASK_USER:
        DeleteConfirmStage(flow, LC_CONTINUE_WITHOUT_LOAD);
        return;
    case TS_DELETE_FILE:
    {
        if (!WarningStage(flow, LC_DELETE_WARNING))
        {
            return;
        }
        const ICardResult deleted =
            Driver() != nullptr ? Driver()->DeleteFile(flow.mCardID, &flow.mFileInfo) : CR_ERROR;
        if (deleted == CR_SUCCESS)
        {
            // The file waits in the flash's trash; the result stays RESULT_FAILED.
            flow.mCardStatus = STATUS_FILE_DELETED;
            flow.mState = TS_DONE;
            return;
        }
        flow.mCardStatus = deleted == CR_DAMAGED ? STATUS_CARD_DAMAGED : STATUS_FAILED;
        flow.mState = TS_DELETE_FAILED_INFORM_USER;
        flow.mSubstate = TS_START;
        return;
    }
    case TS_DELETE_FAILED_INFORM_USER:
        if (flow.mSubstate == TS_START)
        {
            if (flow.mCardStatus == STATUS_CARD_DAMAGED)
                mTaskMsg.LC_msg(LC_DAMAGED_NAND, Pack(LC_RETRY, LC_CONTINUE_WITHOUT_LOAD));
            else
                mTaskMsg.LC_msg(LC_DELETE_FAILED, Pack(LC_RETRY, LC_CONTINUE_WITHOUT_DELETE));
            mUserMsg = UMSG_NONE;
            flow.mSubstate = TS_DELETE_FAILED_WAIT_FOR_USER_REPLY;
            return;
        }
        EndOnReply(flow, kRetryOrContinue, IO_CONTINUE, RESULT_CANCELLED, IO_RETRY, RESULT_RETRY);
        return;
    default: // TS_DONE
        FlowDone(flow, LMSG_TRC_LOADFILE_DONE);
        return;
    }
}

namespace
{

// The player's answer to "really go to the menu?"; false while there is none.
bool ConfirmExit(TaskTrcSaveFile& flow)
{
    switch (Decode(kNoOrYes, flow))
    {
    case IO_YES:
        flow.mTaskResult = RESULT_MENU_SCREEN;
        flow.mState = TS_DONE;
        return true;
    case IO_NO:
        flow.mTaskResult = RESULT_CANCELLED;
        flow.mState = TS_DONE;
        return true;
    default:
        return false;
    }
}

void AskExit(TaskTrcSaveFile& flow)
{
    REVInterface::mUserMsg = UMSG_NONE;
    REVInterface::mTaskMsg.LC_msg(LC_CONFIRM_EXIT_MENU, Pack(LC_NO, LC_YES));
    flow.mSubstate = TS_REALLY_EXIT_CONFIRMATION;
}

// The answer to an overwrite question: no ends the flow cancelled with the
// file kept; IO_YES or IO_NONE (still waiting) are the caller's.
InputOptions OverwriteAnswer(TaskTrcSaveFile& flow)
{
    const InputOptions answer = Decode(kNoOrYes, flow);
    if (answer == IO_NO)
    {
        flow.mTaskResult = RESULT_CANCELLED;
        flow.mCardStatus = STATUS_OK;
        flow.mState = TS_DONE;
    }
    return answer;
}

// The stages the save check (check) and the save share: the start, the mount
// stage and the space check with its shortage questions. False when the
// flow's state is none of them.
bool SaveSpaceStages(TaskTrcSaveFile& flow, bool check)
{
    if (StartAndMount(flow, TS_CHECK_SPACE))
    {
        // quirk: the save check reports RESULT_SUCCESS where the mount stage cancelled.
        if (check && flow.mState == TS_DONE && flow.mTaskResult == RESULT_CANCELLED)
            flow.mTaskResult = RESULT_SUCCESS;
        return true;
    }
    if (flow.mState != TS_CHECK_SPACE)
    {
        return false;
    }
    TaskTrcCheckSpace& space = REVInterface::mTaskTrcCheckSpace;
    UserMessage& reply = REVInterface::mUserMsg;
    switch (flow.mSubstate)
    {
    case TS_START:
        // The check states its need; the save's follows from its size.
        if (check)
            space.Start(flow.mCardID, &flow.mFileInfo, flow.mBlocksNeeded, flow.mFilesNeeded, flow.mID,
                        false);
        else
            space.Start(flow.mCardID, &flow.mFileInfo, flow.mID, false);
        flow.mSubstate = TS_CHECK_SPACE_RESULT;
        return true;
    case TS_CHECK_SPACE_RESULT:
        flow.mCardStatus = space.mCardStatus;
        if (space.mTaskResult == RESULT_RETRY && StartOver(flow.mRestarts))
        {
            // The storage could not be read: start over, a few times (a retry
            // asked of the game would repeat the whole request for ever).
            UnmountFlow(flow);
            flow.mState = TS_START;
            flow.mSubstate = TS_START;
        }
        else if (space.mTaskResult != RESULT_SUCCESS)
        {
            flow.mTaskResult = RESULT_FAILED;
            flow.mState = TS_DONE;
        }
        else if (flow.mCardStatus != STATUS_OK)
        {
            flow.mSubstate = TS_INSUFFICIENT_SPACE_ASK_USER;
        }
        else if (space.mFileExists)
        {
            flow.mState = TS_OVERWRITE_ASK_USER;
            flow.mSubstate = TS_START;
        }
        else if (check)
        {
            flow.mTaskResult = RESULT_SUCCESS;
            flow.mState = TS_DONE;
        }
        else
        {
            flow.mState = TS_SAVE_READY;
            flow.mSubstate = TS_START;
        }
        return true;
    case TS_INSUFFICIENT_SPACE_ASK_USER:
        reply = UMSG_NONE;
        // quirk: the save check shows the caller's need, the save the check's
        // shortfall (after the file it would replace).
        if (!PostShortage(flow, flow.mCardStatus, check ? flow.mBlocksNeeded : space.mBlocksNeeded))
        {
            // A status with no shortage message: nothing to free, no saving.
            REVInterface::mTaskMsg.LC_msg(LC_SAVE_ERROR, LC_CONTINUE_WITHOUT_SAVE);
            flow.mSubstate = TS_ERROR_ASK_USER;
            return true;
        }
        flow.mSubstate = TS_WAIT_FOR_USER_REPLY;
        return true;
    case TS_ERROR_ASK_USER:
        if (reply == UMSG_NONE)
            return true;
        flow.mTaskResult = RESULT_CANCELLED;
        flow.mCardStatus = STATUS_FAILED;
        flow.mState = TS_DONE;
        return true;
    case TS_WAIT_FOR_USER_REPLY:
        if (reply == UMSG_NONE)
            return true;
        switch (Decode(kContinueOrMenu, flow))
        {
        case IO_CONTINUE:
            // The check succeeded (the status says the save cannot be made);
            // the save goes on without saving.
            flow.mTaskResult = check ? RESULT_SUCCESS : RESULT_CANCELLED;
            flow.mState = TS_DONE;
            break;
        case IO_MENU_SCREEN:
            if (check)
            {
                AskExit(flow);
            }
            else
            {
                flow.mTaskResult = RESULT_MENU_SCREEN;
                flow.mState = TS_DONE;
            }
            break;
        default:
            flow.mState = TS_DONE;
            break;
        }
        return true;
    default: // TS_REALLY_EXIT_CONFIRMATION
        ConfirmExit(flow);
        return true;
    }
}

} // namespace

void REVInterface::UpdateTaskTrcSaveCheck()
{
    TaskTrcSaveFile& flow = mTaskTrcSaveFile;
    if (!mMsgTimer.IsExpired() || SaveSpaceStages(flow, true))
    {
        return;
    }
    if (flow.mState == TS_OVERWRITE_ASK_USER)
    {
        if (flow.mSubstate == TS_START)
        {
            mTaskMsg.LC_msg(LC_FILE_EXISTS_OK_TO_PROCEED, Pack(LC_NO, LC_YES));
            mUserMsg = UMSG_NONE;
            flow.mSubstate = TS_OVERWRITE_CHECK_USER_REPLY;
            return;
        }
        if (OverwriteAnswer(flow) == IO_YES)
        {
            flow.mTaskResult = RESULT_SUCCESS;
            flow.mCardStatus = STATUS_OK;
            flow.mState = TS_DONE;
        }
        return;
    }
    FlowDone(flow, LMSG_TRC_SAVECHECK_DONE);
}

void REVInterface::UpdateTaskTrcSaveFile()
{
    TaskTrcSaveFile& flow = mTaskTrcSaveFile;
    if (!mMsgTimer.IsExpired() || SaveSpaceStages(flow, false))
    {
        return;
    }
    auto failed = [&](CardStatus status)
    {
        flow.mCardStatus = status;
        flow.mState = TS_FAILED;
        flow.mSubstate = TS_START;
    };
    switch (flow.mState)
    {
    case TS_OVERWRITE_ASK_USER:
        if (flow.mSubstate == TS_START)
        {
            const char16_t* texts[] = {flow.mFileInfo.gameTitle, TypeOrMarker(flow.mFileInfo.fileTypeName),
                                       flow.mFileInfo.fileContentName};
            mTaskMsg.LC_msgTexts(LC_SAVE_OVERWRITE_CONFIRM, Pack(LC_NO, LC_YES), texts, 3);
            mUserMsg = UMSG_NONE;
            flow.mSubstate = TS_OVERWRITE_CHECK_USER_REPLY;
            return;
        }
        if (OverwriteAnswer(flow) == IO_YES)
        {
            flow.mState = TS_SAVE_READY;
            flow.mSubstate = TS_START;
        }
        return;
    case TS_SAVE_READY:
        ReadyStage(flow, LC_SAVE_READY, TS_OPEN_FILE);
        return;
    case TS_OPEN_FILE:
    {
        if (!WarningStage(flow, LC_SAVE_WARNING))
        {
            return;
        }
        const ICardResult opened = OpenFlowFile(flow, flow.mFileInfo, FOM_CREATE, flow.mFileHandle);
        if (opened != CR_SUCCESS)
        {
            failed(CardStatusOf(opened));
            return;
        }
        flow.mState = TS_WRITE_READY;
        flow.mSubstate = TS_START;
        return;
    }
    case TS_WRITE_READY:
    {
        if (flow.mSubstate == TS_START)
        {
            mTaskMsg.Set(LMSG_WRITE_READY, RESULT_SUCCESS, STATUS_OK);
            mUserMsg = UMSG_NONE;
            flow.mSubstate = TS_WRITE_WAIT;
            return;
        }
        const bool writeFailed = mTaskWrite.mTaskResult == RESULT_FAILED;
        if (!writeFailed && mUserMsg != UMSG_WRITE_COMPLETE)
        {
            return;
        }
        // A close after a failed write commits nothing (the driver abandons a
        // file short of its size): the old save stays.
        const ICardResult closed = Driver() != nullptr ? Driver()->CloseFile(flow.mFileHandle) : CR_ERROR;
        flow.mFileHandle = nullptr;
        flow.mFileOpened = false;
        if (writeFailed)
        {
            failed(mTaskWrite.mCardStatus);
            return;
        }
        if (closed != CR_SUCCESS)
        {
            // Not a success, whatever the failure's message is answered with.
            failed(CardStatusOf(closed));
            return;
        }
        flow.mTaskResult = RESULT_SUCCESS;
        flow.mCardStatus = STATUS_OK;
        flow.mState = TS_DONE;
        return;
    }
    case TS_FAILED:
        switch (flow.mSubstate)
        {
        case TS_START:
            mTaskMsg.LC_msg(flow.mCardStatus == STATUS_CARD_DAMAGED ? LC_DAMAGED_NAND : LC_SAVE_ERROR,
                            LC_CONTINUE_WITHOUT_SAVE);
            mUserMsg = UMSG_NONE;
            flow.mSubstate = TS_WAIT_FOR_USER_REPLY;
            return;
        case TS_WAIT_FOR_USER_REPLY:
        {
            if (mUserMsg == UMSG_NONE)
                return;
            const InputOptions choice = Decode(kContinueOrMenu, flow);
            if (flow.mCardStatus == STATUS_NO_CARD)
            {
                // Whatever the answer, the storage is looked for again.
                if (choice == IO_CONTINUE)
                    flow.mTaskResult = RESULT_CANCELLED;
                flow.mState = TS_CHECK_REMOUNT;
                flow.mSubstate = TS_START;
                return;
            }
            if (choice == IO_CONTINUE)
            {
                flow.mTaskResult = RESULT_CANCELLED;
                flow.mState = TS_DONE;
            }
            else if (choice == IO_MENU_SCREEN)
            {
                AskExit(flow);
            }
            else
            {
                flow.mState = TS_DONE;
            }
            return;
        }
        default: // TS_REALLY_EXIT_CONFIRMATION
            ConfirmExit(flow);
            return;
        }
    case TS_CHECK_REMOUNT:
        if (RemountCheck(flow) == Stage::Done)
            flow.mState = TS_DONE;
        return;
    default: // TS_DONE
        FlowDone(flow, LMSG_TRC_SAVEFILE_DONE);
        return;
    }
}

void REVInterface::UpdateTaskTrcDeleteFile()
{
    TaskTrcDeleteFile& flow = mTaskTrcDeleteFile;
    if (!mMsgTimer.IsExpired())
    {
        return;
    }
    if (StartAndMount(flow, TS_DELETE_FILE_ASK_USER))
    {
        return;
    }
    switch (flow.mState)
    {
    case TS_DELETE_FILE_ASK_USER:
        DeleteConfirmStage(flow, LC_CONTINUE_WITHOUT_DELETE);
        if (flow.mState == TS_DONE)
            flow.mCardStatus = STATUS_OK; // kept
        return;
    case TS_DELETE_FILE:
    {
        if (!WarningStage(flow, LC_DELETE_WARNING))
        {
            return;
        }
        // The file waits in the flash's trash.
        const ICardResult deleted =
            Driver() != nullptr ? Driver()->DeleteFile(flow.mCardID, &flow.mFileInfo) : CR_ERROR;
        if (deleted == CR_SUCCESS)
        {
            flow.mTaskResult = RESULT_SUCCESS;
            flow.mCardStatus = STATUS_OK;
            flow.mState = TS_DONE;
            return;
        }
        flow.mTaskResult = RESULT_FAILED;
        flow.mCardStatus = deleted == CR_NOCARD || deleted == CR_NOFILE ? STATUS_FILE_NOT_FOUND
                           : deleted == CR_DAMAGED                      ? STATUS_CARD_DAMAGED
                                                                        : STATUS_FAILED;
        flow.mState = TS_DELETE_FAILED_INFORM_USER;
        flow.mSubstate = TS_START;
        return;
    }
    case TS_DELETE_FAILED_INFORM_USER:
        if (flow.mSubstate == TS_START)
        {
            mTaskMsg.LC_msg(flow.mCardStatus == STATUS_CARD_DAMAGED ? LC_DAMAGED_NAND : LC_DELETE_FAILED,
                            Pack(LC_RETRY, LC_CONTINUE_WITHOUT_DELETE));
            if (flow.mCardStatus != STATUS_CARD_DAMAGED)
            {
                mTaskMsg.mTaskResult = flow.mTaskResult;
                mTaskMsg.mCardStatus = flow.mCardStatus;
            }
            mUserMsg = UMSG_NONE;
            flow.mSubstate = TS_DELETE_FAILED_WAIT_FOR_USER_REPLY;
            return;
        }
        if (mUserMsg == UMSG_NONE)
        {
            return;
        }
        // quirk: any answer but "continue" is a retry.
        flow.mTaskResult = Decode(kRetryOrContinue, flow) == IO_CONTINUE ? RESULT_CANCELLED : RESULT_RETRY;
        flow.mState = TS_DONE;
        return;
    default: // TS_DONE
        FlowDone(flow, LMSG_TRC_DELETEFILE_DONE);
        return;
    }
}

void REVInterface::UpdateTaskTrcListFiles()
{
    TaskTrcListFiles& flow = mTaskTrcListFiles;
    if (!mMsgTimer.IsExpired())
    {
        return;
    }
    auto found = [&](bool first)
    {
        const FindResult& result = Find(flow.mCardID, flow.mFileInfo.fileName, first);
        if (result.msg.mCardStatus != STATUS_OK)
        {
            if (result.msg.mTaskResult == RESULT_FAILED)
            {
                // The listing could not be read: the storage's failure.
                flow.mTaskResult = RESULT_FAILED;
                flow.mCardStatus = result.msg.mCardStatus;
            }
            else if (first)
            {
                flow.mCardStatus = STATUS_ENTRY_NOT_FOUND;
            }
            mListScanOpen = false;
            flow.mState = TS_DONE;
            return;
        }
        // The scan's position is the driver's one scan slot until it ends.
        mListScanOpen = true;
        ++flow.mNumFilesFound;
        mTaskMsg = result.msg;
        flow.mSubstate = TS_FIND_NEXT;
    };
    if (flow.mState == TS_START)
    {
        flow.mNumFilesFound = 0;
    }
    if (StartAndMount(flow, TS_FIND_FILE))
    {
        if (flow.mState == TS_FIND_FILE)
        {
            flow.mListingStarted = true;
            flow.mTaskResult = RESULT_SUCCESS;
        }
        return;
    }
    switch (flow.mState)
    {
    case TS_FIND_FILE:
        found(flow.mSubstate == TS_START);
        return;
    default: // TS_DONE
        mListScanOpen = false;
        if (flow.mTaskResult == RESULT_SUCCESS)
        {
            // quirk: a list that finds nothing is a success with STATUS_FILE_NOT_FOUND.
            flow.mCardStatus = flow.mNumFilesFound == 0 ? STATUS_FILE_NOT_FOUND : STATUS_OK;
        }
        FlowDone(flow, LMSG_TRC_LISTFILES_DONE);
        return;
    }
}

} // namespace Vrelmc
