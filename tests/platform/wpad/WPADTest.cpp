// The remote library as its callers see it, driven through the twin: records
// in the sampling ring, the sample clock, callbacks, knobs and the stick clamp.
#include <string>
#include <vector>

#include "platform/os/OSInterrupt.h"
#include "platform/sc/SC.h"
#include "tests/platform/wpad/WPADTwin.h"

namespace
{
using namespace WPADTest;

using WPADRecords = Twin;

// One row: the format, attachment and pointer mode asked for, then the record size and which parts
// of the record must carry the posted values. A part whose flag is false must read as zero
// although values were posted for it.
struct FormatCase
{
    u32 mFormat;
    s32 mAttach;
    u32 mDpdMode;
    u32 mStride;
    bool mbAcc, mbPoints, mbNunchuk, mbClassic;
};

// Every row posts the same input, so the differences between records come from format, attachment
// and pointer mode alone. A nunchuk format without a nunchuk still has 50-byte records, with the
// nunchuk part zero; a core format with a nunchuk keeps 42 bytes but still reports the device and
// its Z button.
TEST_F(WPADRecords, FollowTheFormatAndAttachmentAtTheFormatsStride)
{
    const FormatCase cases[] = {
        {WPAD_FMT_BUTTONS, WPAD_DEV_CORE, WPAD_DPD_EXPANDED, 42, false, false, false, false},
        {WPAD_FMT_CORE, WPAD_DEV_CORE, WPAD_DPD_OFF, 42, true, false, false, false},
        {WPAD_FMT_CORE, WPAD_DEV_CORE, WPAD_DPD_EXPANDED, 42, true, true, false, false},
        {WPAD_FMT_NUNCHUK, WPAD_DEV_NUNCHUK, WPAD_DPD_STANDARD, 50, true, true, true, false},
        {WPAD_FMT_NUNCHUK, WPAD_DEV_CORE, WPAD_DPD_STANDARD, 50, true, true, false, false},
        {WPAD_FMT_CORE, WPAD_DEV_NUNCHUK, WPAD_DPD_STANDARD, 42, true, true, false, false},
        {WPAD_FMT_CLASSIC, WPAD_DEV_CLASSIC, WPAD_DPD_STANDARD, 54, true, true, false, true},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.mFormat << " attachment " << c.mAttach);
        WPADHostReset();
        EXPECT_EQ(WPADGetStatusSize(c.mFormat), c.mStride);
        WPADInit();
        WPADHostConnect(0);
        if (c.mAttach != WPAD_DEV_CORE)
            WPADHostAttach(0, c.mAttach);
        // Two samples are needed: the first takes the connection and reports the attachment as
        // being identified, the second reports its kind.
        Samples(2);
        WPADControlDpd(0, c.mDpdMode, nullptr);
        // The pointer mode is taken at the next sample, not by the call itself.
        Samples(1);
        ASSERT_EQ(WPADSetDataFormat(0, c.mFormat), WPAD_ERR_NONE);
        EXPECT_EQ(WPADGetDataFormat(0), c.mFormat);
        WPADHostPress(0, WPAD_BUTTON_A | WPAD_BUTTON_Z);
        WPADHostPointer(0, 0, 0);
        // One event is reused for several posts; only the kind and the arguments change, so the
        // remote stays 0.
        WPADHostEvent e;
        e.mRemote = 0;
        e.mKind = WPAD_EV_ACCEL;
        e.mArgs[0] = 10, e.mArgs[1] = -20, e.mArgs[2] = 30;
        WPADHostPost(e);
        e.mKind = WPAD_EV_NUNCHUK_ACCEL;
        e.mArgs[0] = 1, e.mArgs[1] = 2, e.mArgs[2] = 3;
        WPADHostPost(e);
        e.mKind = WPAD_EV_STICK;
        e.mArgs[0] = 5, e.mArgs[1] = -6;
        WPADHostPost(e);
        e.mKind = WPAD_EV_CLASSIC_STICKS;
        e.mArgs[0] = 100, e.mArgs[1] = -200, e.mArgs[2] = 300, e.mArgs[3] = -400;
        WPADHostPost(e);
        e.mKind = WPAD_EV_TRIGGERS;
        e.mArgs[0] = 7, e.mArgs[1] = 255;
        WPADHostPost(e);
        // A fresh event drops the arguments left from the triggers. Its remote is not set again,
        // so the check of X below relies on a new event addressing remote 0.
        e = WPADHostEvent();
        e.mKind = WPAD_EV_DOWN;
        e.mClassicButtons = WPAD_CL_BUTTON_X;
        WPADHostPost(e);

        // Room for 120 records of the largest stride, 54, so the same array serves every row. The
        // 0xEE fill makes bytes that were never written stand out.
        u8 ring[120 * 54];
        std::memset(ring, 0xEE, sizeof ring);
        WPADSetAutoSamplingBuf(0, ring, 120);
        EXPECT_EQ(WPADGetLatestIndexInBuf(0), 0u) << "a new ring's newest index is 0";
        // Three samples have ended, so bytes 0 to stride - 1 and those from 4 * stride on must
        // still hold the fill. With stride 42 the records written are bytes 42 to 167.
        Samples(3);
        ASSERT_EQ(WPADGetLatestIndexInBuf(0), 3u);
        EXPECT_EQ(ring[0], 0xEE) << "the first sample goes to record 1";
        EXPECT_EQ(ring[4 * c.mStride], 0xEE) << "nothing past the newest record";
        const u8* r = ring + 3 * c.mStride;
        const bool nunchuk = c.mAttach == WPAD_DEV_NUNCHUK;
        EXPECT_EQ(BEU16(r + WPAD_REC_BUTTON), nunchuk ? 0x2800 : 0x0800) << "Z only with a nunchuk";
        EXPECT_EQ(r[WPAD_REC_DEV], c.mAttach);
        EXPECT_EQ(static_cast<s8>(r[WPAD_REC_ERR]), 0);
        EXPECT_EQ(BE16(r + WPAD_REC_ACC), c.mbAcc ? 10 : 0);
        EXPECT_EQ(BE16(r + WPAD_REC_ACC + 2), c.mbAcc ? -20 : 0);
        EXPECT_EQ(BE16(r + WPAD_REC_ACC + 4), c.mbAcc ? 30 : 0);
        // The pointer at the centre, the bar below: two points 200 apart.
        EXPECT_EQ(BE16(r + WPAD_REC_OBJ), c.mbPoints ? 412 : 0);
        EXPECT_EQ(BE16(r + WPAD_REC_OBJ + 2), c.mbPoints ? 384 : 0);
        EXPECT_EQ(BEU16(r + WPAD_REC_OBJ + 4), c.mbPoints ? 8 : 0);
        // A point takes 8 bytes: X at 0, Y at 2, size at 4. So + 8 is the second point's X and +
        // 16 + 4 the third point's size, where 0 means there is no point.
        EXPECT_EQ(BE16(r + WPAD_REC_OBJ + 8), c.mbPoints ? 612 : 0);
        EXPECT_EQ(BEU16(r + WPAD_REC_OBJ + 16 + 4), 0) << "no third point";
        // The extra part is read only when the stride has room for it; in a shorter record these
        // offsets would not belong to the same record.
        if (c.mStride == 50)
        {
            EXPECT_EQ(BE16(r + WPAD_REC_FS_ACC + 4), c.mbNunchuk ? 3 : 0);
            EXPECT_EQ(static_cast<s8>(r[WPAD_REC_FS_STICK + 1]), c.mbNunchuk ? -6 : 0);
        }
        if (c.mStride == 54)
        {
            EXPECT_EQ(BEU16(r + WPAD_REC_CL_BUTTON), c.mbClassic ? WPAD_CL_BUTTON_X : 0);
            // The fourth of the 16-bit stick values, so a shift in the order or width of the three
            // before it shows here.
            EXPECT_EQ(BE16(r + WPAD_REC_CL_STICKS + 6), c.mbClassic ? -400 : 0);
            EXPECT_EQ(r[WPAD_REC_CL_TRIGGERS + 1], c.mbClassic ? 255 : 0);
        }
        WPADShutdown();
    }
}

