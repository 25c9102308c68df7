// Camera shots, the director and the shake from arbitrary bytes: shots
// registered, destroyed, switched on and made current, their states set
// (positions, targets, rolls, fields of view, clips, view matrices), shake
// requests and resets, the director camera taken and given back, each step
// sent to the render framework's camera bridge. Every record a bridge camera
// holds stays finite, and nothing crashes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "fuzz/FuzzInput.h"
#include "hybrids/CameraManager.h"
#include "renderframework/CameraMan.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoModule.h"

namespace
{

// Adds to the raw reader bounded values that are finite for whatever bytes arrive, so a result
// that is not finite can't be blamed on a position.
class Input : public FuzzInput
{
public:
    using FuzzInput::FuzzInput;
    // A coordinate a shot could hold: -2048 .. 2048 in steps of 1/16.
    float Coordinate()
    {
        // The two bytes form a signed 16-bit number: 0x8000 gives -32768 / 16 = -2048, and 0x7FFF
        // gives 2047.9375, the true upper end.
        const auto v = static_cast<int16_t>((Byte() << 8) | Byte());
        return static_cast<float>(v) / 16.0f;
    }
    cVector Position() { return cVector(Coordinate(), Coordinate(), Coordinate(), 0.0f); }
};

// Hands back m_State exactly as the operations below last wrote it, with no camera logic of its
// own in between.
class FuzzShot final : public CameraShotBase
{
public:
    CameraShotState& UpdateShotState() override { return m_State; }
};

// Looks at x, y and z only; w is not checked.
bool Finite(const cVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Aborts on the first bad record, which is how the fuzzer learns of a failure. The sentinel index
// has to be turned away before it is used to index mCameras.
void CheckCamera(u16 cam)
{
    if (cam == CameraManager::kNoBridgeCamera)
        return;
    const cPruvoVar* var = CameraMan::mCameras[cam].mpWriter->mpVar;
    // Goes through each buffer the variable holds, not just the latest one written.
    for (const void* data : var->mpData)
    {
        // Copied out because the buffer is untyped memory.
        sCameraUpdate r;
        std::memcpy(&r, data, sizeof r);
        if (!Finite(r.Pos) || !Finite(r.Dir) || !Finite(r.Up) || !Finite(r.Right) || !std::isfinite(r.FovV) ||
            !std::isfinite(r.Near) || !std::isfinite(r.Far))
        {
            std::fprintf(stderr, "a bridge camera holds a record that is not finite\n");
            std::abort();
        }
    }
}

// The lambda runs on the first call only, so the allocators, modules and manager are set up once
// per process and shared by later inputs. The manager is never deleted.
CameraManager* Manager()
{
    static CameraManager* sManager = []
    {
        Jx::Allocator::ITaggedAllocator* heap = &KESTRA::GlobalAllocator::GetSingleton();
        (void)TarskSmallAlloc::Init(heap, 65536, 4096);
        (void)cPruvoModule::GetSingleton()->PreInit(heap);
        CameraMan::AppInit();
        KESTRA::Clocks::Dispatcher::SetSimRate(0.04f);
        auto* manager = new CameraManager();
        manager->Initialise();
        return manager;
    }();
    return sManager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CameraManager* manager = Manager();
    // The manager still carries what the previous input did to it.
    manager->Clean();
    constexpr int kShots = 6;
    std::unique_ptr<FuzzShot> shots[kShots];
    Input in(data, size);
    // The cap of 256 operations bounds the time one input can take.
    for (int op = 0; op < 256 && in.More(); ++op)
    {
        // The low four bits pick the operation and the high four the slot: 0x74 is operation 4 on
        // slot 7 % 6 = 1.
        const uint8_t code = in.Byte();
        // Null while the slot is empty, so the cases that write through it test it first.
        FuzzShot* shot = shots[(code >> 4) % kShots].get();
        std::unique_ptr<FuzzShot>& slot = shots[(code >> 4) % kShots];
        switch (code & 0x0F)
        {
        case 0:
        {
            char name[8];
            // Five names for six slots, so live shots can share a name.
            std::snprintf(name, sizeof name, "S%d", in.Byte() % 5);
            // The new shot is constructed before the slot's old one is destroyed, so both exist
            // for a moment.
            slot = std::make_unique<FuzzShot>();
            slot->Init(name, (in.Byte() & 1) == 0);
            break;
        }
        case 1:
            slot.reset();
            break;
        case 2:
            if (shot != nullptr)
            {
                shot->SetOn((in.Byte() & 1) == 0);
                shot->SetOnTime(cTime(in.Word()));
                shot->SetUpdateAlways((in.Byte() & 1) != 0);
                shot->SetInTransition((in.Byte() & 1) != 0);
                shot->m_SkipRenderInterpolation = (in.Byte() & 1) != 0;
            }
            break;
        case 3:
            manager->GetDirector().m_pCurrentShot = shot;
            // An empty slot leaves the director with no current shot.
            break;
        case 4:
            if (shot != nullptr)
            {
                CameraShotState& s = shot->m_State;
                s.m_UseViewMatrix = false;
                s.m_Position = in.Position();
                // An odd byte puts the target on the position, which leaves no direction to look
                // along.
                s.m_TargetPosition = (in.Byte() & 1) != 0 ? s.m_Position : in.Position();
                s.m_Roll = in.Coordinate();
                s.m_Fov = in.Coordinate();
                // Unlike Coordinate, Raw can give values that are not finite, yet CheckCamera
                // still demands finite clip distances in the record.
                s.m_NearClipDistance = in.Raw();
                s.m_FarClipDistance = in.Raw();
                s.m_UseStreamingPosition = (in.Byte() & 1) != 0;
                s.m_StreamingPosition = in.Position();
            }
            break;
        case 5:
            if (shot != nullptr)
            {
                CameraShotState& s = shot->m_State;
                s.m_UseViewMatrix = true;
                // Only the w column is fixed (0, 0, 0, 1); the axes need be neither unit length
                // nor at right angles.
                for (int r = 0; r < 4; ++r)
                    s.m_ViewMatrix[r] =
                        cVector(in.Coordinate(), in.Coordinate(), in.Coordinate(), r == 3 ? 1.0f : 0.0f);
            }
            break;
        case 6:
        {
            const s32 type = static_cast<s32>(in.Byte() % 4);
            const f32 period = in.Raw();
            const cVector direction(in.Raw(), in.Raw(), in.Raw(), 0.0f);
            const f32 magnitude = in.Raw(), sustain = in.Raw(), decay = in.Raw();
            manager->GetDirector().GetShake().TriggerShake(type, period, direction, magnitude, sustain, decay,
                                                           (in.Byte() & 1) != 0);
            break;
        }
        case 7:
            manager->GetDirector().GetShake().Reset();
            break;
        case 8:
            QXS::SendMsg((in.Byte() & 1) != 0 ? QXS::iMsg_SetEnableDirectorsCamera
                                              : QXS::iMsg_SetDisableDirectorsCamera);
            break;
        case 9:
            manager->Clean();
            break;
        default:
            // Codes 10 to 15 all land here. The clock moves first, so each Process sees a later
            // time than the one before.
            KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] += cTime(160u);
            manager->Process(false);
            CheckCamera(manager->GetBridgeCamera(0));
            CheckCamera(manager->GetBridgeCamera(1));
            break;
        }
    }
    for (std::unique_ptr<FuzzShot>& s : shots)
        s.reset();
    // The manager outlives this call, so no pointer to one of these shots may stay in its
    // director.
    manager->GetDirector().m_pCurrentShot = nullptr;
    return 0;
}
