/*
 * Turns one step of a request into a conversation with the storage core. A request method fills
 * the member state and starts an operation on mIMemcard; Update then collects one message at a
 * time and hands it to the Process method chosen by mActiveTask, which answers with a read, a
 * write or a reply. When the core reports the step done, mActiveTask is cleared and the task
 * manager is told, which may start the next step from inside that call. All steps share
 * mEntryName, mFileInfo, mFileHeader and the user buffers, so they must not overlap.
 */
#include "storage/lib/cmn/MemcardInterfaceImpl.h"

#include <cstring>
#include <new>

#include "storage/lib/cmn/McTaskManager.h"
#include "storage/lib/cmn/MemcardMessages.h"
#include "storage/lib/cmn/VrelmcUtils.h"
#include "storage/lib/rev/VrelmcMemory.h"

namespace VrelmcIface
{

using namespace Vrelmc;

namespace
{
constexpr char kAllFiles[] = "*";

// Bytes of the game's two parts without the container header, which callers add themselves; a null
// info counts as 0.
u32 PartsSize(const SaveInfo* info)
{
    return info != nullptr ? info->mHeaderSize + info->mBodySize : 0;
}
} // namespace

// Needs a non-null system. The constructor cannot report failure, so the two members it has to
// create are tested afterwards and a partly built object is torn down through Destroy.
MemcardInterfaceImpl* MemcardInterfaceImpl::Create(SystemInterface* system, IGameInterface* game,
                                                   GameInfo* info)
{
    SetMemAllocator(system->mAllocator);
    void* block = AllocateMemSize("MemcardInterfaceImpl", sizeof(MemcardInterfaceImpl), 8);
    if (block == nullptr)
        return nullptr;
    MemcardInterfaceImpl* impl = new (block) MemcardInterfaceImpl(system, game, info);
    if (impl->mTaskManager == nullptr || impl->mIMemcard == nullptr)
    {
        Destroy(impl);
        return nullptr;
    }
    return impl;
}

void MemcardInterfaceImpl::Destroy(MemcardInterfaceImpl* impl)
{
    if (impl == nullptr)
        return;
    impl->~MemcardInterfaceImpl();
    FreeMemSize(impl, sizeof(MemcardInterfaceImpl));
}

// The core interface is created before SetActiveCard, which asks it for the block size. A failed
// allocation leaves a null pointer for Create to find.
MemcardInterfaceImpl::MemcardInterfaceImpl(SystemInterface* system, IGameInterface* game, GameInfo* info)
    : mGameInfo(info != nullptr ? *info : GameInfo{}), mISystem(*system), mIGame(game)
{
    if (void* block = AllocateMemSize("TaskManager", sizeof(TaskManager), 8))
        mTaskManager = new (block) TaskManager(this, game);
    mIMemcard = Interface::CreateInstance(mISystem);
    SetActiveCard(REV_FLASHMEMORY_PORT);
}

// Also runs on an object Create gave up on, hence the null tests. The task manager was made by
// placement new in allocator memory, so it needs an explicit destructor call and a free with the
// same size.
MemcardInterfaceImpl::~MemcardInterfaceImpl()
{
    if (mIMemcard != nullptr)
        mIMemcard->Release();
    mIMemcard = nullptr;
    mIGame = nullptr;
    if (mTaskManager != nullptr)
    {
        mTaskManager->~TaskManager();
        FreeMemSize(mTaskManager, sizeof(TaskManager));
        mTaskManager = nullptr;
    }
    mGameInfo = GameInfo{};
}

// Caches the block size of mActiveCard, which ProcessFindEntries uses to count blocks; it is 0
// when there is no core interface.
void MemcardInterfaceImpl::SetActiveCard(CardId)
{
    mBlockSize = mIMemcard != nullptr ? mIMemcard->GetBlockSize(mActiveCard) : 0;
}

void MemcardInterfaceImpl::SetEntryName(const char* name)
{
    VrelmcUtils::CopyBounded(mEntryName[0], name, kEntryNameLength);
}

void MemcardInterfaceImpl::ExpectEntry(const char* entryName)
{
    // The file name the entry's load opens.
    char name[kEntryNameLength + 1];
    // Cut to the same length as in SetEntryName, so that a long name is announced in the form the
    // load later uses.
    VrelmcUtils::CopyBounded(name, entryName, kEntryNameLength);
    mIMemcard->ExpectFile(name);
}

// Blocks that one save of this kind takes, container header included; 0 without an interface or
// save info. It reads mEntryName[0], so the name must be set beforehand.
u32 MemcardInterfaceImpl::CalcSaveSize(const SaveInfo* saveInfo, DataFormat)
{
    if (mIMemcard == nullptr || saveInfo == nullptr)
        return 0;
    FileInfo file;
    file.fileName = mEntryName[0];
    file.fileByteSize = static_cast<int>(PartsSize(saveInfo) + kFileHeaderSize);
    file.gameTitle = mGameInfo.mGameTitle;
    file.filePermission = saveInfo->mREVInfo.mFilePermission;
    file.fileTypeName = saveInfo->mTypeName;
    file.fileContentName = saveInfo->mContentName;
    BlockCalculator* calculator = mIMemcard->GetBlockCalculator();
    // The calculator is the core's and is used again for each request; without Clear, files set
    // earlier could count in this result.
    calculator->Clear();
    calculator->SetFileInfo(mActiveCard, file);
    return calculator->GetResult();
}

// Builds the description of the file for a save or a save check. fileName points into
// mEntryName[0] and is no copy, so a later SetEntryName changes the name seen here as well. With a
// null saveInfo only the names are filled.
void MemcardInterfaceImpl::FillFileInfo(const SaveInfo* saveInfo)
{
    mFileInfo = FileInfo{};
    mFileInfo.fileName = mEntryName[0];
    mFileInfo.gameTitle = mGameInfo.mGameTitle;
    if (saveInfo != nullptr)
    {
        mFileInfo.filePermission = saveInfo->mREVInfo.mFilePermission;
        mFileInfo.fileTypeName = saveInfo->mTypeName;
        mFileInfo.fileContentName = saveInfo->mContentName;
        mFileInfo.fileByteSize = static_cast<int>(PartsSize(saveInfo) + kFileHeaderSize);
        mFileInfo.deleteScreen = saveInfo->mREVInfo.mDeleteScreen;
    }
}

// ---- Requests -------------------------------------------------------------

const SaveInfo* MemcardInterfaceImpl::SumSaveNeeds(u32 count, SaveReq** reqs)
{
    // Adds up the blocks and files of all requests into mBlocksNeeded and mFilesNeeded. Three
    // saves of 2 blocks and one save of 5 give 3*2 + 1*5 = 11 blocks and 4 files. Null requests
    // are skipped, and a null array gives 0 for both.
    mBlocksNeeded = 0;
    mFilesNeeded = 0;
    const SaveInfo* first = nullptr;
    for (u32 r = 0; reqs != nullptr && r < count; ++r)
    {
        const SaveReq* req = reqs[r];
        if (req == nullptr || req->mSaveInfo == nullptr)
            continue;
        // Taken before the size test, so a request without any parts can still supply the type and
        // content names.
        if (first == nullptr)
            first = req->mSaveInfo;
        if (PartsSize(req->mSaveInfo) == 0)
            continue;
        mBlocksNeeded += req->mNumSaves * CalcSaveSize(req->mSaveInfo, FORMAT_LAYER2);
        mFilesNeeded += req->mNumSaves;
        // The maxima only grow here; BootupCheck is what sets them back to 0. ReadAfterFileHeader
        // uses them as the limit for what a file may declare.
        if (req->mSaveInfo->mHeaderSize > mMaxHeaderSize)
            mMaxHeaderSize = req->mSaveInfo->mHeaderSize;
        if (req->mSaveInfo->mBodySize > mMaxBodySize)
            mMaxBodySize = req->mSaveInfo->mBodySize;
    }
    return first;
}

// Starts the storage check and learns the sizes of the title's saves, on which later loads depend.
// The pattern goes into mEntryName[0] first, because the block calculation reads it and the file
// questions during the check are matched against it.
void MemcardInterfaceImpl::BootupCheck(const BootupCheckParams* params)
{
    mMaxHeaderSize = 0;
    mMaxBodySize = 0;
    SetEntryName(params != nullptr ? params->mEntryNamePattern : nullptr);
    const SaveInfo* first = SumSaveNeeds(params != nullptr ? params->mNumSaveTypes : 0,
                                         params != nullptr ? params->mSaveReqs : nullptr);
    const u32 blocks = mBlocksNeeded;
    const u32 files = mFilesNeeded;
    // From here on ReadAfterFileHeader accepts files within the maxima; while this is false it
    // turns down each file it gets to judge.
    mSizesKnown = true;
    mStartGameInfo = StartGameInfo{};
    // The core is given all files; which of them belong to the title is decided in
    // ProcessBootupCheck by matching the pattern.
    mStartGameInfo.fileInfo.fileName = const_cast<char*>(kAllFiles);
    mStartGameInfo.fileInfo.gameTitle = mGameInfo.mGameTitle;
    mStartGameInfo.fileInfo.deleteScreen = params != nullptr ? params->mDeleteScreen : nullptr;
    mStartGameInfo.fileInfo.fileTypeName = first != nullptr ? first->mTypeName : nullptr;
    mStartGameInfo.totalBlocksNeeded = blocks;
    mStartGameInfo.totalFilesNeeded = files;
    mEntryFound = false;
    mActiveTask = TASK_BOOTUPCHECK;
    mIMemcard->TrcStartGame(mStartGameInfo);
}

// Asks whether there is room for the given saves without writing anything. The file description
// comes from the first usable request, while the needed blocks and files cover them all.
void MemcardInterfaceImpl::SaveCheck(const char* entryName, u32 nSaveReqs, SaveReq** saveReqs)
{
    SetEntryName(entryName);
    const SaveInfo* first = SumSaveNeeds(nSaveReqs, saveReqs);
    FillFileInfo(first);
    mActiveTask = TASK_SAVECHECK;
    mIMemcard->TrcSaveFile(mActiveCard, mFileInfo, SAVETASK_CHECK, mBlocksNeeded, mFilesNeeded);
}

// Prepares the container header and starts the save; the data itself is written later, as
// ProcessSave receives the write messages. The checksums are taken now and the buffers are written
// then, so the game must keep header and body alive and unchanged until the step ends.
void MemcardInterfaceImpl::Save(const char* entryName, char* header, char* body, const SaveInfo* saveInfo)
{
    SetEntryName(entryName);
    mUserHeader = header;
    mUserBody = body;
    FillFileInfo(saveInfo);
    const u32 h = saveInfo != nullptr ? saveInfo->mHeaderSize : 0;
    const u32 b = saveInfo != nullptr ? saveInfo->mBodySize : 0;
    // Rounds up to whole units of 16384 bytes after adding 8. If the file header and both parts
    // make 16376 bytes, (16376 + 8 + 16383) / 16384 = 1; with one byte more the result is 2, and
    // Init receives 32768.
    const u32 sectors = (kFileHeaderSize + h + b + 8 + 16383) / 16384;
    mFileHeader.Init(h, b, sectors * 16384,
                     header != nullptr ? VrelmcUtils::Crc32(header, static_cast<int>(h)) : 0,
                     body != nullptr ? VrelmcUtils::Crc32(body, static_cast<int>(b)) : 0);
    // Signed before Write, so that the raw bytes sent at the start of the file come from the
    // finished header.
    mFileHeader.Sign();
    mFileHeader.Write(mRawFileHeader);
    mActiveTask = TASK_SAVE;
    mIMemcard->TrcSaveFile(mActiveCard, mFileInfo, SAVETASK_SAVE, 0, 0);
}

// Begins with a mount and a search for the file, and only then starts the guided load (see
// ProcessLoad). If both buffers are null, the game is asked for them once the sizes in the file
// are known.
void MemcardInterfaceImpl::Load(const char* entryName, char* header, char* body, const char16_t* contentName,
                                const char16_t* typeName)
{
    mDataFormat = FORMAT_LAYER2;
    SetEntryName(entryName);
    mUserHeader = header;
    mUserBody = body;
    // Each load starts from the game's consent: an earlier load's cancel
    // must not make a good file look damaged.
    mTaskStatus = TASK_CONTINUE;
    mFileHeader.Clear();
    mFileSize = 0;
    // ProcessLoad takes a filled record as a failed search, so one left from an earlier load would
    // end this load too.
    mSearchFailure = Message{};
    mFileInfo = FileInfo{};
    mFileInfo.fileName = mEntryName[0];
    mFileInfo.gameTitle = mGameInfo.mGameTitle;
    mFileInfo.fileTypeName = typeName;
    mFileInfo.fileContentName = contentName;
    mActiveTask = TASK_LOAD;
    mIMemcard->Mount(mActiveCard);
}

void MemcardInterfaceImpl::LoadAlternate(const char* entryName, char* header, char* body,
                                         const char16_t* contentName, const char16_t* typeName,
                                         const TitleInfo* titleInfo)
{
    char name[kEntryNameLength + 1] = {};
    const char* use = entryName;
    if (titleInfo != nullptr && titleInfo->mNameType == NAME_PATH)
    {
        SplitPath(entryName, name);
        use = name;
    }
    Load(use, header, body, contentName, typeName);
    // Set after Load, which resets the format to FORMAT_LAYER2. This is still in time, because the
    // format is first read when a later Update delivers LMSG_READ_READY.
    mDataFormat = titleInfo != nullptr ? titleInfo->mDataFormat : FORMAT_LAYER2;
}

void MemcardInterfaceImpl::Delete(const char* entryName, const char16_t*)
{
    SetEntryName(entryName);
    mFileInfo = FileInfo{};
    mFileInfo.fileName = mEntryName[0];
    mFileInfo.gameTitle = mGameInfo.mGameTitle;
    mActiveTask = TASK_DELETE;
    mIMemcard->TrcDeleteFile(mActiveCard, mFileInfo);
}

// Lists all files and leaves the matching to ProcessFindEntries, which compares each name with the
// pattern kept in mEntryName[0]. Results of an earlier search are dropped before the listing
// starts.
void MemcardInterfaceImpl::FindEntries(const char* pattern)
{
    SetEntryName(pattern);
    mFileInfo = FileInfo{};
    mFileInfo.fileName = const_cast<char*>(kAllFiles);
    mEntryFound = false;
    mEntryInfo.Clear();
    mTaskManager->ClearEntries();
    mActiveTask = TASK_FINDENTRIES;
    mIMemcard->TrcListFiles(mActiveCard, mFileInfo, LISTTASK_DEFAULT);
}

void MemcardInterfaceImpl::FindEntriesAlternate(const char* pattern, const TitleInfo* titleInfo)
{
    char name[kEntryNameLength + 1] = {};
    if (titleInfo != nullptr && titleInfo->mNameType == NAME_PATH)
    {
        SplitPath(pattern, name);
        FindEntries(name);
        return;
    }
    FindEntries(pattern);
}

// Turning autosave on needs an answer from the storage: a space check when there are save
// requests, otherwise a check that the card exists. Any other state needs no answer, so the
// request completes inside this call, without passing through Update.
void MemcardInterfaceImpl::SetAutosave(AutosaveState state, u32 nSaveReqs, SaveReq** saveReqs,
                                       const char* entryName, CardId)
{
    if (state == AUTOSAVE_ENABLE)
    {
        mAutosaveEnabled = true;
        if (nSaveReqs != 0)
        {
            SaveCheck(entryName != nullptr ? entryName : "", nSaveReqs, saveReqs);
        }
        else
        {
            mIMemcard->TrcCardExists(mAutosaveCard);
        }
        // Must follow SaveCheck, which sets TASK_SAVECHECK. With that value left in place,
        // ProcessSave would handle the answer and the autosave state would not be reported.
        mActiveTask = TASK_SETAUTOSAVE;
        return;
    }
    mAutosaveEnabled = false;
    mAutosaveState = state;
    mTaskManager->CompleteTask(RESULT_SUCCESS, STATUS_OK, &mAutosaveState);
}

// ---- The game's side ------------------------------------------------------

void MemcardInterfaceImpl::MessageDone(MessageChoices choice)
{
    mUserChoice = choice;
    UserMessage reply = UMSG_NONE;
    switch (choice)
    {
    case CHOICE_OPTION1:
        reply = UMSG_OPTION1;
        break;
    case CHOICE_OPTION2:
        reply = UMSG_OPTION2;
        break;
    case CHOICE_OPTION3:
        reply = UMSG_OPTION3;
        break;
    case CHOICE_OPTION4:
        reply = UMSG_OPTION4;
        break;
    default:
        break;
    }
    mIMemcard->SendMessage(reply, 0);
}

// Keeps the two masks apart: a class is hidden, forced or neither, but not both. With hidden
// classes 0110, forcing 0010 leaves 0100 hidden and 0010 forced; any third state clears the class
// from both.
void MemcardInterfaceImpl::SetMessage(MessageState state, u32 mask)
{
    if (state == MESSAGE_HIDE)
    {
        mHiddenMessages |= mask;
        mForceMessages &= ~mask;
    }
    else if (state == MESSAGE_FORCE)
    {
        mForceMessages |= mask;
        mHiddenMessages &= ~mask;
    }
    else
    {
        mHiddenMessages &= ~mask;
        mForceMessages &= ~mask;
    }
}

// Handles at most one message per call and does nothing while no step is active. The value
// returned is the state after the message: TASK_NONE if the step ended, or the kind of the next
// step if the task manager has already started one.
MemcardTask MemcardInterfaceImpl::Update(u32 elapsedTime)
{
    if (mActiveTask == TASK_NONE)
        return TASK_NONE;
    Message* collected = mIMemcard->GetMessage(static_cast<int>(elapsedTime));
    if (collected != nullptr)
    {
        // The record stays the core's, unchanged until the next collection,
        // which comes only after the hand-over below is released.
        const Message& message = *collected;
        switch (mActiveTask)
        {
        case TASK_BOOTUPCHECK:
            ProcessBootupCheck(message);
            break;
        case TASK_SAVE:
        case TASK_SAVECHECK:
            ProcessSave(message);
            break;
        case TASK_LOAD:
            ProcessLoad(message);
            break;
        case TASK_DELETE:
            ProcessDelete(message);
            break;
        case TASK_FINDENTRIES:
            ProcessFindEntries(message);
            break;
        case TASK_SETAUTOSAVE:
            ProcessSetAutosave(message);
            break;
        default:
            break;
        }
        // The read, write or reply the message asked for has been made: the
        // flow may step again.
        REVInterface::ReleaseMessage();
    }
    return mActiveTask;
}

// ---- Messages -------------------------------------------------------------

void MemcardInterfaceImpl::ClearShownMessage()
{
    if (mMessageShowing)
    {
        mIGame->ClearMessage();
        mMessageShowing = false;
    }
    mIMemcard->SendMessage(UMSG_NONE, 0);
}

// Either answers a message for the player or shows it. When HiddenReply decides on hiding, its
// reply goes straight to the core and the game hears nothing; otherwise the answer comes later
// through MessageDone.
void MemcardInterfaceImpl::ProcessGuidelinesMessage(const Message& message)
{
    const u32 filtered = mTaskManager->FilterGuidelinesMessage(message);
    UserMessage reply = UMSG_NONE;
    if (HiddenReply(static_cast<int>(message.info.trc.mMsgId), mHiddenMessages, mForceMessages,
                    mAutosaveEnabled, filtered, &reply))
    {
        mIMemcard->SendMessage(reply, 0);
        return;
    }
    ShowGuidelinesMessage(message);
}

// Shows at most four options; a message with six would pass on the first four. The two arrays live
// on the stack, so the game must copy what it wants to keep of them before its callback returns.
void MemcardInterfaceImpl::ShowGuidelinesMessage(const Message& message)
{
    mUserChoice = CHOICE_NONE;
    const char16_t* options[4] = {};
    u32 optionIds[4] = {};
    const u32 count = message.info.trc.mNumOptions < 4 ? message.info.trc.mNumOptions : 4;
    for (u32 i = 0; i < count; ++i)
    {
        options[i] = message.info.trc.mOptions[i].mMsg;
        optionIds[i] = message.info.trc.mOptions[i].mMsgId;
    }
    // The old message goes first; cleared after the new one was shown, it would take that one away
    // and reset mMessageShowing.
    ClearShownMessage();
    mIGame->ShowMessageIds(message.info.trc.mMsgId, count, optionIds);
    mIGame->ShowMessage(message.info.trc.mMsg, count, options);
    mMessageShowing = true;
}

// Used when the card is lost while autosave is on. The save questions go back to their default
// treatment, neither hidden nor forced, before the game is told of the removal.
void MemcardInterfaceImpl::DisableAutosave()
{
    mAutosaveEnabled = false;
    mIMemcard->ResetAutosaveCardDetection();
    SetMessage(MESSAGE_DEFAULT, kClassSaveQuestions);
    mIGame->CardRemoved();
}

void MemcardInterfaceImpl::EndStep(const Message& message, void* other)
{
    EndStep(message, other, TranslateCardStatus(message.mCardStatus));
}

// Common end of most steps; the status is separate so that ProcessFindEntries can report one of
// its own.
void MemcardInterfaceImpl::EndStep(const Message& message, void* other, CardStatus status)
{
    mIsResettable = true;
    // Cleared before CompleteTask, which may start the next step and set mActiveTask again;
    // clearing it afterwards would stop Update from serving that step.
    mActiveTask = TASK_NONE;
    ClearShownMessage();
    mTaskManager->CompleteTask(TranslateTaskResult(message.mTaskResult), status, other);
    // Checked after the step was reported, so the task manager hears the result before the game
    // hears that the card is gone.
    if (mAutosaveEnabled && (message.mCardStatus == Vrelmc::STATUS_NO_CARD ||
                             message.mCardStatus == Vrelmc::STATUS_CARD_CHANGED ||
                             message.mCardStatus == Vrelmc::STATUS_CARD_REMOVED))
        DisableAutosave();
}

void MemcardInterfaceImpl::ProcessBootupCheck(const Message& message)
{
    switch (message.mMsg)
    {
    case LMSG_TRC:
        mIsResettable = true;
        ProcessGuidelinesMessage(message);
        break;
    case LMSG_IS_IT_YOUR_FILE:
    {
        // A file without a name counts as not the title's. mEntryFound stays set after the first
        // match, whatever the later files are.
        const bool mine = message.info.fileInfo.fileName != nullptr &&
                          VrelmcUtils::Wildcard(message.info.fileInfo.fileName, mEntryName[0]);
        if (mine)
            mEntryFound = true;
        mIMemcard->SendMessage(mine ? UMSG_YES : UMSG_NO, 0);
        break;
    }
    case LMSG_TRC_STARTGAME_DONE:
        // The results are kept in a member, because the task manager receives only a pointer to
        // them.
        mBootupResults = BootupCheckResults{};
        mBootupResults.mFirstGoodCard = REV_FLASHMEMORY_PORT;
        mBootupResults.mEntryFound = mEntryFound;
        // The needed blocks are reported only when the check ended by leaving for the card
        // manager; for all other endings the count is 0.
        mBootupResults.mNumBlocksNeeded =
            message.mCardStatus == Vrelmc::STATUS_EXIT_TO_CARD_MANAGER ? mBlocksNeeded : 0;
        EndStep(message, &mBootupResults);
        break;
    default:
        break;
    }
}

// Ends the transfer for both reading and writing. With the subtask at SUBTASK_NONE, a further read
// or write message matches no branch and starts nothing.
void MemcardInterfaceImpl::FinishTransfer(UserMessage complete)
{
    mActiveSubtask = SUBTASK_NONE;
    mIMemcard->SendMessage(complete, 0);
    mFilehandle = nullptr;
}

void MemcardInterfaceImpl::WriteUserBodyOrFinish()
{
    if (mFileHeader.mUserBodySize != 0 && mUserBody != nullptr)
    {
        mActiveSubtask = SUBTASK_WRITE_USER_BODY;
        mIMemcard->Write(mFilehandle, mUserBody, static_cast<int>(mFileHeader.mUserBodySize));
        return;
    }
    FinishTransfer(UMSG_WRITE_COMPLETE);
}

// A file is written in the order file header, user header, user body, one write per message. A
// part that is empty or has no buffer is passed over, so a save with only a body goes from the
// file header straight to the body.
void MemcardInterfaceImpl::WriteUserHeaderOrOn()
{
    if (mFileHeader.mUserHeaderSize != 0 && mUserHeader != nullptr)
    {
        mActiveSubtask = SUBTASK_WRITE_USER_HEADER;
        mIMemcard->Write(mFilehandle, mUserHeader, static_cast<int>(mFileHeader.mUserHeaderSize));
        return;
    }
    WriteUserBodyOrFinish();
}

void MemcardInterfaceImpl::ProcessSave(const Message& message)
{
    switch (message.mMsg)
    {
    case LMSG_TRC:
        // The console must not be reset while the save warning is the latest message. Any other
        // message lifts this and clears the screen at once, because a message that turns out to be
        // hidden would not replace the warning itself.
        if (message.info.trc.mMsgId == LC_SAVE_WARNING)
        {
            mIsResettable = false;
        }
        else
        {
            mIsResettable = true;
            ClearShownMessage();
        }
        ProcessGuidelinesMessage(message);
        break;
    case LMSG_OPEN_FILE_DONE:
        mFilehandle = message.info.openResult.fileHandle;
        break;
    case LMSG_WRITE_READY:
        mActiveSubtask = SUBTASK_WRITE_FILE_HEADER;
        mIMemcard->Write(mFilehandle, mRawFileHeader, static_cast<int>(kFileHeaderSize));
        break;
    case LMSG_WRITE_DONE:
        // The message does not say which part was written; mActiveSubtask does, and it selects the
        // next one.
        if (mActiveSubtask == SUBTASK_WRITE_FILE_HEADER)
            WriteUserHeaderOrOn();
        else if (mActiveSubtask == SUBTASK_WRITE_USER_HEADER)
            WriteUserBodyOrFinish();
        else if (mActiveSubtask == SUBTASK_WRITE_USER_BODY)
            FinishTransfer(UMSG_WRITE_COMPLETE);
        break;
    case LMSG_TRC_SAVECHECK_DONE:
    case LMSG_TRC_SAVEFILE_DONE:
        EndStep(message, mEntryName[0]);
        break;
    default:
        break;
    }
}

// Decides from the container header what else is read. Each early exit still reports the read as
// complete, and the verdict on the file follows at LMSG_CHECK_DATA_INTEGRITY.
void MemcardInterfaceImpl::ReadAfterFileHeader()
{
    mFileHeader.Read(std::span<const u8>(mRawFileHeader, kFileHeaderSize));
    if (!IsFileHeaderValid(mFileHeader, mFileSize))
    {
        FinishTransfer(UMSG_READ_COMPLETE);
        return;
    }
    const u32 h = mFileHeader.mUserHeaderSize;
    const u32 b = mFileHeader.mUserBodySize;
    // A valid header may still declare parts larger than any buffer this
    // title has: such a file is damaged and nothing of it is read.
    if (!mSizesKnown || h > mMaxHeaderSize || b > mMaxBodySize)
    {
        // The cancel makes the integrity check answer UMSG_DATA_CORRUPT. With mMaxBodySize 4096, a
        // file declaring a body of 5000 bytes ends here.
        mTaskStatus = TASK_CANCEL;
        FinishTransfer(UMSG_READ_COMPLETE);
        return;
    }
    // Asked after the limits were checked, so the game is not asked to take more than its largest
    // save. A cancel from the game has the same effect as a damaged file.
    if (mUserHeader == nullptr && mUserBody == nullptr)
        mTaskStatus = mIGame->LoadReady(mEntryName[0], h, b, mUserHeader, mUserBody);
    if (mTaskStatus == TASK_CANCEL)
    {
        FinishTransfer(UMSG_READ_COMPLETE);
        return;
    }
    if (h != 0 && mUserHeader != nullptr)
    {
        mActiveSubtask = SUBTASK_READ_USER_HEADER;
        mIMemcard->Read(mFilehandle, mUserHeader, static_cast<int>(h));
    }
    else if (b != 0 && mUserBody != nullptr)
    {
        mActiveSubtask = SUBTASK_READ_USER_BODY;
        // Without a user header to read, the position is still just behind the file header, so the
        // h bytes are skipped first; with h = 32 the body starts 32 bytes further on.
        // LMSG_SEEK_DONE then reads it.
        mIMemcard->Seek(mFilehandle, static_cast<int>(h), SF_CUR);
    }
    else
    {
        FinishTransfer(UMSG_READ_COMPLETE);
    }
}

// The order is mount, find, unmount, and then the guided load with open, reads, integrity check
// and done. The first three only look for the file, and the mount is released before TrcLoadFile
// starts.
void MemcardInterfaceImpl::ProcessLoad(const Message& message)
{
    switch (message.mMsg)
    {
    case LMSG_MOUNT_DONE:
        if (message.mTaskResult == Vrelmc::RESULT_SUCCESS)
        {
            mIMemcard->FindFile(mActiveCard, nullptr, mEntryName[0]);
        }
        else
        {
            // A failed mount is not recorded: the guided load still runs after the unmount and
            // reports on the storage itself.
            mIMemcard->Unmount(mActiveCard);
        }
        break;
    case LMSG_FIND_FILE_DONE:
        // Only RESULT_FAILED stops the load. Other results go on to TrcLoadFile.
        if (message.mTaskResult == Vrelmc::RESULT_FAILED)
            mSearchFailure = message;
        mIMemcard->Unmount(mActiveCard);
        break;
    case LMSG_UNMOUNT_DONE:
        // A search the storage could not answer ends the load with that
        // failure, not with a later step's.
        if (mSearchFailure.mMsg != LMSG_NONE)
            EndStep(mSearchFailure, mEntryName[0]);
        else
            mIMemcard->TrcLoadFile(mActiveCard, mFileInfo);
        break;
    case LMSG_OPEN_FILE_DONE:
        mFilehandle = message.info.openResult.fileHandle;
        // The header is held to the length the open measured: the search
        // can miss a file that is there (a mount or a probe failing once),
        // and a padded or cut file is damaged on every path.
        mFileSize = message.info.openResult.fileLength;
        break;
    case LMSG_READ_READY:
        if (mDataFormat == FORMAT_LAYER2)
        {
            mActiveSubtask = SUBTASK_READ_FILE_HEADER;
            mIMemcard->Read(mFilehandle, mRawFileHeader, static_cast<int>(kFileHeaderSize));
        }
        else
        {
            // Other formats have no container: the whole file is the body.
            // No format of this title reaches here.
            FinishTransfer(UMSG_READ_COMPLETE);
        }
        break;
    case LMSG_READ_DONE:
        if (mActiveSubtask == SUBTASK_READ_FILE_HEADER)
        {
            ReadAfterFileHeader();
        }
        else if (mActiveSubtask == SUBTASK_READ_USER_HEADER)
        {
            if (mFileHeader.mUserBodySize != 0 && mUserBody != nullptr)
            {
                mActiveSubtask = SUBTASK_READ_USER_BODY;
                mIMemcard->Read(mFilehandle, mUserBody, static_cast<int>(mFileHeader.mUserBodySize));
            }
            else
            {
                FinishTransfer(UMSG_READ_COMPLETE);
            }
        }
        else if (mActiveSubtask == SUBTASK_READ_USER_BODY)
        {
            FinishTransfer(UMSG_READ_COMPLETE);
        }
        break;
    case LMSG_SEEK_DONE:
        mIMemcard->Read(mFilehandle, mUserBody, static_cast<int>(mFileHeader.mUserBodySize));
        break;
    case LMSG_CHECK_DATA_INTEGRITY:
    {
        bool good = false;
        // After a cancel the buffers may be unfilled or absent, so the data is not looked at and
        // the answer is corrupt. For formats other than FORMAT_LAYER2 the game judges the body,
        // with 0 meaning good.
        if (mTaskStatus == TASK_CONTINUE)
        {
            good = mDataFormat == FORMAT_LAYER2 ? IsLoadedDataValid(mFileHeader, mFileSize, mUserHeader,
                                                                    mMaxHeaderSize, mUserBody, mMaxBodySize)
                                                : mIGame->CheckLoadedData(mUserBody) == 0;
        }
        mIMemcard->SendMessage(good ? UMSG_DATA_OK : UMSG_DATA_CORRUPT, 0);
        break;
    }
    case LMSG_TRC:
        // Reset is blocked while the delete warning is the latest message; the next message or the
        // end of the step allows it again.
        mIsResettable = message.info.trc.mMsgId != LC_DELETE_WARNING;
        ProcessGuidelinesMessage(message);
        break;
    case LMSG_TRC_LOADFILE_DONE:
        EndStep(message, mEntryName[0]);
        break;
    default:
        break;
    }
}

void MemcardInterfaceImpl::ProcessDelete(const Message& message)
{
    switch (message.mMsg)
    {
    case LMSG_TRC:
        mIsResettable = message.info.trc.mMsgId != LC_DELETE_WARNING;
        ProcessGuidelinesMessage(message);
        break;
    case LMSG_TRC_DELETEFILE_DONE:
        mIsResettable = true;
        EndStep(message, mEntryName[0]);
        break;
    default:
        break;
    }
}

void MemcardInterfaceImpl::ProcessFindEntries(const Message& message)
{
    switch (message.mMsg)
    {
    case LMSG_TRC:
        mIsResettable = true;
        ProcessGuidelinesMessage(message);
        break;
    case LMSG_FILE_INFO:
    {
        const char* name = message.info.fileInfo.fileName;
        if (name == nullptr || !VrelmcUtils::Wildcard(name, mEntryName[0]))
            break;
        mEntryFound = true;
        // The listing names are the host's: the entry keeps a bounded copy.
        std::memset(mEntryName[1], 0, sizeof mEntryName[1]);
        std::strncpy(mEntryName[1], name, kEntryNameLength);
        const long long size = message.info.fileInfo.fileSize;
        // Signed arithmetic keeps a short file from wrapping to a huge size. A file one byte
        // shorter than its data offset plus the file header gives -1, so it is reported with size
        // 0 and as corrupted; one of exactly that length gives 0 and is accepted.
        const long long data = size - static_cast<long long>(message.info.fileInfo.userDataOffset) -
                               static_cast<long long>(kFileHeaderSize);
        mEntryInfo.mName = mEntryName[1];
        const u32 blockSize = mBlockSize != 0 ? mBlockSize : 16384;
        // Both divisions round up: first to storage blocks, then to groups of eight. With blocks
        // of 16384, a file of 150000 bytes takes 10 blocks and is reported as (10 + 7) / 8 = 2.
        const u32 flashBlocks = size > 0 ? static_cast<u32>((size + blockSize - 1) / blockSize) : 0;
        mEntryInfo.mEntryBlocks = (flashBlocks + 7) / 8;
        mEntryInfo.mUserDataSize = data > 0 ? static_cast<u32>(data) : 0;
        mEntryInfo.mStatus = (size > 0 && data >= 0) ? STATUS_OK : STATUS_ENTRY_CORRUPTED;
        mTaskManager->FoundEntry(&mEntryInfo);
        break;
    }
    case LMSG_TRC_LISTFILES_DONE:
    {
        // A listing can succeed without a match, which is reported as STATUS_ENTRY_NOT_FOUND. When
        // the listing itself failed, its own status is passed on, even if some entries were found
        // before.
        const CardStatus status = message.mTaskResult != Vrelmc::RESULT_SUCCESS
                                      ? TranslateCardStatus(message.mCardStatus)
                                      : (mEntryFound ? STATUS_OK : STATUS_ENTRY_NOT_FOUND);
        EndStep(message, nullptr, status);
        break;
    }
    default:
        break;
    }
}

void MemcardInterfaceImpl::ProcessSetAutosave(const Message& message)
{
    switch (message.mMsg)
    {
    case LMSG_TRC:
        mIsResettable = true;
        ProcessGuidelinesMessage(message);
        break;
    // Both ways of turning autosave on end here: the card check and the space check. EndStep is
    // not used, because the task manager needs the autosave state as its third argument.
    case LMSG_TRC_CARDEXISTS_DONE:
    case LMSG_TRC_SAVECHECK_DONE:
        mIsResettable = true;
        // As in EndStep, cleared before CompleteTask so that a step started from there is kept.
        mActiveTask = TASK_NONE;
        ClearShownMessage();
        if (message.mCardStatus != Vrelmc::STATUS_OK)
        {
            // SetAutosave switched this on before the answer was known, so a failed check has to
            // take it back.
            mAutosaveEnabled = false;
            mAutosaveState = AUTOSAVE_DISABLE;
            mTaskManager->CompleteTask(TranslateTaskResult(message.mTaskResult),
                                       TranslateCardStatus(message.mCardStatus), &mAutosaveState);
        }
        else
        {
            mAutosaveState = AUTOSAVE_ENABLE;
            mTaskManager->CompleteTask(RESULT_SUCCESS, STATUS_OK, &mAutosaveState);
        }
        break;
    default:
        break;
    }
}

} // namespace VrelmcIface
