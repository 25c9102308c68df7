// The sub-flows the guideline flows share (mount, the storage status message,
// format, the space check), and the stages built from them: the mount stage,
// the remount check and the flows' start and end.
#include <cstring>

#include "platform/nand/NAND.h"
#include "storage/lib/cmn/VrelmcIface.h"
#include "storage/lib/rev/REVInterface.h"

namespace Vrelmc
{

namespace
{

// The option bits given to ConvertUmsgToOption with the player's answer. They match the two
// options, retry and continue without saving, that the no-card and damaged-storage messages offer.
constexpr u32 kRetryOrContinue = IO_RETRY | IO_CONTINUE;
constexpr u32 kBannerHead = 160;
constexpr u32 kBannerPicture = 24576;
constexpr u32 kIconFrame = 4608;

// Blocks the banner file takes, rounded up to whole blocks by adding one less than a block before
// dividing. With blocks of 16384 bytes, one icon frame gives 160 + 24576 + 4608 = 29344 bytes,
// hence 2 blocks.
u32 BannerBlocks()
{
    // A negative count must become 0 before the cast to u32 below, where it would otherwise turn
    // into a huge number of frames.
    const int frames =
        gNumBannerIcons < 0 ? 0 : (gNumBannerIcons > kMaxIconFrames ? kMaxIconFrames : gNumBannerIcons);
    return (kBannerHead + kBannerPicture + kIconFrame * static_cast<u32>(frames) + kNANDBlockSize - 1) /
           kNANDBlockSize;
}

} // namespace

// Takes two steps: the first resets the outcome, the second records success and ends the task. The
// flow that started the mount is then current again and reads the outcome from mTaskTrcMount.
void REVInterface::UpdateTaskTrcMount()
{
    TaskTrcMount& task = mTaskTrcMount;
    if (task.mState == TS_START)
    {
        task.mTaskResult = RESULT_UNKNOWN;
        task.mCardStatus = STATUS_UNKNOWN;
        task.mState = TS_MOUNT;
        return;
    }
    // quirk: the console flash is always there, so the mount always succeeds.
    mUserMsg = UMSG_NONE;
    // These flags are set directly, without a driver call, so this step does not depend on
    // Driver() being non-null.
    REVDriver::mMounted = true;
    REVDriver::mIsCardPresent = true;
    task.mTaskResult = RESULT_SUCCESS;
    task.mCardStatus = STATUS_OK;
    task.mState = TS_DONE;
    task.mParent->EndTask(&task);
}

void REVInterface::UpdateTaskTrcFormat()
{
    // The flash is never unformatted; a format asked for anyway ends at once.
    TaskTrcFormat& task = mTaskTrcFormat;
    // The message task copies this pair and ends with it. MountStage then sees RESULT_FAILED and
    // starts the message task again with STATUS_CARD_DAMAGED, so the player gets the
    // damaged-storage question.
    task.mTaskResult = RESULT_FAILED;
    task.mCardStatus = STATUS_CARD_DAMAGED;
    task.mState = TS_DONE;
    task.mParent->EndTask(&task);
}

// Turns the status given to Start into a result: success at once for usable storage, otherwise
// retry or cancelled from the player's answer, or whatever the format reported.
void REVInterface::UpdateTaskShowCardStatusMessage()
{
    TaskShowCardStatusMsg& task = mTaskShowCardStatusMsg;
    switch (task.mState)
    {
    case TS_START:
        // The question was already answered before this task started, so that result is handed
        // back without a new message.
        if (task.mTaskResult == RESULT_CANCELLED || task.mTaskResult == RESULT_RETRY)
        {
            task.mState = TS_DONE;
            return;
        }
        // Waiting is the default; the cases below that need no answer, or handle it differently,
        // replace this state.
        task.mState = TS_WAIT_FOR_USER_REPLY;
        // Cleared before the message is composed, so that a reply left from an earlier question
        // cannot answer this one.
        mUserMsg = UMSG_NONE;
        switch (task.mCardStatus)
        {
        case STATUS_OK:
        // Lack of space does not make the storage unusable, so these end in success and keep their
        // status.
        case STATUS_INSUFFICIENT_SYS_BLOCK:
        case STATUS_INSUFFICIENT_SYS_FILE:
        case STATUS_INSUFFICIENT_HOME_BLOCK:
        case STATUS_INSUFFICIENT_HOME_FILE:
            task.mTaskResult = RESULT_SUCCESS;
            task.mState = TS_DONE;
            break;
        case STATUS_NO_CARD:
            // Options are packed lowest byte first: 44 | (50 << 8) is 0x322C, which _SetMsgOptions
            // unpacks as retry, then continue without saving.
            mTaskMsg.LC_msg(LC_LOAD_ERROR, LC_RETRY | (LC_CONTINUE_WITHOUT_SAVE << 8));
            break;
        case STATUS_CARD_UNFORMATTED:
            task.mState = TS_FORMAT;
            break;
        case STATUS_CARD_DAMAGED:
            mTaskMsg.LC_msg(LC_DAMAGED_NAND, LC_RETRY | (LC_CONTINUE_WITHOUT_SAVE << 8));
            break;
        default:
            // A status without a message of its own (the platform's space
            // check failing): a save error the player can only go on from.
            mTaskMsg.LC_msg(LC_SAVE_ERROR, LC_CONTINUE_WITHOUT_SAVE);
            task.mState = TS_ERROR_ASK_USER;
            break;
        }
        return;
    case TS_WAIT_FOR_USER_REPLY:
        if (mUserMsg == UMSG_NONE)
        {
            return;
        }
        // An answer that converts to neither option still ends the task, with the result it was
        // started with.
        switch (ConvertUmsgToOption(mUserMsg, kRetryOrContinue, task.mID))
        {
        case IO_RETRY:
            task.mTaskResult = RESULT_RETRY;
            break;
        case IO_CONTINUE:
            task.mTaskResult = RESULT_CANCELLED;
            break;
        default:
            break;
        }
        task.mState = TS_DONE;
        return;
    case TS_ERROR_ASK_USER:
        if (mUserMsg == UMSG_NONE)
        {
            return;
        }
        // Any answer goes on without the storage; a retry would only loop.
        task.mTaskResult = RESULT_CANCELLED;
        task.mCardStatus = STATUS_FAILED;
        task.mState = TS_DONE;
        return;
    case TS_FORMAT:
        // Start suspends this task under the format. Setting the state afterwards is fine, because
        // StartTask resets only the state of the task it starts.
        mTaskTrcFormat.Start(task.mCardID, task.mTrcTaskID, true);
        task.mState = TS_FORMAT_WAIT_FOR_RESULT;
        return;
    case TS_FORMAT_WAIT_FOR_RESULT:
        task.mTaskResult = mTaskTrcFormat.mTaskResult;
        task.mCardStatus = mTaskTrcFormat.mCardStatus;
        task.mState = TS_DONE;
        return;
    default: // TS_DONE
        // The other states only set TS_DONE; the task stays current until the following step comes
        // here and resumes the caller.
        task.mParent->EndTask(&task);
        return;
    }
}

// Works out how much space is still needed. It reads the free space, lists the files matching the
// name, adds up the blocks of those that count as already used, subtracts them from the need, adds
// the banner if it is missing, and asks the driver whether the rest fits. The listing goes round
// through TS_FIND_NEXT one file at a time.
void REVInterface::UpdateTaskTrcCheckSpace()
{
    TaskTrcCheckSpace& task = mTaskTrcCheckSpace;
    // Storage that cannot be read ends the check the same way at each of its
    // readings (the free space, the listing, the platform's answer). Storage
    // that is not there is no reason to try again: the callers end with its
    // status (and the interface learns that the storage went).
    auto failed = [&](bool noCard)
    {
        task.mTaskResult = noCard ? RESULT_FAILED : RESULT_RETRY;
        task.mCardStatus = noCard ? STATUS_NO_CARD : STATUS_FAILED;
        task.mState = TS_DONE;
    };
    auto found = [&](bool first)
    {
        // Later steps read the file's name and size through this pointer, so what Find returns
        // must stay valid and unchanged until the next Find.
        task.mFindResult = &Find(task.mCardID, task.mFileInfo.fileName, first);
        const Message& msg = task.mFindResult->msg;
        if (msg.mTaskResult == RESULT_FAILED)
        {
            failed(msg.mCardStatus == STATUS_NO_CARD);
            return;
        }
        // STATUS_OK means a file was found. Any other status that is not a failure ends the
        // listing and leads to the sums.
        task.mState = msg.mCardStatus == STATUS_OK ? TS_FIND_FILE_RESULT : TS_CHECK_SPACE;
    };
    switch (task.mState)
    {
    case TS_START:
        // The start of the game takes its totals from its own flow and a save asks the driver for
        // the file's size; for any other id the figures passed to Start stand.
        if (task.mTaskID == TID_TRC_STARTGAME)
        {
            task.mBlocksNeeded = mTaskTrcStartGame.mInfo.totalBlocksNeeded;
            task.mFilesNeeded = mTaskTrcStartGame.mInfo.totalFilesNeeded;
        }
        else if (task.mTaskID == TID_TRC_SAVEFILE)
        {
            // Without a driver the need is 0 only until the next step, which ends the check with
            // STATUS_FAILED.
            task.mBlocksNeeded =
                Driver() != nullptr ? Driver()->GetFileBlocks(task.mCardID, &task.mFileInfo, nullptr) : 0;
            task.mFilesNeeded = 1;
        }
        task.mTaskResult = RESULT_UNKNOWN;
        task.mCardStatus = STATUS_UNKNOWN;
        task.mSectorSize = REVDriver::MEMCARD_SECTOR_SIZE;
        task.mState = TS_CHECK_CARD;
        return;
    case TS_CHECK_CARD:
    {
        int blocks = 0, files = 0;
        const ICardResult space =
            Driver() != nullptr ? Driver()->GetFreeCardSpace(task.mCardID, &blocks, &files) : CR_ERROR;
        if (space != CR_SUCCESS)
        {
            failed(space == CR_NOCARD);
            return;
        }
        task.mBlocksFree = static_cast<u32>(blocks);
        task.mFilesFree = static_cast<u32>(files);
        // The first Find runs within this same step, and found replaces this state on each of its
        // paths.
        task.mState = TS_FIND_FIRST;
        found(true);
        return;
    }
    case TS_FIND_NEXT:
        found(false);
        return;
    case TS_FIND_FILE_RESULT:
    {
        const FindResult& result = *task.mFindResult;
        // The name serves as the pattern of the listing, so a listed file need not be the file
        // itself; only an exact match marks it as existing.
        if (task.mFileInfo.fileName != nullptr && std::strcmp(result.fileName, task.mFileInfo.fileName) == 0)
        {
            task.mFileExists = true;
        }
        if (task.mNotifyUser)
        {
            mTaskMsg.Set(LMSG_IS_IT_YOUR_FILE, RESULT_SUCCESS, STATUS_OK);
            // Set clears the whole message, so the file's details have to be copied in after it.
            mTaskMsg.info.fileInfo = result.msg.info.fileInfo;
            mUserMsg = UMSG_NONE;
            task.mState = TS_WAIT_FOR_USER_REPLY;
        }
        else
        {
            task.mState = task.mFileExists ? TS_UPDATE_SPACE_USED : TS_FIND_NEXT;
        }
        return;
    }
    case TS_WAIT_FOR_USER_REPLY:
        // quirk: a reply other than yes or no keeps the check waiting (the game
        // interface answers every such question).
        if (mUserMsg == UMSG_YES)
            task.mState = TS_UPDATE_SPACE_USED;
        else if (mUserMsg == UMSG_NO)
            task.mState = TS_FIND_NEXT;
        return;
    case TS_UPDATE_SPACE_USED:
        // Rounds the size up to whole blocks: with blocks of 16384 bytes, a file of 16385 counts
        // as 2. The sum is made in 64 bits so that the rounding cannot overflow a 32-bit size.
        task.mBlocksUsed += static_cast<u32>(
            (static_cast<u64>(task.mFindResult->msg.info.fileInfo.fileSize) + kNANDBlockSize - 1) /
            kNANDBlockSize);
        task.mFilesUsed += 1;
        task.mState = TS_FIND_NEXT;
        return;
    case TS_CHECK_SPACE:
    {
        // The values are unsigned, so the shortfall stops at 0 instead of wrapping: a need of 10
        // with 4 used leaves 6, a need of 4 with 10 used leaves 0.
        task.mBlocksNeeded =
            task.mBlocksUsed < task.mBlocksNeeded ? task.mBlocksNeeded - task.mBlocksUsed : 0;
        task.mFilesNeeded = task.mFilesUsed < task.mFilesNeeded ? task.mFilesNeeded - task.mFilesUsed : 0;
        NANDStatus banner;
        // The banner is added after the subtraction, so used blocks never offset it, and only when
        // something is still to be written. Any answer other than NAND_RESULT_NO_FILE, an error
        // included, adds nothing.
        if ((task.mBlocksNeeded > 0 || task.mFilesNeeded > 0) &&
            NANDGetStatus("banner.bin", &banner) == NAND_RESULT_NO_FILE)
        {
            task.mFilesNeeded += 1;
            task.mBlocksNeeded += BannerBlocks();
        }
        bool sysBlocks = true, sysFiles = true, homeBlocks = true, homeFiles = true;
        ICardResult checked = CR_SUCCESS;
        // A shortage also ends as RESULT_SUCCESS, because the check itself worked; callers have to
        // look at mCardStatus to learn whether the space suffices.
        task.mTaskResult = RESULT_SUCCESS;
        if (Driver() != nullptr &&
            Driver()->IsSufficientSpace(task.mBlocksNeeded, task.mFilesNeeded, &sysBlocks, &sysFiles,
                                        &homeBlocks, &homeFiles, &checked))
        {
            task.mCardStatus = STATUS_OK;
        }
        else if (checked != CR_SUCCESS)
        {
            failed(checked == CR_NOCARD);
            return;
        }
        else if (!sysBlocks)
            task.mCardStatus = STATUS_INSUFFICIENT_SYS_BLOCK;
        else if (!sysFiles)
            task.mCardStatus = STATUS_INSUFFICIENT_SYS_FILE;
        else if (!homeBlocks)
            task.mCardStatus = STATUS_INSUFFICIENT_HOME_BLOCK;
        else if (!homeFiles)
            task.mCardStatus = STATUS_INSUFFICIENT_HOME_FILE;
        task.mState = TS_DONE;
        return;
    }
    default: // TS_DONE
        task.mParent->EndTask(&task);
        return;
    }
}

// Called by a flow at each step until it returns something other than Waiting. Each call starts
// one sub-task or reads the result of the last, with mSubstate holding the place in between.
// Proceed means mounted; Done means the flow has its final result and status.
REVInterface::Stage REVInterface::MountStage(TaskTrc& flow)
{
    switch (flow.mSubstate)
    {
    case TS_START:
        mTaskTrcMount.Start(flow.mCardID, flow.mID, false);
        flow.mSubstate = TS_SHOW_CARD_STATUS_MSG;
        return Stage::Waiting;
    case TS_SHOW_CARD_STATUS_MSG:
        mTaskShowCardStatusMsg.Start(flow.mCardID, mTaskTrcMount.mTaskResult, mTaskTrcMount.mCardStatus,
                                     flow.mID, false);
        flow.mSubstate = TS_CHECK_RESULT;
        return Stage::Waiting;
    default: // TS_CHECK_RESULT
        switch (mTaskShowCardStatusMsg.mTaskResult)
        {
        case RESULT_SUCCESS:
            flow.mMounted = true;
            // Reset so that the next stage using mSubstate begins at its own start.
            flow.mSubstate = TS_START;
            return Stage::Proceed;
        case RESULT_FAILED:
            // Puts the failed format's outcome in the mount's place and goes back to the message,
            // which is started from these fields, without mounting again.
            mTaskTrcMount.mTaskResult = mTaskShowCardStatusMsg.mTaskResult;
            mTaskTrcMount.mCardStatus = mTaskShowCardStatusMsg.mCardStatus;
            flow.mMounted = false;
            flow.mSubstate = TS_SHOW_CARD_STATUS_MSG;
            return Stage::Waiting;
        // Retry and cancelled both land here. Nothing is retried in this stage; the flow receives
        // the result and decides.
        default:
            flow.mMounted = false;
            flow.mTaskResult = mTaskShowCardStatusMsg.mTaskResult;
            flow.mCardStatus = mTaskShowCardStatusMsg.mCardStatus;
            flow.mSubstate = TS_START;
            return Stage::Done;
        }
    }
}

// Unmounts and mounts again after trouble in a flow. It sets the flow's status but leaves
// mTaskResult to the caller, and ends in Done whether or not the mount worked.
REVInterface::Stage REVInterface::RemountCheck(TaskTrc& flow)
{
    if (flow.mSubstate == TS_START)
    {
        if (flow.mMounted)
        {
            if (Driver() != nullptr)
                Driver()->Unmount(flow.mCardID);
            flow.mMounted = false;
        }
        mTaskTrcMount.Start(flow.mCardID, flow.mID, false);
        flow.mSubstate = TS_CHECK_CARD;
        return Stage::Waiting;
    }
    // Reached once the mount has ended and the flow is current again. Storage that mounts is
    // reported as changed, not as fine, so the flow does not carry on with what it knew before.
    if (mTaskTrcMount.mCardStatus == STATUS_OK)
    {
        flow.mMounted = true;
        flow.mCardStatus = STATUS_CARD_CHANGED;
    }
    else
    {
        flow.mCardStatus = mTaskTrcMount.mCardStatus;
    }
    flow.mSubstate = TS_START;
    return Stage::Done;
}

// mRestarts is left alone, so a flow that starts over keeps its count and still runs into the
// limit of StartOver.
void REVInterface::FlowStart(TaskTrc& flow)
{
    flow.mMounted = false;
    flow.mTaskResult = RESULT_UNKNOWN;
    flow.mCardStatus = STATUS_UNKNOWN;
}

void REVInterface::FlowDone(TaskTrc& flow, LibMessage doneMessage)
{
    if (flow.mMounted)
    {
        if (Driver() != nullptr)
            Driver()->Unmount(flow.mCardID);
        flow.mMounted = false;
    }
    // The outcome is posted before EndTask, after which the flow is no longer the current task.
    mTaskMsg.Set(doneMessage, flow.mTaskResult, flow.mCardStatus);
    flow.mParent->EndTask(&flow);
}

} // namespace Vrelmc
