// A small stand-in for the game interface of the save library, for the flows'
// tests: it starts a flow, collects every message, answers the guideline
// questions from a script of replies, ends the warnings' delays (or lets the
// milliseconds it passes run them out), writes and reads the save container
// (the 28-byte header built with FileHeader and Crc32, the parts bounded by 56
// and 24,576 bytes) and answers the data check, until the flow's done message.
#pragma once

#include <atomic>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "filesys/VrelThread.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "storage/lib/cmn/FileHeader.h"
#include "storage/lib/cmn/VrelmcUtils.h"
#include "storage/lib/rev/REVInterface.h"
#include "tests/storage/lib/SaveFixture.h"
#include "tests/storage/lib/TestThreads.h"

class FlowDriver
{
public:
    struct Event
    {
        Vrelmc::LibMessage msg = Vrelmc::LMSG_NONE;
        u32 id = 0; // the guideline message id
        std::vector<u32> options;
        std::u16string text;
        Vrelmc::TaskResult result = Vrelmc::RESULT_UNKNOWN;
        Vrelmc::CardStatus status = Vrelmc::STATUS_UNKNOWN;
        std::string file;   // LMSG_FILE_INFO and LMSG_IS_IT_YOUR_FILE
        int freeBlocks = 0; // LMSG_TRC_GETCARDINFO_DONE
        int freeFiles = 0;
        u64 libraryMs = 0;
    };

    explicit FlowDriver(Vrelmc::REVInterface* core) : m_pCore(core) {}

    // Replies to messages with options, in order (UMSG_NONE: no reply, so the
    // flow waits); the answer to each LMSG_IS_IT_YOUR_FILE.
    std::deque<Vrelmc::UserMessage> replies;
    std::deque<Vrelmc::UserMessage> yourFile;
    // Warnings: ended with UMSG_EXPIRE_DELAY, or run out by elapsed milliseconds
    // passed to GetMessage on every pass.
    bool expireDelays = true;
    int elapsedPerPass = 0;
    // The library's own task thread runs the passes: on the stepped clock the
    // driver moves the clock while it waits; in lockstep it sleeps 10 ms of
    // virtual time a frame and passes the milliseconds gone by.
    enum class Thread
    {
        Manual,
        SteppedClock,
        Lockstep,
    };
    Thread thread = Thread::Manual;
    // A random pause before the driver acts on a message (0: none).
    u32 (*pause)() = nullptr;
    // Library time: the milliseconds passed to GetMessage so far; each event
    // keeps the library time at which it was collected.
    u64 libraryMs = 0;
    // Called on every frame with the library time before the frame's
    // GetMessage.
    void (*frame)(u64 libraryMs) = nullptr;

    // The save written; what a load read.
    std::vector<u8> header = SaveFixture::Pattern(SaveFixture::kProfileHeader, 31);
    std::vector<u8> body = SaveFixture::Pattern(SaveFixture::kProfileBody, 32);
    std::vector<u8> loadedHeader = std::vector<u8>(SaveFixture::kProfileHeader);
    std::vector<u8> loadedBody = std::vector<u8>(SaveFixture::kProfileBody);
    u32 flashLength = 0;   // the file's length on flash, for the load's header test
    bool dataGood = false; // the load's data check

    // The file description of the save "VORLAINE0" of this game.
    Vrelmc::FileInfo SaveInfo() const
    {
        Vrelmc::FileInfo info;
        info.fileName = const_cast<char*>("VORLAINE0");
        info.fileByteSize = static_cast<int>(28 + header.size() + body.size());
        info.gameTitle = u"Title";
        info.fileTypeName = u"Type";
        info.fileContentName = u"Content";
        info.deleteScreen = u"Data";
        return info;
    }

