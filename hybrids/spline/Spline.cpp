#include "hybrids/spline/Spline.h"

#include <cmath>

#include "foundation/memory/GlobalOperators.h"

namespace
{
float Distance(const SplineNodeBase* a, const SplineNodeBase* b)
{
    cVector pa;
    cVector pb;
    a->GetPosition(pa);
    b->GetPosition(pb);
    const float dx = pa.x - pb.x;
    const float dy = pa.y - pb.y;
    const float dz = pa.z - pb.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void CloneNodes(const std::vector<SplineNodeBase*>& from, std::vector<SplineNodeBase*>& to)
{
    to.reserve(from.size());
    for (const SplineNodeBase* node : from)
        to.push_back(node != nullptr ? node->Clone() : nullptr);
}
} // namespace

SplineNodeBase* SplineNodeVector::Clone() const
{
    return new ("Entities::SplineNodeVector") SplineNodeVector(point);
}

void Spline::Clear()
{
    if (!m_Copy)
    {
        for (SplineNodeBase* node : m_SplineVec)
            delete node;
        for (SplineNodeBase* node : m_ControlVec)
            delete node;
    }
    m_SplineVec.clear();
    m_ControlVec.clear();
    m_PointsVec.clear();
    m_PcntVec.clear();
    m_TetherRefVec.clear();
    m_Copy = false;
}

Spline& Spline::operator=(const Spline& other)
{
    if (this == &other)
        return *this;
    Clear();
    CloneNodes(other.m_SplineVec, m_SplineVec);
    CloneNodes(other.m_ControlVec, m_ControlVec);
    m_TetherRefVec = other.m_TetherRefVec;
    m_CenterOfMass = other.m_CenterOfMass;
    if (!other.m_PointsVec.empty())
        FooBalicious();
    return *this;
}

void Spline::FooBalicious()
{
    const std::size_t n = m_SplineVec.size();
    if (n == 0)
        return;
    m_SplineVec.shrink_to_fit();
    m_ControlVec.shrink_to_fit();
    m_PointsVec.clear();
    m_PcntVec.clear();
    m_PointsVec.reserve(4 * (n - 1));
    auto control = [this](std::size_t i) { return i < m_ControlVec.size() ? m_ControlVec[i] : nullptr; };
    for (std::size_t i = 0; i < n; ++i)
    {
        if (i > 0)
        {
            m_PointsVec.push_back(control(2 * i));
            m_PointsVec.push_back(m_SplineVec[i]);
        }
        if (i + 1 < n)
        {
            m_PointsVec.push_back(m_SplineVec[i]);
            m_PointsVec.push_back(control(2 * i + 1));
        }
    }
    if (n < 2)
        return;
    const float length = GetSplineDistance();
    for (std::size_t i = 1; i < n; ++i)
        m_PcntVec.push_back(length > 0.0f ? Distance(m_SplineVec[i], m_SplineVec[i - 1]) / length : 0.0f);
}

float Spline::GetSplineDistance()
{
    const std::size_t n = m_SplineVec.size();
    float total = 0.0f;
    cVector sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        total += Distance(m_SplineVec[i], m_SplineVec[i + 1]);
        cVector p;
        m_SplineVec[i]->GetPosition(p);
        sum.x += p.x, sum.y += p.y, sum.z += p.z, sum.w += p.w;
    }
    if (n >= 2)
    {
        const float count = static_cast<float>(n - 1);
        m_CenterOfMass = cVector(sum.x / count, sum.y / count, sum.z / count, sum.w / count);
    }
    return total;
}

SplatterPoint::SplatterPoint(const cVector& position, const cVector& normal, std::vector<s32> neighbors)
    : m_pPosition(&m_Position), m_pNormal(&m_Normal), m_NeighborCount(static_cast<s32>(neighbors.size())),
      m_pNeighbor(nullptr), m_Position(position), m_Normal(normal), m_Neighbors(std::move(neighbors))
{
    m_pNeighbor = m_Neighbors.empty() ? nullptr : m_Neighbors.data();
}

void SplatterPoints::Clear()
{
    for (SplatterPoint* point : m_SplatterPointsVec)
        delete point;
    m_SplatterPointsVec.clear();
}

SplatterPoints& SplatterPoints::operator=(const SplatterPoints& other)
{
    if (this == &other)
        return *this;
    Clear();
    m_SplatterPointsVec.reserve(other.m_SplatterPointsVec.size());
    for (const SplatterPoint* point : other.m_SplatterPointsVec)
    {
        m_SplatterPointsVec.push_back(new ("Entities::SplatterPoint") SplatterPoint(
            *point->m_pPosition, *point->m_pNormal,
            std::vector<s32>(point->m_pNeighbor, point->m_pNeighbor + point->m_NeighborCount)));
    }
    return *this;
}
