// One remote of the input package: it drains its channel's sampling ring each
// poll and keeps the newest values in 67 float slots, read as input ids 2000 +
// slot. The slot table is the contract with the rest of the game:
//    0, 1  nunchuk stick x, y            24-26  remote acceleration (g)
//    2, 3  pointer x, y                  27, 29 remote angles
//    4     pointer distance (-1: <2 points)  33-35  nunchuk acceleration (g)
//    5     pointer roll                  36, 38 nunchuk angles
//    8-18  left up right down minus plus 1 2 A B HOME
//    19, 20 nunchuk C, Z                 42-56  classic buttons
//    57-60 classic sticks                61, 62 classic triggers (0..1)
// The others stay 0. The records in the ring are big-endian as the remote
// library writes them and are read byte by byte, never overlaid.
//
// Controllers live inside the manager (InputMan). The remote library's
// callbacks change a controller under the interrupt lock; Update and the
// readers take the same lock (when the manager's mbDisableInterrupts is set,
// the default), so a reset never lands in the middle of a poll or a read.
// The pointer slots (2-5) come from the filters of PointerFilters.h, run on
// the three newest samples of a poll; a poll of fewer new samples repeats the
// pointer.
#pragma once

#include <atomic>
#include <cstring>

#include "input/InputMan/Device.h"
#include "input/InputMan/PointerFilters.h"
#include "platform/os/OSTypes.h"
#include "platform/wpad/KPAD.h"
#include "platform/wpad/WPAD.h"

namespace Jx::Input
{

class InputMan;

// One sample as the ring holds it: the 42-byte head of every format and the
// nunchuk or classic tail, big-endian.
struct WPadAllStatus
{
    static constexpr u32 kSize = WPAD_CLASSIC_STATUS_SIZE;
    u8 mBytes[kSize] = {};

    u16 Button() const { return U16(WPAD_REC_BUTTON); }
    s16 Acc(u32 axis) const { return S16(WPAD_REC_ACC + 2 * axis); }
    s16 PointX(u32 i) const { return S16(WPAD_REC_OBJ + 8 * i); }
    s16 PointY(u32 i) const { return S16(WPAD_REC_OBJ + 8 * i + 2); }
    u16 PointSize(u32 i) const { return U16(WPAD_REC_OBJ + 8 * i + 4); }
    u8 Dev() const { return mBytes[WPAD_REC_DEV]; }
    s8 Err() const { return static_cast<s8>(mBytes[WPAD_REC_ERR]); }
    void SetErr(s8 err) { mBytes[WPAD_REC_ERR] = static_cast<u8>(err); }
    s16 NunchukAcc(u32 axis) const { return S16(WPAD_REC_FS_ACC + 2 * axis); }
    s8 NunchukStick(u32 axis) const { return static_cast<s8>(mBytes[WPAD_REC_FS_STICK + axis]); }
    u16 ClassicButton() const { return U16(WPAD_REC_CL_BUTTON); }
    s16 ClassicStick(u32 i) const { return S16(WPAD_REC_CL_STICKS + 2 * i); }
    u8 ClassicTrigger(u32 i) const { return mBytes[WPAD_REC_CL_TRIGGERS + i]; }

private:
    u16 U16(u32 at) const { return static_cast<u16>((mBytes[at] << 8) | mBytes[at + 1]); }
    s16 S16(u32 at) const { return static_cast<s16>(U16(at)); }
};

enum eBatteryStatus : u32
{
    kBatteryStatusOK = 0,
    kBatteryStatusLow = 1,
    kBatteryStatusCritical = 2,
    kBatteryStatusUnknown = 3,
};

class Controller final : public Device
{
public:
    static constexpr u32 kNumSlots = 67;
    static constexpr u32 mRingBufferSize = 120;
    static constexpr u32 kRingBytes = mRingBufferSize * WPAD_CLASSIC_STATUS_SIZE; // 6,480
    static constexpr u32 kFirstInputId = 2000;

    // Copies a record's slots in 16-byte pieces: made as one copy, this size
    // becomes a string move whose start-up costs more than the copy itself.
    static void CopySlots(f32* to, const f32* from)
    {
        constexpr u32 kPiece = 4;
        u32 i = 0;
        for (; i + kPiece <= kNumSlots; i += kPiece)
        {
            f32 piece[kPiece];
            std::memcpy(piece, from + i, sizeof piece);
            std::memcpy(to + i, piece, sizeof piece);
        }
        std::memcpy(to + i, from + i, (kNumSlots - i) * sizeof(f32));
    }

    // Attachment codes of mControllerType.
    static constexpr u32 kTypeRemote = 0;
    static constexpr u32 kTypeNunchuk = 1;
    static constexpr u32 kTypeClassic = 2;
    static constexpr u32 kTypeUnsupported = 252;
    static constexpr u32 kTypeNone = 253;

    Controller();
    ~Controller() override;

    // Takes the sampling ring (once) and resets to no remote; false when the ring
    // cannot be allocated (the controller then stays without a remote).
    bool Init();
    void Shutdown();
    void Reset(u32 type);
    void ResetForUpdate();
    void Update();

    // Copies the 67 slots into inputArray[0..66] (1 or 0 each with bBinary, by
    // the manager's binary threshold); always true.
    bool GetState(f32* inputArray, bool bBinary) const;
    f32 GetInputValue(u32 id, bool bBinary) const;
    void GetDeviceInfo(DeviceInfo& info) const override;
    bool IsAvailable() const final { return mbAvailable.load(std::memory_order_acquire); }
    // The pointer averages' smoothing weight (the intention's too; the
    // accelerations and the rest detector keep theirs).
    void SetWeightForRunningAvg(f32 weight);
    // The home-button menu's horizon of a pointer roll: a piecewise-linear
    // (cos roll, -sin roll) through the quarter turns.
    static void DPDRollToHorizon(f32 dpdRoll, KPADVec2D& horizon);
    static s32 AccRollToQuadrant(f32 r) { return Jx::Input::AccRollToQuadrant(r); }