// Records are filled in only when the newest index is asked for, yet each must show the remote as
// it was at its own sample, not as it is at the time of the call. The press between samples 101
// and 102 is what tells the two apart.
TEST_F(WPADRecords, AreWrittenLazilyFromTheStateAtTheirTimeAtMostARingLessOne)
{
    WPADInit();
    WPADHostConnect(0);
    Samples(1);
    ASSERT_EQ(WPADSetDataFormat(0, WPAD_FMT_CORE), WPAD_ERR_NONE);
    u8 ring[120 * 42];
    std::memset(ring, 0xEE, sizeof ring);
    WPADSetAutoSamplingBuf(0, ring, 120); // at sample 1
    Samples(100);
    WPADHostPress(0, WPAD_BUTTON_A); // taken by sample 102
    Samples(99);                     // now sample 200
    EXPECT_EQ(ring[42], 0xEE) << "nothing is written before the newest index is asked for";
    // Samples 2..200 fell due; the 119 newest (82..200) go to records 1..119.
    ASSERT_EQ(WPADGetLatestIndexInBuf(0), 119u);
    // 199 samples fell due but only 119 are written, starting at record 1, so the oldest 80 (2 to
    // 81) are dropped and record 0 stays untouched.
    EXPECT_EQ(ring[0], 0xEE);
    // Record k holds sample 81 + k here: record 20 is sample 101, before the press, and record 21
    // is sample 102, the first with A down.
    EXPECT_EQ(BEU16(ring + 20 * 42), 0) << "sample 101";
    EXPECT_EQ(BEU16(ring + 21 * 42), WPAD_BUTTON_A) << "sample 102";
    EXPECT_EQ(BEU16(ring + 119 * 42), WPAD_BUTTON_A);
    EXPECT_EQ(WPADGetLatestIndexInBuf(0), 119u) << "no sample period ended";
    Samples(1);
    EXPECT_EQ(WPADGetLatestIndexInBuf(0), 0u) << "the ring wraps";
    EXPECT_EQ(BEU16(ring), WPAD_BUTTON_A);
    WPADSetAutoSamplingBuf(0, nullptr, 0);
    Samples(5);
    // The index stays at 0; had sampling gone on, five more periods would have moved it to 5.
    EXPECT_EQ(WPADGetLatestIndexInBuf(0), 0u) << "a null ring stops sampling";
}

