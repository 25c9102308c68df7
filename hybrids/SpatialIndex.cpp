/*
 * SimUpdate refiles the hybrids into the grid, and the two iterators walk the cells around a
 * query, both through the one gSpatialIndex. A rebuild first fixes the extent and the cell
 * reciprocals, then hands the active and inactive lists to UpdateEntity, which maps a position to
 * a cell and relinks an object when its cell changed. An iterator maps its centre over that same
 * extent, so its cells match the latest filing. The walk in SpatialIterator goes along the
 * columns, then to the next row, and asks the derived class's Accepts about the objects it meets.
 */
#include "hybrids/SpatialIndex.h"

#include <cfloat>
#include <cmath>

#include "hybrids/Hybrid.h"
#include "hybrids/HybridManager.h"

SpatialIndex gSpatialIndex;

namespace
{

// A column or row number from a cell coordinate: truncated toward zero, a
// non-finite value counting as 0 and a huge one as just past the grid, so the
// conversion is always defined.
long CellCoordinate(f32 value)
{
    // This test comes first because a NaN fails both comparisons below and would reach the
    // conversion.
    if (!std::isfinite(value))
        return 0;
    if (value < -1.0f)
        return -1;
    if (value > static_cast<f32>(SpatialIndex::kCellsPerSide))
        return SpatialIndex::kCellsPerSide;
    return static_cast<long>(value);
}

// Cells to each side of a query of that reach: truncation plus one, a
// non-finite or huge reach spanning the whole grid.
long Span(f32 reach, f32 recip)
{
    // A reach of 5 over cells 2.5 wide (reciprocal 0.4) is 2 cells, so the span is 3: the extra
    // cell is needed because the centre may lie anywhere in its own cell.
    const f32 cells = reach * recip;
    if (!std::isfinite(cells) || cells >= static_cast<f32>(SpatialIndex::kCellsPerSide))
        return SpatialIndex::kCellsPerSide;
    return (cells > 0.0f ? static_cast<long>(cells) : 0) + 1;
}

long Clamp63(long v)
{
    return v < 0 ? 0 : (v >= SpatialIndex::kCellsPerSide ? SpatialIndex::kCellsPerSide - 1 : v);
}

bool Finite(const cVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

SpatialIndex::SpatialIndex()
{
    m_CurrentBounds.min.Set(FLT_MAX, FLT_MAX, FLT_MAX, 0.0f);
    m_CurrentBounds.max.Set(-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f);
    m_NewBounds = m_CurrentBounds;
}

SpatialIndex* SpatialIndex::GetSingleton()
{
    return &gSpatialIndex;
}

eCallResult SpatialIndex::Init()
{
    for (Hybrid*& head : m_Cells)
        head = nullptr;
    m_NewBounds.min.Set(-kInitialExtent, -kInitialExtent, -kInitialExtent, 0.0f);
    m_NewBounds.max.Set(kInitialExtent, kInitialExtent, kInitialExtent, 0.0f);
    // quirk: the index disables itself, and the game never enables it again.
    mIsModuleDisabled = true;
    return eCALL_SUCCESS;
}

eCallResult SpatialIndex::SimUpdate(const cTime& time)
{
    (void)time;
    if (mIsModuleDisabled)
        return eCALL_SUCCESS;
    // The extent is fixed before any object is filed, since GetCellID reads it and the
    // reciprocals.
    m_CurrentBounds = m_NewBounds;
    // 0.015625 is 1/64, one cell of each axis: the first extent of -80..80 gives cells of 2.5, and
    // x = 10 falls in column (10 + 80) * 0.4 = 36.
    m_CellSize = m_CurrentBounds.size() * 0.015625f;
    // An axis without size takes the reciprocal 1 instead of dividing by zero.
    mCellRecipX = m_CellSize.x != 0.0f ? 1.0f / m_CellSize.x : 1.0f;
    mCellRecipY = m_CellSize.y != 0.0f ? 1.0f / m_CellSize.y : 1.0f;
    mCellRecipZ = m_CellSize.z != 0.0f ? 1.0f / m_CellSize.z : 1.0f;
    // Starting from the origin, not from an empty box, is what keeps the origin inside the next
    // extent.
    m_NewBounds.min = VectorZero;
    m_NewBounds.max = VectorZero;
    for (Hybrid* list : {gHybridManager.mpActiveHybrids, gHybridManager.mpInactiveHybrids})
    {
        for (Hybrid* object = list; object != nullptr; object = object->mpNext)
        {
            if (!object->IsDeferred())
                UpdateEntity(object);
        }
    }
    return eCALL_SUCCESS;
}

long SpatialIndex::GetCellID(const cVector& position, long& x, long& z) const
{
    x = CellCoordinate((position.x - m_CurrentBounds.min.x) * mCellRecipX);
    z = CellCoordinate((position.z - m_CurrentBounds.min.z) * mCellRecipZ);
    return ClampCell(x, z);
}

long SpatialIndex::ClampCell(long& x, long& z)
{
    x = Clamp63(x);
    z = Clamp63(z);
    return x * kCellsPerSide + z;
}

void SpatialIndex::UpdateEntity(Hybrid* object)
{
    if (object == nullptr)
        return;
    const cVector& position = object->mPosition.wa;
    long x = 0;
    long z = 0;
    const long cell = GetCellID(position, x, z);
    // A non-finite position would spoil the next extent for every object.
    if (Finite(position))
        m_NewBounds.update(position);
    // The extent has grown by now, so an object that stays in its cell still counts for the next
    // rebuild.
    if (cell == object->mCellID)
        return;
    // Unlink must come first: Link overwrites both links and the cell number that Unlink needs to
    // close the gap in the old list.
    Unlink(object);
    Link(object, cell);
}

// Pushes the object at the head of the cell's list. The object must be in no list, and cell must
// be within 0..kCellCount - 1, as it is used unchecked.
void SpatialIndex::Link(Hybrid* object, long cell)
{
    object->mPrevInCell = nullptr;
    object->mNextInCell = m_Cells[cell];
    if (m_Cells[cell] != nullptr)
        m_Cells[cell]->mPrevInCell = object;
    m_Cells[cell] = object;
    object->mCellID = static_cast<s32>(cell);
}

void SpatialIndex::Unlink(Hybrid* object)
{
    if (object == nullptr)
        return;
    // Without a previous object it is either the head of its cell or in no list. The comparison
    // with the cell's head tells these apart, so unlinking an unfiled object changes no list.
    if (object->mPrevInCell != nullptr)
        object->mPrevInCell->mNextInCell = object->mNextInCell;
    else if (object->mCellID >= 0 && object->mCellID < kCellCount && m_Cells[object->mCellID] == object)
        m_Cells[object->mCellID] = object->mNextInCell;
    if (object->mNextInCell != nullptr)
        object->mNextInCell->mPrevInCell = object->mPrevInCell;
    object->mNextInCell = nullptr;
    object->mPrevInCell = nullptr;
    object->mCellID = -1;
}

template <class Derived> void SpatialIterator<Derived>::Start(const cVector& centre, f32 reachX, f32 reachZ)
{
    (void)gSpatialIndex.GetCellID(centre, m_CentralCellX, m_CentralCellZ);
    m_SpanX = Span(reachX, gSpatialIndex.GetRecipX());
    m_SpanZ = Span(reachZ, gSpatialIndex.GetRecipZ());
    // Starts one column before the first, which CellIsValid refuses, so that EnsureValidCell
    // enters the first cell through NextCell and loads its head. With centre 10 and span 2 the
    // walk starts at 7 and enters 8.
    m_CurrentCellX = Clamp63(m_CentralCellX - m_SpanX) - 1;
    m_CurrentCellZ = Clamp63(m_CentralCellZ - m_SpanZ);
    m_pEntity = nullptr;
    (void)EnsureValidCell();
}

template <class Derived> bool SpatialIterator<Derived>::CellIsValid() const
{
    return m_CurrentCellX >= 0 && m_CurrentCellX >= m_CentralCellX - m_SpanX &&
           m_CurrentCellX < SpatialIndex::kCellsPerSide && m_CurrentCellX <= m_CentralCellX + m_SpanX &&
           m_CurrentCellZ >= 0 && m_CurrentCellZ >= m_CentralCellZ - m_SpanZ &&
           m_CurrentCellZ < SpatialIndex::kCellsPerSide && m_CurrentCellZ <= m_CentralCellZ + m_SpanZ;
}

// Steps to the next cell of the query and loads its head, null for an empty cell. Past the last
// row it clears m_pEntity and answers false, which ends the walk.
template <class Derived> bool SpatialIterator<Derived>::NextCell()
{
    m_CurrentCellX = m_CurrentCellX + 1 < 0 ? 0 : m_CurrentCellX + 1;
    if (m_CurrentCellX >= SpatialIndex::kCellsPerSide || m_CurrentCellX > m_CentralCellX + m_SpanX)
    {
        ++m_CurrentCellZ;
        if (m_CurrentCellZ >= SpatialIndex::kCellsPerSide || m_CurrentCellZ > m_CentralCellZ + m_SpanZ)
        {
            m_pEntity = nullptr;
            return false;
        }
        m_CurrentCellX = Clamp63(m_CentralCellX - m_SpanX);
    }
    m_pEntity = gSpatialIndex.GetCellHead(m_CurrentCellX * SpatialIndex::kCellsPerSide + m_CurrentCellZ);
    return true;
}

// Tests the current object too, so a caller that wants the next one must step past the current one
// first.
template <class Derived> bool SpatialIterator<Derived>::EnsureValidEntity()
{
    while (m_pEntity != nullptr && !static_cast<const Derived*>(this)->Accepts(*m_pEntity))
        m_pEntity = m_pEntity->mNextInCell;
    return m_pEntity != nullptr;
}

template <class Derived> bool SpatialIterator<Derived>::EnsureValidCell()
{
    bool valid = CellIsValid();
    for (;;)
    {
        if (valid && EnsureValidEntity())
            return true;
        if (!NextCell())
            return false;
        // NextCell answers true only for a cell inside the grid and the span, so CellIsValid need
        // not be asked again.
        valid = true;
    }
}

// Reads the link of the object answered last, which must therefore still exist. If it has been
// unlinked since, its link is null and the walk goes on with the next cell.
template <class Derived> Hybrid* SpatialIterator<Derived>::Next()
{
    if (m_pEntity == nullptr)
        return nullptr;
    m_pEntity = m_pEntity->mNextInCell;
    if (!EnsureValidEntity() && NextCell())
        (void)EnsureValidCell();
    return m_pEntity;
}

// The template bodies live in this file, so an iterator type used elsewhere needs its
// instantiation here.
template class SpatialIterator<SphereSpatialIterator>;
template class SpatialIterator<BoxSpatialIterator>;

namespace
{

// The tests both iterators start with: the hybrid type and the switched-off bit.
bool TypeMatches(const Hybrid& object, long hybridType)
{
    return hybridType == -1 || static_cast<long>(object.mTypeID) == hybridType;
}

f32 DistanceSquared(const cVector& a, const cVector& b)
{
    const cVector d = a - b;
    return d % d;
}

} // namespace

SphereSpatialIterator::SphereSpatialIterator(const cVector& point, f32 radius, long filterFlag,
                                             long hybridType, long pluginType, bool ignoreIfOff)
    : SpatialIterator(filterFlag, hybridType, pluginType, ignoreIfOff), m_Point(point),
      m_RadiusSquared(radius * radius)
{
    // Start already calls Accepts, so it runs in the constructor body, once the point and the
    // squared radius are set.
    Start(point, radius, radius);
}

bool SphereSpatialIterator::Accepts(const Hybrid& object) const
{
    if (!TypeMatches(object, m_HybridType))
        return false;
    // quirk: the sphere's filter is a mask of which any bit will do; the box's
    // is the number of one bit.
    if (m_FilterFlag != -1 && (static_cast<u32>(m_FilterFlag) & object.mFlags) == 0)
        return false;
    if (m_PluginType != -1 &&
        gHybridManager.GetpPlugin(const_cast<Hybrid*>(&object), static_cast<u32>(m_PluginType)) == nullptr)
        return false;
    if (m_IgnoreIfOff && object.IsOff())
        return false;
    // The comparison is strict: an object exactly at the radius is left out, and a radius of 0
    // finds nothing.
    return DistanceSquared(m_Point, object.mPosition.wa) < m_RadiusSquared;
}

// The walk covers the sphere around the box, whose radius is half the diagonal, so any rotation of
// the box fits. A size of 4, 2, 6 has halves 2, 1, 3, a squared reach of 14 and a reach of about
// 3.74.
BoxSpatialIterator::BoxSpatialIterator(const cMatrix& transform, const cVector& size, long filterFlag,
                                       long hybridType)
    : SpatialIterator(filterFlag, hybridType, -1, false), m_Transform(transform), m_Scale(size),
      m_HalfSize(size * 0.5f), m_MaxDistanceSq(m_HalfSize % m_HalfSize)
{
    const f32 reach = std::sqrt(m_MaxDistanceSq);
    Start(transform.wa, reach, reach);
}

bool BoxSpatialIterator::Accepts(const Hybrid& object) const
{
    if (!TypeMatches(object, m_HybridType))
        return false;
    // The range is checked before the shift, which is undefined for a count outside 0..31; such a
    // filter accepts nothing.
    if (m_FilterFlag != -1 &&
        (m_FilterFlag < 0 || m_FilterFlag > 31 || (object.mFlags & (1u << m_FilterFlag)) == 0))
        return false;
    const cVector offset = object.mPosition.wa - m_Transform.wa;
    if (offset % offset >= m_MaxDistanceSq)
        return false;
    // Projects the offset on the box's axes. The results compare with the half sizes only while
    // the axes have unit length.
    return std::fabs(offset % m_Transform.xa) <= m_HalfSize.x &&
           std::fabs(offset % m_Transform.ya) <= m_HalfSize.y &&
           std::fabs(offset % m_Transform.za) <= m_HalfSize.z;
}