    // The attachment code and the battery status, which the remote callbacks
    // write: read under the interrupt lock as the slots are.
    u32 GetControllerType() const;
    // The game switches the pointer camera itself (no reset).
    void SetControllerType(u32 type);
    u32 GetIndex() const { return mnIndex; }
    u8* GetRing() const { return mpStatusIn; }
    eBatteryStatus GetBatteryStatus() const;
    f32 GetDPDRoll() const { return mDPDRoll; }
    s32 GetDPDNumPoints() const { return mDPDNumPoints; }
    const cVector& GetLastValidDPDPos() const { return mLastValidDPDPos; }
    f32 GetLastValidDPDDist() const { return mLastValidDPDDist; }
    bool IsPointerAtRest() const { return mDPDPosFilter.IsInsideDeadZone(); }
    f32 GetPointerWeight() const { return mPosHistory.GetWeight(); }
    const WPadAllStatus& GetStatusOut() const { return mStatusOut; }

private:
    friend class InputMan;

    // The two camera points of the newest sample that saw one, and their
    // spacing the last time both were seen.
    struct MidpointState
    {
        s32 mPrevX[2] = {};
        s32 mPrevY[2] = {};
        s32 mWidth = 0;
        s32 mHeight = 0;
    };

    // The sample's points 0 and 1 (a lost one rebuilt): how many were seen,
    // and their midpoint in camera units.
    s32 SensorBarPoints(const WPadAllStatus& status, f32 roll, cVector& midpoint);
    f32 CalcDPDRoll(const cVector& accRemote, s32 numDPDPoints, s32 prevNumDPDPoints,
                    const WPadAllStatus& curStatus, f32& prevDPDRoll);
    void CalcDPDPos(const cVector& midpoint, f32 dpdRoll, cVector& resultDPDPos);
    static f32 CalcDPDDist(s32 numDPDPoints, const WPadAllStatus& curStatus);
    static void OnInsideDeadZone(unsigned long channel);
    static void OnOutsideDeadZone(unsigned long channel);
    void ProcessWPADStatus(u32 curIdx, WPadAllStatus& curStatus);
    void ProcessFinalPacket(s32 prevNumDPDPoints, s32 numDPDPoints, const cVector& prevDPDPos,
                            const cVector& curDPDPos, f32 prevDPDDist, f32 curDPDDist,
                            const WPadAllStatus& curStatus, f32 curDPDRoll);
    cVector Acceleration(s16 x, s16 y, s16 z, const WPADAcc& gravity) const;
    f32 BinaryThreshold() const;
    bool LocksInterrupts() const;
    // Works out IsAvailable's answer again; every writer of what it reads (the
    // type, the last status, the manager's fake count) calls it, under the
    // lock it writes under.
    void NoteAvailability();

    u8 mMACAddress[6] = {};
    InputMan* mpInputMan = nullptr;
    u32 mnIndex = 0;
    f32 mState[kNumSlots] = {};
    u32 mAsyncLastIdx = 0;
    cVector mCurAccRemote;
    cVector mCurAccNunchuk;
    u32 mControllerType = kTypeNone;
    u8* mpStatusIn = nullptr;
    WPadAllStatus mStatusOut;
    // IsAvailable's answer, read without the interrupt lock: the remotes'
    // module asks for every controller several times a frame.
    std::atomic<bool> mbAvailable{false};
    s32 mDPDNumPoints = 0;
    cVector mLastValidDPDPos;
    f32 mLastValidDPDDist = -1.0f;
    // The position and distance last measured (before the intention step).
    cVector mMeasuredDPDPos;
    f32 mMeasuredDPDDist = -1.0f;
    WPADAcc mRemoteGravity{0, 0, 0};
    WPADAcc mNunchuckGravity{0, 0, 0};
    f32 mDPDRoll = 0.0f;
    bool mbAsyncInited = false;
    // Raised (and never lowered) with mbAsyncInited or a wanted mode below: a
    // controller without it has nothing to update, and its step takes no lock.
    std::atomic<bool> mbMayHaveWork{false};
    bool mbWantsCoreDPDExp = false;
    bool mbWantsNunchukDPDStd = false;
    bool mbWantsClassicDPDStd = false;
    bool mbWantsRollFix = false;
    s32 mDPDNumPacketsToProcess = 3;
    MidpointState mAsyncMidpointState;
    WeightedRunningAvg<cVector, 32> mPosHistory{cVector(), cVector(), 1.0f, 0.0f};
    WeightedRunningAvg<cVector, 32> mPosHistoryFiltered{cVector(), cVector(), 1.0f, 0.0f};
    WeightedRunningAvg<cVector, 32> mAccHistory{cVector(), cVector(), 0.2f, 0.0f};
    ValFilter mDPDPosFilter{cVector(), 1.0f, 1.0f, 38.0f, 19.5f};
    PadIntention mIntention;
    bool mbEnableIntention = true;
    eBatteryStatus mBatteryStatus = kBatteryStatusUnknown;
    WPADInfo mPadInfo{};
    // Disconnections reported so far (by the connection callback).
    std::atomic<u32> mnDisconnections{0};
};

} // namespace Jx::Input