// The callbacks are plain function pointers and cannot capture a local list, so they share this
// one. A test that compares it must clear it first.
std::vector<std::string> s_Calls;

// Writes one call as text, such as "dpd 1 0 @3 locked": name, channel, value, the sample it ran at
// and whether interrupts were disabled. Comparing whole lines checks order, timing and locking at
// once.
void Note(const char* what, s32 chan, s32 value)
{
    s_Calls.push_back(std::string(what) + " " + std::to_string(chan) + " " + std::to_string(value) + " @" +
                      std::to_string(WPADHostCurrentSample()) +
                      (OSInterruptsDisabledHere() ? " locked" : " unlocked"));
}

using WPADCallbacks = Twin;

// Callbacks are set before WPADInit and must survive it. A request made after sample n is answered
// during sample n + 1, never inside the call, which is why the requests made after sample 2 are
// noted at 3.
TEST_F(WPADCallbacks, RunUnderTheInterruptLockAtFixedSamples)
{
    s_Calls.clear();
    WPADSetConnectCallback(1, [](s32 chan, s32 reason) { Note("connect", chan, reason); });
    WPADSetExtensionCallback(1, [](s32 chan, s32 type) { Note("extension", chan, type); });
    WPADSetSyncDeviceCallback([](s32 result, s32) { Note("sync", 0, result); });
    WPADInit();
    EXPECT_EQ(WPADGetStatus(), WPAD_STATE_ENABLED) << "ready at once";
    // Nothing is connected until a sample takes the connection, so this is refused at once and
    // leaves no line in the list.
    EXPECT_EQ(WPADControlDpd(1, WPAD_DPD_STANDARD, nullptr), WPAD_ERR_NO_CONTROLLER);
    WPADHostConnect(1);
    WPADHostAttach(1, WPAD_DEV_NUNCHUK);
    Samples(1);
    Samples(1);
    u8 address[6] = {};
    EXPECT_TRUE(WPADGetAddress(1, address));
    WPADControlDpd(1, WPAD_DPD_STANDARD, [](s32 chan, s32 result) { Note("dpd", chan, result); });
    // The answer is written by the next sample, after the call has returned, so the structure must
    // live until then.
    static WPADInfo info;
    info = WPADInfo{};
    EXPECT_EQ(WPADGetInfoAsync(1, &info, [](s32 chan, s32 result) { Note("info", chan, result); }),
              WPAD_ERR_NONE);
    Samples(1);
    EXPECT_TRUE(WPADIsDpdEnabled(1));
    EXPECT_EQ(info.battery, 4);
    EXPECT_TRUE(info.attach);
    WPADHostPressSync(0);
    WPADDisconnect(1);
    Samples(1);
    EXPECT_FALSE(WPADGetAddress(1, address));
    // The connect callback serves both ways: 0 for a connection, -1 for a loss. The attachment is
    // first 255, being identified, then 1, the nunchuk. At sample 4 the sync button's line comes
    // before the disconnection's.
    const std::vector<std::string> expected = {
        "connect 1 0 @1 locked", "extension 1 255 @1 locked", "extension 1 1 @2 locked", "dpd 1 0 @3 locked",
        "info 1 0 @3 locked",    "sync 0 0 @4 locked",        "connect 1 -1 @4 locked",
    };
    EXPECT_EQ(s_Calls, expected);
}

