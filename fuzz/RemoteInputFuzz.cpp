// Arbitrary remote events, pointer-mode answers, knobs and steps of the clock
// through the remotes' twin into the input package and the input module: each
// step's records hold finite values, buttons read 0 or 1 with edges that
// agree with them, the pointer stays in its range, and the home-button menu's
// data stays sane; nothing crashes, hangs or reads past a sampling ring.
//
// The input is a list of operations, each a byte and what it takes:
//   0 an event: kind, remote, buttons (2), classic buttons (2), count, and
//     12 arguments of 4 bytes (missing bytes read 0)
//   1 a step: a byte of sample periods (1-64), then the module steps
//   2 a pointer-mode answer (0, busy, no remote, transfer error)
//   3 a knob: zero gravity, a latest index (-1 ends it), failed battery answers
//   4 an option: a stick clamp, coordinates, the binary threshold, fakes
//   5 the home-button menu's data
//   6 a battery query of a controller
//   7 a rumble: controller, seconds, strength (floats of 4 bytes)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "input/InputMan/InputMan.h"
#include "input/InputManManager.h"
#include "platform/os/OSTime.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"

namespace
{
using Jx::Input::Controller;
using Jx::Input::ControllerState;
using Jx::Input::InputManManager;

// Two bytes, big-endian.
u16 Half(FuzzInput& in)
{
    const u16 high = in.Byte();
    return static_cast<u16>((high << 8) | in.Byte());
}

bool IsButtonSlot(u32 k)
{
    return (k >= 8 && k <= 20) || (k >= 42 && k <= 56);
}

void CheckRecord(const ControllerState& record)
{
    for (u32 k = 0; k < ControllerState::kNumSlots; ++k)
    {
        const f32 v = record.mState[k];
        FUZZ_CHECK(std::isfinite(v));
        if (IsButtonSlot(k))
            FUZZ_CHECK(v == 0.0f || v == 1.0f);
        if (k + 1 < ControllerState::kNumSlots)
        {
            FUZZ_CHECK(!(record.mChangedOn[k] && record.mChangedOff[k]));
            FUZZ_CHECK(!record.mChangedOn[k] || v != 0.0f);
            FUZZ_CHECK(!record.mChangedOff[k] || v == 0.0f);
        }
    }
    // The sticks and triggers are clamped to about -1..1, the pointer to its
    // screen range, the distance is -1, a distance or 0 (nothing measured).
    for (const u32 k : {0u, 1u, 57u, 58u, 59u, 60u, 61u, 62u})
        FUZZ_CHECK(std::fabs(record.mState[k]) <= 1.001f);
    FUZZ_CHECK(std::fabs(record.mState[2]) <= 65536.0f && std::fabs(record.mState[3]) <= 65536.0f);
    FUZZ_CHECK(record.mState[4] == -1.0f || record.mState[4] >= 0.0f);
}

void CheckHomeMenuData(InputManManager& input)
{
    HBMControllerData data{};
    input.ConstructHBMControllerData(data);
    for (const HBMKPadData& entry : data.consoleCon)
    {
        if (entry.kpad == nullptr)
            continue;
        const KPADStatus& k = *entry.kpad;
        FUZZ_CHECK((k.hold & k.trig) == 0 && (k.trig & k.release) == 0);
        FUZZ_CHECK(std::isfinite(k.pos.x) && std::isfinite(k.pos.y) && std::isfinite(k.dist));
        FUZZ_CHECK(std::fabs(k.horizon.x) <= 1.0f && std::fabs(k.horizon.y) <= 1.0f);
    }
}

alignas(InputManManager) unsigned char s_ModuleBytes[sizeof(InputManManager)];
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Time moves only as the input says, from the first run on.
    [[maybe_unused]] static const bool s_Stepped = (OSUseSteppedClock(true), true);
    if (size > 4096)
        return 0;
    // A fresh package and library for each input, so that a finding comes
    // back from its input alone (the pointer filters live as long as the
    // package).
    Jx::Input::gInputMan.~InputMan();
    new (&Jx::Input::gInputMan) Jx::Input::InputMan();
    WPADHostReset();
    InputManManager* input = new (s_ModuleBytes) InputManManager();
    if (input->Init() != eCALL_SUCCESS)
    {
        input->~InputManManager();
        return 0;
    }
    FuzzInput in(data, size);
    u32 now = 0;
    for (u32 op = 0; op < 512 && in.More(); ++op)
    {
        switch (in.Byte() % 8)
        {
        case 0:
        {
            WPADHostEvent e;
            e.mKind = static_cast<WPADHostEventKind>(in.Byte() % WPAD_EV_RESET_DOWN);
            e.mRemote = static_cast<s8>(in.Byte());
            e.mButtons = Half(in);
            e.mClassicButtons = Half(in);
            e.mCount = in.Byte();
            for (s32& arg : e.mArgs)
                arg = static_cast<s32>(in.Word());
            WPADHostPost(e);
            break;
        }
        case 1:
        {
            const u32 samples = 1 + in.Byte() % 64;
            OSAdvanceClock(OSMillisecondsToTicks(5) * samples);
            now += samples * 5;
            (void)input->SimUpdate(cTime::FromMs(now));
            for (u32 c = 0; c < InputManManager::kControllerCount; ++c)
            {
                CheckRecord(input->GetControllerState(c));
                for (u32 which = 0; which < 2; ++which)
                {
                    const Jx::Input::cVector& newest = input->GetAccelHistory(c, which)[0];
                    FUZZ_CHECK(std::isfinite(newest.x()) && std::isfinite(newest.y()) &&
                               std::isfinite(newest.z()));
                }
                const Controller* controller = Jx::Input::gInputMan.GetController(c);
                const u32 type = controller->GetControllerType();
                FUZZ_CHECK(type <= Controller::kTypeClassic || type == Controller::kTypeUnsupported ||
                           type == Controller::kTypeNone);
                FUZZ_CHECK(std::isfinite(controller->GetDPDRoll()));
            }
            break;
        }
        case 2:
        {
            static constexpr s32 kAnswers[] = {WPAD_ERR_NONE, WPAD_ERR_BUSY, WPAD_ERR_NO_CONTROLLER,
                                               WPAD_ERR_TRANSFER};
            WPADHostQueueDpdAnswer(kAnswers[in.Byte() % 4]);
            break;
        }
        case 3:
        {
            const u8 which = in.Byte();
            const u8 value = in.Byte();
            if (which % 3 == 0)
                WPADHostSetZeroGravity((value & 1) != 0);
            else if (which % 3 == 1)
                WPADHostSetBadLatestIndex(value < 200 ? value : -1);
            else
                WPADHostSetBatteryAnswerFails((value & 1) != 0);
            break;
        }
        case 4:
        {
            static constexpr s32 kOptions[] = {2, 3, 9, 10};
            const s32 id = kOptions[in.Byte() % 4];
            Jx::Input::gInputMan.SetOption(id,
                                           id == 2 ? in.Byte() / 255.0f : static_cast<f32>(in.Byte() % 5));
            break;
        }
        case 5:
            CheckHomeMenuData(*input);
            break;
        case 6:
            Jx::Input::gInputMan.QueryBatteryStatus(in.Byte() % 5);
            break;
        case 7:
        {
            const s32 controller = static_cast<s8>(in.Byte());
            const f32 seconds = in.Raw();
            const f32 strength = in.Raw();
            (void)input->DoRumble(controller, std::isfinite(seconds) ? std::fmod(seconds, 10.0f) : 1.0f,
                                  strength);
            break;
        }
        }
    }
    (void)input->DeInit();
    input->~InputManManager();
    WPADHostReset();
    return 0;
}
