// Reads arbitrary bytes as a visibility level given to Level::Load, which
// checks it whole and relocates it or refuses it; a refused block must be as
// it came. A level it takes becomes the module's current level and answers
// every query on points, spheres, boxes and names drawn from the input, and
// a cull runs from a camera placed by the input; then the level unloads.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/BenchScene.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "shadercore/RenderRegionManager.h"

namespace
{
constexpr u32 kMaxBlock = 1u << 20;

// The region the culled views (and so the teleported ones) draw into.
long Region()
{
    if (!OpenHostScene(4u << 20, 2, "scene", true))
    {
        return -1;
    }
    return RenderRegionManager::Create("fuzz", 0, 0, 64, 64, 0x36, -1, 7, 48, 64, 64);
}

// Numbers from the input's bytes, cycled, as small finite floats.
class Numbers
{
public:
    Numbers(const u8* data, u32 size) : d(data), n(size) {}
    f32 Next()
    {
        if (n == 0)
        {
            return 0.0f;
        }
        const u32 b = d[i++ % n];
        return (static_cast<f32>(b) - 64.0f) * 0.5f;
    }
    cVector Point() { return cVector(Next(), Next(), Next(), 1.0f); }

private:
    const u8* d;
    u32 n;
    u32 i = 0;
};

void Queries(const Visibility::Level& level, const u8* data, u32 size, long region)
{
    using Visibility::VisibilityModule;
    Numbers num(data, size);
    for (int k = 0; k < 4; ++k)
    {
        const cVector p = num.Point();
        const s32 cell = VisibilityModule::CellFromPoint(p, static_cast<s32>(num.Next()));
        Visibility::CellMask mask;
        mask.SetBit(cell);
        mask.SetBit(static_cast<long>(num.Next()) & 127);
        (void)VisibilityModule::CellFromCellMaskContainingPoint(mask, p);
        (void)VisibilityModule::CellMaskFromPoint(mask, p);
        (void)VisibilityModule::CellMaskFromSphere(cVector(p.x, p.y, p.z, std::fabs(num.Next())));
        cMatrix box;
        box.BuildRotateY(num.Next());
        box.SetTrans(p);
        (void)VisibilityModule::CellMaskFromOBBox(box, cVector(std::fabs(num.Next()), 1.0f, 1.0f, 0.0f),
                                                  mask);
        const Visibility::Zone* zone = VisibilityModule::FindZone(p);
        (void)VisibilityModule::FindCellInZone(zone, p);
        (void)VisibilityModule::DynamicCastToZone(data);
        for (u32 z = 0; z < level.NumZones() && z < 4; ++z)
        {
            const Visibility::Zone* one = &level.Zones()[z];
            (void)VisibilityModule::FindZone(one->Name());
            (void)VisibilityModule::FindCellInZone(one, p);
            for (s32 place = 0; place < 9; ++place)
            {
                (void)VisibilityModule::GetZoneVisibility()->GetZoneLoadOrder(one, zone, place);
            }
        }
        for (u32 c = 0; c < level.NumCells() && c < 4; ++c)
        {
            const char* name = level.Cells()[c].Name();
            (void)VisibilityModule::FindCell(name != nullptr && std::strlen(name) >= 8 ? name + 8 : "x");
        }
        sRenderView view;
        view.mViewType = RENDERVIEW_FULL;
        view.mRegionHandle = region;
        cCamera& cam = view.mCam;
        cam.mPos = p;
        const f32 a = num.Next();
        cam.mDir.Set(std::sin(a), 0.0f, std::cos(a), 0.0f);
        cam.mUp.Set(0.0f, 1.0f, 0.0f, 0.0f);
        cam.mSide = cam.mUp * cam.mDir;
        cam.Update();
        view.mCullMat = cam.mView * cam.BuildProjMat(1.0f, 1.0f);
        Visibility::CVisibilityCull::ComputeVisibleCellMask(&level, view, cell);
        (void)Visibility::CVisibilityCull::GetTeleportalTransformFromCellToCell(cell, 3);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const long s_Region = Region();
    if (size > kMaxBlock || s_Region < 0)
    {
        return 0;
    }
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    const u32 n = static_cast<u32>(size);
    u8* block = static_cast<u8*>(heap.Alloc(n == 0 ? 32 : n, "fuzzed level", 0, 32, 0));
    if (block == nullptr)
    {
        return 0;
    }
    if (n != 0)
    {
        std::memcpy(block, data, n);
    }
    Visibility::LevelRefusal why;
    Visibility::Level* level = Visibility::Level::Load(block, n, &why);
    if (level == nullptr)
    {
        // A refused block is left as it came.
        if (n != 0 && std::memcmp(block, data, n) != 0)
        {
            std::abort();
        }
    }
    else
    {
        Visibility::VisibilityModule::SetLevel(level);
        Queries(*level, data, n, s_Region);
        Visibility::VisibilityModule::SetLevel(nullptr);
    }
    heap.Free(block, n == 0 ? 32 : n);
    return 0;
}