TEST_F(WPADCallbacks, KnobsChangeTheAnswers)
{
    s_Calls.clear();
    // Queued answers are used up in order, one per request, and survive WPADInit. The three
    // requests below get -2, then -1, then the ordinary 0 once the queue is empty.
    WPADHostQueueDpdAnswer(WPAD_ERR_BUSY);
    WPADHostQueueDpdAnswer(WPAD_ERR_NO_CONTROLLER);
    WPADInit();
    WPADHostConnect(0);
    Samples(1);
    const WPADCallback note = [](s32 chan, s32 result) { Note("dpd", chan, result); };
    for (int i = 0; i < 3; ++i)
    {
        WPADControlDpd(0, WPAD_DPD_EXPANDED, note);
        Samples(1);
        EXPECT_EQ(WPADIsDpdEnabled(0), i == 2) << "a refused mode is not taken";
    }
    WPADHostEvent battery;
    battery.mKind = WPAD_EV_BATTERY;
    battery.mArgs[0] = 1;
    WPADHostPost(battery);
    WPADInfo info{};
    // The battery event and this request wait for the same sample. The event is taken first, so
    // the answer already shows level 1.
    WPADGetInfoAsync(0, &info, [](s32 chan, s32 result) { Note("info", chan, result); });
    Samples(1);
    EXPECT_EQ(info.battery, 1);
    EXPECT_TRUE(info.lowBat);
    WPADHostSetBatteryAnswerFails(true);
    // Cleared so that the level 1 of the earlier answer cannot be mistaken for a new one.
    info = WPADInfo{};
    WPADGetInfoAsync(0, &info, [](s32 chan, s32 result) { Note("info", chan, result); });
    Samples(1);
    EXPECT_EQ(info.battery, 0) << "a failed answer fills nothing";
    const std::vector<std::string> expected = {"dpd 0 -2 @2 locked", "dpd 0 -1 @3 locked",
                                               "dpd 0 0 @4 locked", "info 0 0 @5 locked",
                                               "info 0 -3 @6 locked"};
    EXPECT_EQ(s_Calls, expected);

    WPADAcc unit{};
    WPADGetAccGravityUnit(0, 0, &unit);
    EXPECT_EQ(unit.x, 100);
    EXPECT_EQ(unit.z, 100);
    // The same structure is passed again, so the 100 from the call before must be overwritten with
    // 0, not left standing.
    WPADGetAccGravityUnit(0, 1, &unit);
    EXPECT_EQ(unit.x, 0) << "no nunchuk";
    WPADHostSetZeroGravity(true);
    WPADGetAccGravityUnit(0, 0, &unit);
    EXPECT_EQ(unit.y, 0);

    u8 ring[120 * 42] = {};
    WPADSetDataFormat(0, WPAD_FMT_CORE);
    WPADSetAutoSamplingBuf(0, ring, 120);
    Samples(2);
    // The knob replaces the index reported: 120 is one past the last record of this ring. Setting
    // -1 turns it off, and the true index, 2 after two samples, comes back.
    WPADHostSetBadLatestIndex(120);
    EXPECT_EQ(WPADGetLatestIndexInBuf(0), 120u);
    WPADHostSetBadLatestIndex(-1);
    EXPECT_EQ(WPADGetLatestIndexInBuf(0), 2u);

    // The library is already up, so it is shut down and started again for the status to begin
    // anew.
    WPADShutdown();
    WPADHostSetStatusNeverReady(true);
    WPADInit();
    EXPECT_EQ(WPADGetStatus(), WPAD_STATE_SETUP);
}

