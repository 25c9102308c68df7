// The spatial index of the placed objects: a static module that files every
// hybrid into a 64 x 64 grid of cells over the horizontal plane (x and z), so
// that code can visit the objects near a point (SphereSpatialIterator) or inside
// an oriented box (BoxSpatialIterator) without walking them all.
//
// Each rebuild (SimUpdate) computes cells over the extent the previous rebuild
// measured, then measures the box that holds every object position (and the
// origin) for the next one. Positions outside the extent are clamped into the
// border cells; non-finite coordinates go to cell 0 of their axis. Cell lists
// are doubly linked through the objects' own mNextInCell / mPrevInCell, newest
// at the head, and mCellID names the cell (-1 none); the hybrid manager unlinks
// an object when it is destroyed.
//
// quirk: Init disables the module and nothing in the game enables it again, so
// the grid stays empty and every iterator finds nothing. SetEnabledForHost
// (host only: tests and benchmarks) switches it on.
//
// The single instance is gSpatialIndex; its module name is a sort key of the
// static modules' call order. No allocation. Main thread only.
#pragma once

#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"

class Hybrid;

class SpatialIndex final : public iModule
{
public:
    static constexpr long kCellsPerSide = 64;
    static constexpr long kCellCount = kCellsPerSide * kCellsPerSide;
    static constexpr f32 kInitialExtent = 80.0f;

    // Both extents empty (minimum at the largest float, maximum at the lowest).
    SpatialIndex();

    static SpatialIndex* GetSingleton();

    const char* GetpModuleName() const override { return "SpatialIndex"; }
    // Clears the cells, sets the next extent to +-80 and disables the module.
    eCallResult Init() override;
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    // The rebuild; nothing while disabled.
    eCallResult SimUpdate(const cTime& time) override;

    // Host only: switches the rebuild (and so every query) on or off.
    void SetEnabledForHost(bool enabled) { mIsModuleDisabled = !enabled; }

    // The cell of a position over the current extent, with its clamped column
    // x and row z.
    long GetCellID(const cVector& position, long& x, long& z) const;
    // Both clamped to 0..63; answers the cell index x * 64 + z.
    static long ClampCell(long& x, long& z);
    // Files one object into its cell and grows the next extent to hold it.
    void UpdateEntity(Hybrid* object);
    // Takes an object out of its cell list: no links, cell -1.
    void Unlink(Hybrid* object);

    [[nodiscard]] Hybrid* GetCellHead(long cell) const
    {
        return cell >= 0 && cell < kCellCount ? m_Cells[cell] : nullptr;
    }
    [[nodiscard]] const cBound& GetCurrentBounds() const { return m_CurrentBounds; }
    [[nodiscard]] const cBound& GetNewBounds() const { return m_NewBounds; }
    [[nodiscard]] f32 GetRecipX() const { return mCellRecipX; }
    [[nodiscard]] f32 GetRecipZ() const { return mCellRecipZ; }

private:
    Hybrid* m_Cells[kCellCount] = {};
    cBound m_CurrentBounds;
    cBound m_NewBounds;
    cVector m_CellSize{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mCellRecipX = 1.0f;
    f32 mCellRecipY = 1.0f;
    f32 mCellRecipZ = 1.0f;

    void Link(Hybrid* object, long cell);
};

extern SpatialIndex gSpatialIndex;

// The cell walk both iterators share. After construction m_pEntity is the first
// object found (null when none); Next answers the next one, null at the end.
template <class Derived> class SpatialIterator
{
public:
    Hybrid* Next();
    [[nodiscard]] Hybrid* Get() const { return m_pEntity; }

protected:
    SpatialIterator(long filterFlag, long hybridType, long pluginType, bool ignoreIfOff)
        : m_FilterFlag(filterFlag), m_HybridType(hybridType), m_PluginType(pluginType),
          m_IgnoreIfOff(ignoreIfOff)
    {
    }
    // Central cell, spans and the first valid object.
    void Start(const cVector& centre, f32 reachX, f32 reachZ);

    long m_CurrentCellX = 0;
    long m_CurrentCellZ = 0;
    long m_CentralCellX = 0;
    long m_CentralCellZ = 0;
    long m_SpanX = 0;
    long m_SpanZ = 0;
    Hybrid* m_pEntity = nullptr;
    long m_FilterFlag;
    long m_HybridType;
    long m_PluginType;
    bool m_IgnoreIfOff;

private:
    [[nodiscard]] bool CellIsValid() const;
    bool NextCell();
    bool EnsureValidEntity();
    bool EnsureValidCell();
};

class SphereSpatialIterator final : public SpatialIterator<SphereSpatialIterator>
{
public:
    // filterFlag -1: none, else a mask of which any bit must be set in mFlags;
    // hybridType and pluginType -1: any.
    SphereSpatialIterator(const cVector& point, f32 radius, long filterFlag, long hybridType, long pluginType,
                          bool ignoreIfOff);
    [[nodiscard]] bool Accepts(const Hybrid& object) const;

private:
    cVector m_Point;
    f32 m_RadiusSquared;
};

class BoxSpatialIterator final : public SpatialIterator<BoxSpatialIterator>
{
public:
    // transform places the box (its translation is the centre), size is its
    // full size; filterFlag -1: none, else the number of a bit that must be set.
    BoxSpatialIterator(const cMatrix& transform, const cVector& size, long filterFlag, long hybridType);
    [[nodiscard]] bool Accepts(const Hybrid& object) const;

private:
    cMatrix m_Transform;
    cVector m_Scale;
    cVector m_HalfSize;
    f32 m_MaxDistanceSq;
};
