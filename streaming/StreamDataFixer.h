// The optional data-fixer stage of the stream loader: per stream buffer, a list
// of fixers that prepare a loaded bundle (fix-up) and take it apart again
// (fix-down) a few milliseconds a frame. The stream record can hold a manager
// (VOQ::Stream::mDataFixer); this program creates none and the loader does not
// call it.
//
// The default manager keeps two bytes per buffer, its state and the fixer it
// is at: 0 idle, 1 fix-up requested, 2 fixing up, 3 fixed up, 4 fix-down
// requested, 5 fixing down. Fixers run in list order on fix-up and in reverse
// order on fix-down; a fixer that answers "not finished" is resumed on the next
// Process. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "streaming/StreamNames.h"

namespace VOQ
{

class iStreamDataFixer
{
public:
    virtual ~iStreamDataFixer() = default;
    // Each answers whether the fixer has finished with the buffer.
    virtual bool FixUp(StreamBufferId id, int maxTime) = 0;
    virtual bool FixDown(StreamBufferId id, int maxTime) = 0;
};

class iStreamDataFixerManager
{
public:
    virtual ~iStreamDataFixerManager() = default;
    // Requests fix-up; true once the buffer is fixed up.
    virtual bool FixUp(StreamBufferId id) = 0;
    // Requests fix-down; true once the buffer is idle again.
    virtual bool FixDown(StreamBufferId id) = 0;
    // Any buffer busy.
    [[nodiscard]] virtual bool IsBusy() const = 0;
    [[nodiscard]] virtual bool IsBusy(StreamBufferId id) const = 0;
    virtual void Process() = 0;
    [[nodiscard]] virtual s32 GetFixerNum() const = 0;
};

class DefaultStreamDataFixerManager final : public iStreamDataFixerManager
{
public:
    enum : u8
    {
        kIdle = 0,
        kFixUpRequested = 1,
        kFixingUp = 2,
        kFixedUp = 3,
        kFixDownRequested = 4,
        kFixingDown = 5,
    };
    static constexpr s32 kMaxBuffers = 64;
    static constexpr s32 kMaxFixers = 255; // the current fixer is one byte

    // The fixers (not owned) and the per-frame time each fixer call may take.
    DefaultStreamDataFixerManager(iStreamDataFixer* const* fixers, s32 fixerNum, s32 bufferNum,
                                  int maxTimePerFrame);

    bool FixUp(StreamBufferId id) override;
    bool FixDown(StreamBufferId id) override;
    [[nodiscard]] bool IsBusy() const override;
    [[nodiscard]] bool IsBusy(StreamBufferId id) const override;
    void Process() override;
    [[nodiscard]] s32 GetFixerNum() const override { return mFixerNum; }
    // The state of a buffer; idle for an id out of range.
    [[nodiscard]] u8 GetState(StreamBufferId id) const;

    int mMaxTimePerFrame;
    s32 mFixerNum;
    iStreamDataFixer* const* mFixerList;

private:
    [[nodiscard]] bool Valid(StreamBufferId id) const
    {
        return id.mStreamIndex >= 0 && id.mStreamIndex < mBufferNum;
    }

    s32 mBufferNum;
    u8 mBufferState[kMaxBuffers][2] = {}; // state, current fixer
};

// The fixer form of the bundle parse: its fix-up prepares the buffer's bump
// allocator and lists the buffer's assets for the loader's reader; fix-down
// has nothing to undo.
class PLOSKParseFixer final : public iStreamDataFixer
{
public:
    bool FixUp(StreamBufferId id, int maxTime) override;
    bool FixDown(StreamBufferId id, int maxTime) override;
};

} // namespace VOQ