// Logging is turned on before WPADInit so that it becomes the first line. The log takes the
// library's own calls, refused ones too, with a result where there is one; the twin's WPADHost
// calls leave no line.
TEST_F(WPADCallbacks, TheCallLogAndTheMotorFollowTheCalls)
{
    WPADHostLogCalls(true);
    WPADInit();
    WPADHostConnect(2);
    Samples(1);
    EXPECT_EQ(WPADSetDataFormat(2, 7), WPAD_ERR_INVALID);
    EXPECT_EQ(WPADSetDataFormat(3, WPAD_FMT_CORE), WPAD_ERR_NO_CONTROLLER);
    WPADControlMotor(2, WPAD_MOTOR_RUMBLE);
    WPADControlMotor(3, WPAD_MOTOR_RUMBLE);
    EXPECT_TRUE(WPADHostMotorOn(2));
    EXPECT_FALSE(WPADHostMotorOn(3)) << "no remote";
    WPADHostDisconnect(2);
    Samples(1);
    EXPECT_FALSE(WPADHostMotorOn(2)) << "a remote gone stops its motor";
    std::vector<std::string> log;
    for (u32 i = 0; i < WPADHostCallLogSize(); ++i)
        log.emplace_back(WPADHostCallLogLine(i));
    const std::vector<std::string> expected = {"WPADInit", "WPADSetDataFormat(2, 7) = -4",
                                               "WPADSetDataFormat(3, 2) = -1", "WPADControlMotor(2, 1)",
                                               "WPADControlMotor(3, 1)"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(WPADHostCallLogLine(WPADHostCallLogSize()), nullptr);
}

// A stick position put into a record, the clamp type, and the position expected back.
struct ClampCase
{
    u8 mDev;
    u32 mType;
    s32 mX, mY;
    s32 mOutX, mOutY;
};

// Type 3 only limits the length: 75 for the nunchuk, so 100 becomes 75, while (50, -50), about
// 70.7 long, stays. Type 2 first takes off a dead zone, 15 for the nunchuk and 60 for the classic,
// then limits to 56 or 248: 30 becomes 15, and 127 becomes 112, then 56. Type 1, or a record with
// no stick device, is left as it was.
TEST(WPADClampStick, LimitsToACircleOrTakesADeadZoneFirst)
{
    const ClampCase cases[] = {
        {WPAD_DEV_NUNCHUK, 3, 0, 0, 0, 0},       {WPAD_DEV_NUNCHUK, 3, 100, 0, 75, 0},
        {WPAD_DEV_NUNCHUK, 3, 50, -50, 50, -50}, {WPAD_DEV_NUNCHUK, 3, -128, 0, -75, 0},
        {WPAD_DEV_NUNCHUK, 2, 14, 0, 0, 0},      {WPAD_DEV_NUNCHUK, 2, 30, 0, 15, 0},
        {WPAD_DEV_NUNCHUK, 2, 0, 127, 0, 56},    {WPAD_DEV_CLASSIC, 3, 400, 0, 322, 0},
        {WPAD_DEV_CLASSIC, 3, 0, -100, 0, -100}, {WPAD_DEV_CLASSIC, 2, 60, 0, 0, 0},
        {WPAD_DEV_CLASSIC, 2, -100, 0, -40, 0},  {WPAD_DEV_CLASSIC, 2, 1000, 0, 248, 0},
        {WPAD_DEV_CORE, 3, 100, 0, 100, 0},      {WPAD_DEV_NUNCHUK, 1, 100, 0, 100, 0},
    };
    for (const ClampCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "dev " << int(c.mDev) << " type " << c.mType << " (" << c.mX << ", " << c.mY << ")");
        u8 r[54] = {};
        // The clamp finds out from this byte which stick the record holds and how wide its values
        // are.
        r[WPAD_REC_DEV] = c.mDev;
        const bool classic = c.mDev == WPAD_DEV_CLASSIC;
        if (classic)
        {
            // Classic values are 16 bits, high byte first: 400 is stored as 0x01, 0x90 and -100 as
            // 0xFF, 0x9C. A nunchuk value is one signed byte.
            r[WPAD_REC_CL_STICKS] = static_cast<u8>(static_cast<u16>(c.mX) >> 8);
            r[WPAD_REC_CL_STICKS + 1] = static_cast<u8>(c.mX);
            r[WPAD_REC_CL_STICKS + 2] = static_cast<u8>(static_cast<u16>(c.mY) >> 8);
            r[WPAD_REC_CL_STICKS + 3] = static_cast<u8>(c.mY);
        }
        else
        {
            r[WPAD_REC_FS_STICK] = static_cast<u8>(c.mX);
            r[WPAD_REC_FS_STICK + 1] = static_cast<u8>(c.mY);
        }
        WPADClampStick(0, r, c.mType);
        if (classic)
        {
            EXPECT_EQ(BE16(r + WPAD_REC_CL_STICKS), c.mOutX);
            EXPECT_EQ(BE16(r + WPAD_REC_CL_STICKS + 2), c.mOutY);
        }
        else
        {
            EXPECT_EQ(static_cast<s8>(r[WPAD_REC_FS_STICK]), c.mOutX);
            EXPECT_EQ(static_cast<s8>(r[WPAD_REC_FS_STICK + 1]), c.mOutY);
        }
    }
}