    // Runs the flow the caller started until its done message (the manual
    // thread: this driver runs the passes, at most that many); the events in
    // order. On the library's own thread the driver waits up to 100,000 waits
    // (500 s of stepped time), so a flow that never ends fails its test rather
    // than hanging it. On the stepped clock a pass counts only when it found
    // the library's thread idle (asleep until a later time, or waiting for
    // the game's next call): one that found it at work, or woken and not yet
    // back at work, may find nothing done however long the machine takes.
    std::vector<Event> Run(int passes = 20000)
    {
        if (thread != Thread::Manual)
            passes = 100000;
        std::vector<Event> events;
        OSTime last = OSGetTime();
        for (int pass = 0; pass < passes;)
        {
            if (PassCounts())
                ++pass;
            int elapsed = elapsedPerPass;
            if (thread == Thread::Lockstep)
            {
                const OSTime now = OSGetTime();
                elapsed = static_cast<int>(OSTicksToMilliseconds(now - last));
                last += OSMillisecondsToTicks(elapsed);
            }
            if (frame != nullptr)
                frame(libraryMs);
            libraryMs += static_cast<u64>(elapsed);
            Vrelmc::Message* posted = m_pCore->GetMessage(elapsed);
            if (posted == nullptr)
            {
                // On the library's thread a flow ends before its done message
                // is posted: wait for the message, not for the end.
                if (thread == Thread::Manual && !m_pCore->IsBusy())
                    break;
                Wait();
                continue;
            }
            const Vrelmc::Message message = *posted;
            events.push_back(Record(message));
            events.back().libraryMs = libraryMs;
            if (pause != nullptr)
            {
                // The task thread may wake while the driver has not acted yet.
                if (thread == Thread::SteppedClock)
                    OSAdvanceClock(OSMillisecondsToTicks(5));
                for (u32 i = pause(); i > 0; --i)
                    std::atomic_signal_fence(std::memory_order_seq_cst);
            }
            const bool done = message.mMsg >= Vrelmc::LMSG_TRC_STARTGAME_DONE &&
                              message.mMsg <= Vrelmc::LMSG_TRC_LISTFILES_DONE;
            Act(message);
            Vrelmc::REVInterface::ReleaseMessage();
            if (done)
                break;
        }
        return events;
    }

    // The flash length of the save, as the interface learns it before a load.
    static u32 LengthOnFlash(const char* name)
    {
        Vrelmc::FindInfoStruct found;
        Vrelmc::REVDriver* driver = Vrelmc::REVInterface::Driver();
        u32 length = 0;
        for (Vrelmc::ICardResult r = driver->FindFirst(Vrelmc::CardID{}, &found); r == Vrelmc::CR_SUCCESS;
             r = driver->FindNext())
        {
            if (std::strcmp(found.fileName, name) == 0)
                length = static_cast<u32>(found.fileSize);
        }
        return length;
    }

    // The container header the interface writes before the parts.
    void BuildHeader()
    {
        const u32 h = static_cast<u32>(header.size());
        const u32 b = static_cast<u32>(body.size());
        const u32 sectors = (28 + h + b + 8 + 16383) / 16384;
        m_FileHeader.Init(h, b, sectors * 16384, VrelmcUtils::Crc32(header.data(), static_cast<int>(h)),
                          VrelmcUtils::Crc32(body.data(), static_cast<int>(b)));
        m_FileHeader.Sign();
        m_FileHeader.Write(m_RawHeader);
    }

private:
    // Whether a pass counts against the cap: on the stepped clock only one
    // that found the library's thread with nothing to do until the clock or
    // the game moves it on.
    bool PassCounts() const
    {
        return thread != Thread::SteppedClock || RealThread::SleepingUntilLater() ||
               Vrelmc::REVInterface::TaskThreadWaitsOnTheGame();
    }

    void Wait()
    {
        switch (thread)
        {
        case Thread::Manual:
            Vrelmc::REVInterface::RunOnePass();
            break;
        case Thread::SteppedClock:
            OSAdvanceClock(OSMillisecondsToTicks(5));
            OSYieldThread();
            break;
        case Thread::Lockstep:
            THREAD_yield(10);
            break;
        }
    }

    enum class Part
    {
        None,
        FileHeader,
        UserHeader,
        Body,
    };

    Event Record(const Vrelmc::Message& m)
    {
        Event e;
        e.msg = m.mMsg;
        e.result = m.mTaskResult;
        e.status = m.mCardStatus;
        if (m.mMsg == Vrelmc::LMSG_TRC)
        {
            e.id = m.info.trc.mMsgId;
            for (u32 i = 0; i < m.info.trc.mNumOptions && i < 4; ++i)
                e.options.push_back(m.info.trc.mOptions[i].mMsgId);
            if (m.info.trc.mMsg != nullptr)
                e.text = m.info.trc.mMsg;
        }
        e.freeBlocks = m.info.cardInfo.freeSpace;
        e.freeFiles = m.info.cardInfo.freeFiles;
        if ((m.mMsg == Vrelmc::LMSG_FILE_INFO || m.mMsg == Vrelmc::LMSG_IS_IT_YOUR_FILE) &&
            m.info.fileInfo.fileName != nullptr)
            e.file = m.info.fileInfo.fileName;
        return e;
    }

