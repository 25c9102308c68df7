// The basic tasks: one driver operation each in one step (the find task one
// step a file), its driver result turned into a result and a status, one
// message when the task notifies, and the end of the task.
#include <cassert>
#include <cstring>
#include <initializer_list>

#include "storage/lib/cmn/VrelmcUtils.h"
#include "storage/lib/rev/REVInterface.h"

namespace Vrelmc
{

namespace
{

// A listed driver result and the status it gives.
struct StatusOf
{
    ICardResult result;
    CardStatus status;
};

// CR_SUCCESS gives RESULT_SUCCESS/STATUS_OK; a listed result keeps
// RESULT_FAILED with its status; any other keeps orElse.
void Map(REVTask& task, ICardResult result, std::initializer_list<StatusOf> listed, CardStatus orElse)
{
    task.mTaskResult = RESULT_FAILED;
    task.mCardStatus = orElse;
    if (result == CR_SUCCESS)
    {
        task.mTaskResult = RESULT_SUCCESS;
        task.mCardStatus = STATUS_OK;
        return;
    }
    for (const StatusOf& entry : listed)
    {
        if (entry.result == result)
        {
            task.mCardStatus = entry.status;
            return;
        }
    }
}

void Post(REVTask& task, LibMessage msg)
{
    if (task.mNotifyUser)
    {
        REVInterface::mTaskMsg.Set(msg, task.mTaskResult, task.mCardStatus);
    }
}

void End(REVTask& task)
{
    task.mParent->EndTask(&task);
}

REVDriver* D()
{
    return REVInterface::Driver();
}

} // namespace

void REVInterface::UpdateTaskCardExists()
{
    TaskCardExists& task = mTaskCardExists;
    task.mTaskResult = RESULT_SUCCESS;
    task.mCardStatus = STATUS_OK;
    Post(task, LMSG_CARD_EXISTS_DONE);
    End(task);
}

void REVInterface::UpdateTaskGetCardInfo()
{
    TaskGetCardInfo& task = mTaskGetCardInfo;
    int blocks = 0, files = 0;
    task.mTaskResult = RESULT_SUCCESS;
    // quirk: a failed free-space query is RESULT_SUCCESS with STATUS_FAILED.
    task.mCardStatus = STATUS_FAILED;
    const ICardResult result =
        D() != nullptr ? D()->GetFreeCardSpace(task.mCardID, &blocks, &files) : CR_ERROR;
    if (result == CR_SUCCESS)
    {
        task.mCardStatus = STATUS_OK;
    }
    Post(task, LMSG_CARD_INFO_DONE);
    if (task.mNotifyUser)
    {
        mTaskMsg.info.cardInfo.freeSpace = blocks;
        mTaskMsg.info.cardInfo.freeFiles = files;
    }
    End(task);
}

void REVInterface::UpdateTaskMount()
{
    TaskMount& task = mTaskMount;
    REVDriver::mMounted = true;
    REVDriver::mIsCardPresent = true;
    task.mTaskResult = RESULT_SUCCESS;
    task.mCardStatus = STATUS_OK;
    Post(task, LMSG_MOUNT_DONE);
    End(task);
}

void REVInterface::UpdateTaskUnmount()
{
    TaskUnmount& task = mTaskUnmount;
    const ICardResult result = D() != nullptr ? D()->Unmount(task.mCardID) : CR_ERROR;
    Map(task, result, {{CR_NOCARD, STATUS_NO_CARD}, {CR_ERROR, STATUS_FAILED}}, STATUS_UNKNOWN);
    Post(task, LMSG_UNMOUNT_DONE);
    End(task);
}

void REVInterface::UpdateTaskOpen()
{
    TaskOpen& task = mTaskOpen;
    OpenFileDescriptor* handle = nullptr;
    const ICardResult result =
        D() != nullptr ? D()->OpenFile(task.mCardID, task.mFileInfo, task.mMode, &handle) : CR_ERROR;
    Map(task, result,
        {{CR_NOFILE, STATUS_ENTRY_NOT_FOUND},
         {CR_CORRUPT, STATUS_FILE_CORRUPTED},
         {CR_DAMAGED, STATUS_CARD_DAMAGED},
         {CR_NOCARD, STATUS_NO_CARD},
         {CR_ERROR, STATUS_FAILED}},
        STATUS_UNKNOWN);
    Post(task, LMSG_OPEN_FILE_DONE);
    if (task.mNotifyUser)
    {
        mTaskMsg.info.openResult.fileHandle = handle;
        mTaskMsg.info.openResult.fileName = task.mFileInfo != nullptr ? task.mFileInfo->fileName : nullptr;
        mTaskMsg.info.openResult.fileLength = handle != nullptr ? D()->GetFileLength(handle) : 0;
    }
    End(task);
}

void REVInterface::UpdateTaskClose()
{
    TaskClose& task = mTaskClose;
    const ICardResult result = D() != nullptr ? D()->CloseFile(task.mFileHandle) : CR_ERROR;
    // quirk: an unlisted driver result (a damaged close among them) leaves STATUS_UNKNOWN.
    Map(task, result, {{CR_NOCARD, STATUS_NO_CARD}, {CR_ERROR, STATUS_FAILED}}, STATUS_UNKNOWN);
    Post(task, LMSG_CLOSE_FILE_DONE);
    End(task);
}

void REVInterface::UpdateTaskDelete()
{
    TaskDelete& task = mTaskDelete;
    FileInfo info;
    info.fileName = task.mFileName;
    const ICardResult result = D() != nullptr ? D()->DeleteFile(task.mCardID, &info) : CR_ERROR;
    Map(task, result,
        {{CR_NOCARD, STATUS_NO_CARD},
         {CR_DAMAGED, STATUS_CARD_DAMAGED},
         {CR_NOPERM, STATUS_ACCESS_DENIED},
         {CR_NOFILE, STATUS_ENTRY_NOT_FOUND}},
        STATUS_FAILED);
    Post(task, LMSG_DELETE_FILE_DONE);
    End(task);
}

void REVInterface::UpdateTaskSeek()
{
    TaskSeek& task = mTaskSeek;
    const ICardResult result =
        D() != nullptr ? D()->Seek(task.mFileHandle, task.mOffset, task.mSeekFrom) : CR_ERROR;
    Map(task, result, {{CR_RANGE_ERROR, STATUS_RANGE_ERROR}}, STATUS_UNKNOWN);
    // quirk: the message's position is left unfilled.
    Post(task, LMSG_SEEK_DONE);
    End(task);
}

void REVInterface::UpdateTaskRead()
{
    TaskRead& task = mTaskRead;
    int count = 0;
    const ICardResult result =
        D() != nullptr ? D()->ReadFile(task.mFileHandle, task.mBuffer, task.mBufferSize, &count) : CR_ERROR;
    Map(task, result,
        {{CR_NOCARD, STATUS_NO_CARD},
         {CR_NOFILE, STATUS_FILE_NOT_FOUND},
         {CR_DAMAGED, STATUS_CARD_DAMAGED},
         {CR_CORRUPT, STATUS_FILE_CORRUPTED},
         {CR_ENTRY_FULL, STATUS_CARD_FULL},
         {CR_NOPERM, STATUS_ACCESS_DENIED},
         {CR_RANGE_ERROR, STATUS_RANGE_ERROR}},
        STATUS_FAILED);
    // quirk: the count reaches only the message; the task's own stays 0.
    Post(task, LMSG_READ_DONE);
    if (task.mNotifyUser)
    {
        mTaskMsg.info.readResult.bytesRead = count;
    }
    End(task);
}

void REVInterface::UpdateTaskWrite()
{
    TaskWrite& task = mTaskWrite;
    int count = 0;
    const ICardResult result =
        D() != nullptr ? D()->WriteFile(task.mFileHandle, task.mBuffer, task.mBufferSize, &count) : CR_ERROR;
    Map(task, result,
        {{CR_NOCARD, STATUS_NO_CARD},
         {CR_NOFILE, STATUS_FILE_NOT_FOUND},
         {CR_ENTRY_FULL, STATUS_CARD_FULL},
         {CR_NOPERM, STATUS_ACCESS_DENIED},
         {CR_RANGE_ERROR, STATUS_RANGE_ERROR},
         {CR_DAMAGED, STATUS_CARD_DAMAGED}},
        STATUS_FAILED);
    Post(task, LMSG_WRITE_DONE);
    if (task.mNotifyUser)
    {
        mTaskMsg.info.writeResult.bytesWritten = count;
    }
    End(task);
}

void REVInterface::UpdateTaskFlush()
{
    TaskFlush& task = mTaskFlush;
    const ICardResult result = D() != nullptr ? D()->FlushWriteBuffer(task.mFileHandle) : CR_ERROR;
    Map(task, result, {}, STATUS_FAILED);
    Post(task, LMSG_FLUSH_DONE);
    End(task);
}

void REVInterface::UpdateTaskSetAttribute()
{
    TaskSetAttribute& task = mTaskSetAttribute;
    const ICardResult result =
        D() != nullptr ? D()->SetAttributes(task.mCardID, task.mFileName, task.mAttribute) : CR_ERROR;
    Map(task, result,
        {{CR_NOCARD, STATUS_NO_CARD}, {CR_NOFILE, STATUS_ENTRY_NOT_FOUND}, {CR_NOPERM, STATUS_ACCESS_DENIED}},
        STATUS_FAILED);
    Post(task, LMSG_SET_ATTRIBUTE_DONE);
    End(task);
}

FindResult& REVInterface::Find(const CardID& card, const char* pattern, bool findFirst)
{
    assert(!(findFirst && mListScanOpen) && "a scan started while a list flow's scan runs");
    mFindResult.msg.Set(LMSG_FILE_INFO, RESULT_SUCCESS, STATUS_ENTRY_NOT_FOUND);
    std::memset(mFindResult.fileName, 0, sizeof mFindResult.fileName);
    if (D() == nullptr)
    {
        // Not set up: the failure every other call gives without a driver.
        mFindResult.msg.mTaskResult = RESULT_FAILED;
        mFindResult.msg.mCardStatus = CardStatusOf(CR_ERROR);
        return mFindResult;
    }
    ICardResult result = CR_SUCCESS;
    if (findFirst)
    {
        mFindSlot.Clear();
        D()->ExpectFile(pattern);
        result = D()->FindFirst(card, &mFindSlot);
    }
    else
    {
        result = D()->FindNext();
    }
    while (result == CR_SUCCESS)
    {
        if (mFindSlot.fileName != nullptr && VrelmcUtils::Wildcard(mFindSlot.fileName, pattern))
        {
            mFindResult.msg.mCardStatus = STATUS_OK;
            std::strncpy(mFindResult.fileName, mFindSlot.fileName, sizeof mFindResult.fileName - 1);
            // The copy outlives the driver's listing, which ends with the scan.
            mFindResult.msg.info.fileInfo.fileName = mFindResult.fileName;
            mFindResult.msg.info.fileInfo.fileSize = mFindSlot.fileSize;
            mFindResult.msg.info.fileInfo.userDataOffset = mFindSlot.userDataOffset;
            break;
        }
        result = D()->FindNext();
    }
    if (findFirst && mFindResult.msg.mCardStatus != STATUS_OK)
    {
        // A plain name is found by the scan's first pass or not at all: the
        // file storage opened for it is let go now, not when its time is up.
        // A pattern that finds nothing lets go, too, of a file opened ahead
        // for another name (a load's, asked for at its call): that load opens
        // its file anew.
        D()->ForgetExpectedFile();
    }
    if (result != CR_SUCCESS && result != CR_NOFILE)
    {
        // A listing that could not be read is no answer on the files: the
        // storage's failure, never "not found".
        mFindResult.msg.mTaskResult = RESULT_FAILED;
        mFindResult.msg.mCardStatus = CardStatusOf(result);
    }
    return mFindResult;
}

void REVInterface::UpdateTaskFindFile()
{
    TaskFind& task = mTaskFind;
    auto found = [&](bool first)
    {
        const FindResult& result = Find(task.mCardID, task.mFileName, first);
        if (result.msg.mCardStatus != STATUS_OK)
        {
            if (result.msg.mTaskResult == RESULT_FAILED)
            {
                task.mTaskResult = RESULT_FAILED;
                task.mCardStatus = result.msg.mCardStatus;
            }
            task.mState = TS_DONE;
            return;
        }
        ++task.mNumFilesFound;
        if (task.mNotifyUser)
        {
            mTaskMsg = result.msg;
        }
        task.mState = TS_FIND_NEXT;
    };
    switch (task.mState)
    {
    case TS_START:
        task.mState = TS_FIND_FIRST;
        break;
    case TS_FIND_FIRST:
        found(true);
        break;
    case TS_FIND_NEXT:
        found(false);
        break;
    default: // TS_DONE
        if (task.mTaskResult != RESULT_FAILED)
        {
            task.mTaskResult = RESULT_SUCCESS;
            task.mCardStatus = task.mNumFilesFound == 0 ? STATUS_ENTRY_NOT_FOUND : STATUS_OK;
        }
        End(task);
        Post(task, LMSG_FIND_FILE_DONE);
        break;
    }
}

} // namespace Vrelmc