// The bar's position and a pointer target, then the X of both points and the Y they share, since
// the remote is held level.
struct PointerCase
{
    u8 mBar;
    s32 mX, mY;
    s32 mP0x, mP1x, mPy;
};

// With bar position 0 the points lie 100 either side of a middle that moves against the target: X
// 0 gives 512, 624 gives 256 and 1248 gives 0, hence -100 and 100. Negative positions are kept,
// not cut off. With position 1 a centred target gives Y 320, and it takes a target Y of -160 to
// reach 384.
TEST_F(WPADRecords, APointerTargetBecomesTwoPointsWhereTheBarStands)
{
    const PointerCase cases[] = {
        {0, 0, 0, 412, 612, 384},   {0, 1248, 780, -100, 100, 0}, {0, -1248, -780, 924, 1124, 768},
        {0, 624, 0, 156, 356, 384}, {1, 0, 0, 412, 612, 320},     {1, 0, -160, 412, 612, 384},
    };
    for (const PointerCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "bar " << int(c.mBar) << " (" << c.mX << ", " << c.mY << ")");
        WPADHostReset();
        // Set before WPADInit, so the library starts with the bar already in its place.
        SCHostSetWpadSensorBarPosition(c.mBar);
        EXPECT_EQ(WPADGetSensorBarPosition(), c.mBar);
        WPADInit();
        WPADHostConnect(0);
        Samples(1);
        WPADControlDpd(0, WPAD_DPD_EXPANDED, nullptr);
        WPADSetDataFormat(0, WPAD_FMT_CORE);
        WPADHostPointer(0, c.mX, c.mY);
        u8 ring[120 * 42] = {};
        WPADSetAutoSamplingBuf(0, ring, 120);
        // The pointer mode is only taken during the first of these samples, so the check reads the
        // second record.
        Samples(2);
        ASSERT_EQ(WPADGetLatestIndexInBuf(0), 2u);
        const u8* r = ring + 2 * 42;
        EXPECT_EQ(BE16(r + WPAD_REC_OBJ), c.mP0x);
        EXPECT_EQ(BE16(r + WPAD_REC_OBJ + 8), c.mP1x);
        EXPECT_EQ(BE16(r + WPAD_REC_OBJ + 2), c.mPy);
        EXPECT_EQ(BE16(r + WPAD_REC_OBJ + 10), c.mPy);
        WPADHostEvent off;
        off.mKind = WPAD_EV_POINTER_OFF;
        WPADHostPost(off);
        Samples(1);
        ASSERT_EQ(WPADGetLatestIndexInBuf(0), 3u);
        EXPECT_EQ(BEU16(ring + 3 * 42 + WPAD_REC_OBJ + 4), 0) << "pointing away shows no point";
        WPADShutdown();
    }
    // The last row leaves position 1 set; tests that run later and expect points at Y 384 for a
    // centred target need 0.
    SCHostSetWpadSensorBarPosition(0);
}

} // namespace