    void Reply(Vrelmc::UserMessage reply) { m_pCore->SendMessage(reply, 0); }

    void Act(const Vrelmc::Message& m)
    {
        using namespace Vrelmc;
        switch (m.mMsg)
        {
        case LMSG_TRC:
            if (m.info.trc.mNumOptions == 0)
            {
                if (expireDelays)
                    Reply(UMSG_EXPIRE_DELAY);
            }
            else if (!replies.empty())
            {
                const UserMessage reply = replies.front();
                replies.pop_front();
                if (reply != UMSG_NONE)
                    Reply(reply);
            }
            return;
        case LMSG_IS_IT_YOUR_FILE:
            if (!yourFile.empty())
            {
                Reply(yourFile.front());
                yourFile.pop_front();
            }
            else
            {
                Reply(UMSG_YES);
            }
            return;
        case LMSG_OPEN_FILE_DONE:
            m_pHandle = m.info.openResult.fileHandle;
            return;
        case LMSG_WRITE_READY:
            BuildHeader();
            m_Part = Part::FileHeader;
            m_pCore->Write(m_pHandle, m_RawHeader, 28);
            return;
        case LMSG_WRITE_DONE:
            if (m.mTaskResult != RESULT_SUCCESS)
            {
                // The flow sees the failed write itself.
                m_Part = Part::None;
            }
            else if (m_Part == Part::FileHeader && !header.empty())
            {
                m_Part = Part::UserHeader;
                m_pCore->Write(m_pHandle, header.data(), static_cast<int>(header.size()));
            }
            else if (m_Part != Part::Body && !body.empty())
            {
                m_Part = Part::Body;
                m_pCore->Write(m_pHandle, body.data(), static_cast<int>(body.size()));
            }
            else
            {
                m_Part = Part::None;
                Reply(UMSG_WRITE_COMPLETE);
            }
            return;
        case LMSG_READ_READY:
            m_Part = Part::FileHeader;
            m_pCore->Read(m_pHandle, m_RawHeader, 28);
            return;
        case LMSG_READ_DONE:
            ReadNext(m);
            return;
        case LMSG_CHECK_DATA_INTEGRITY:
            dataGood = VrelmcIface::IsLoadedDataValid(m_FileHeader, flashLength, loadedHeader.data(),
                                                      SaveFixture::kProfileHeader, loadedBody.data(),
                                                      SaveFixture::kProfileBody);
            Reply(dataGood ? UMSG_DATA_OK : UMSG_DATA_CORRUPT);
            return;
        default:
            return;
        }
    }

    void ReadNext(const Vrelmc::Message& m)
    {
        using namespace Vrelmc;
        if (m.mTaskResult != RESULT_SUCCESS)
        {
            // The flow sees the failed read itself.
            m_Part = Part::None;
            return;
        }
        if (m_Part == Part::FileHeader)
        {
            m_FileHeader.Read(m_RawHeader);
            if (!VrelmcIface::IsFileHeaderValid(m_FileHeader, flashLength) ||
                m_FileHeader.mUserHeaderSize > SaveFixture::kProfileHeader ||
                m_FileHeader.mUserBodySize > SaveFixture::kProfileBody)
            {
                FinishReading();
                return;
            }
            m_Part = Part::UserHeader;
            m_pCore->Read(m_pHandle, loadedHeader.data(), static_cast<int>(m_FileHeader.mUserHeaderSize));
            return;
        }
        if (m_Part == Part::UserHeader)
        {
            m_Part = Part::Body;
            m_pCore->Read(m_pHandle, loadedBody.data(), static_cast<int>(m_FileHeader.mUserBodySize));
            return;
        }
        FinishReading();
    }

    void FinishReading()
    {
        m_Part = Part::None;
        Reply(Vrelmc::UMSG_READ_COMPLETE);
    }

    Vrelmc::REVInterface* m_pCore;
    Vrelmc::OpenFileDescriptor* m_pHandle = nullptr;
    Part m_Part = Part::None;
    VrelmcIface::FileHeader m_FileHeader;
    u8 m_RawHeader[VrelmcIface::kFileHeaderSize] = {};
};
