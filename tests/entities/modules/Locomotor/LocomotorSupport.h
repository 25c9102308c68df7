// The locomotor tests' fixtures: a comparison of points, splines built in code, a post-process that
// records its calls and adds an offset scaled by its factor, scripted
// controllers and a camera that records the field of view it is given.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "entities/SplineNodeMatrix.h"
#include "entities/modules/DataBlob/ModuleDataSpline.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessBase.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "entities/modules/ModuleEvents.h"
#include "hybrids/spline/Spline.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace LocomotorTest
{

using namespace Entities;

// Whether the x, y and z of a and b are within the tolerance of each other.
inline ::testing::AssertionResult Near(const cVector& a, const cVector& b, f32 tolerance = 1e-4f)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
        std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// The controls of point i of a polyline: a third of the way to each
// neighbour, so that every segment is straight and run at an even pace.
inline cVector Control(const std::vector<cVector>& points, size_t i, s32 towards)
{
    const size_t j = towards < 0 ? (i == 0 ? i : i - 1) : (i + 1 == points.size() ? i : i + 1);
    return points[i] + (points[j] - points[i]) * (1.0f / 3.0f);
}

// A spline through the points with straight segments.
inline void BuildPolyline(Spline& spline, const std::vector<cVector>& points)
{
    spline.Clear();
    for (size_t i = 0; i < points.size(); ++i)
    {
        spline.AddPoint(new SplineNodeVector(points[i]));
        spline.AddInControl(new SplineNodeVector(Control(points, i, -1)));
        spline.AddOutControl(new SplineNodeVector(Control(points, i, 1)));
    }
    spline.FooBalicious();
}

struct MatrixPoint
{
    cVector position;
    f32 speed = 1.0f;
    u32 script = 0xFFFFFFFFu; // name hash
    u32 branch = 0xFFFFFFFFu;
    u32 param = 0xFFFFFFFFu;
    f32 waitSeconds = 0.0f;
    f32 fov = 60.0f;
};

// A matrix spline through the points with straight segments, facing +z.
inline void BuildMatrixPolyline(Spline& spline, const std::vector<MatrixPoint>& points)
{
    spline.Clear();
    std::vector<cVector> positions;
    for (const MatrixPoint& p : points)
        positions.push_back(p.position);
    for (size_t i = 0; i < points.size(); ++i)
    {
        const MatrixPoint& p = points[i];
        cMatrix m;
        m.BuildIdentity();
        m.SetTrans(p.position);
        spline.AddPoint(new SplineNodeMatrix(m, p.fov, p.speed, p.waitSeconds, p.script, p.branch, p.param));
        spline.AddInControl(new SplineNodeVector(Control(positions, i, -1)));
        spline.AddOutControl(new SplineNodeVector(Control(positions, i, 1)));
    }
    spline.FooBalicious();
}

// n points evenly on a circle of the radius in the xz plane, closing the loop.
inline std::vector<cVector> Circle(u32 n, f32 radius)
{
    std::vector<cVector> points;
    for (u32 i = 0; i <= n; ++i)
    {
        const f32 a = 6.2831853f * static_cast<f32>(i % n) / static_cast<f32>(n);
        points.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a), 0.0f);
    }
    return points;
}

// Records each call (its name and the factor it saw) and adds offset x factor.
class RecordingPostProcessBlueprint final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    RecordingPostProcessBlueprint(std::string name, cVector offset, f32 scale, std::vector<std::string>& log)
        : m_Name(std::move(name)), m_Offset(offset), m_Scale(scale), m_Log(log)
    {
        SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET);
    }
    ModuleBase* InstantiateModule(Entity& entity) override;

    std::string m_Name;
    cVector m_Offset;
    f32 m_Scale; // multiplies the translation first
    std::vector<std::string>& m_Log;
};

class RecordingPostProcess final : public ModuleLocomotorPostProcessBase
{
public:
    RecordingPostProcess(RecordingPostProcessBlueprint* blueprint, Entity& entity)
        : ModuleLocomotorPostProcessBase(blueprint, entity), m_Data(*blueprint)
    {
    }
    void OnPostProcess(cMatrix& world, const cTime& now) override
    {
        ModuleLocomotorPostProcessBase::OnPostProcess(world, now);
        m_Data.m_Log.push_back(m_Data.m_Name);
        world.wa = world.wa * m_Data.m_Scale + m_Data.m_Offset * GetOnFactor();
        world.wa.w = 1.0f;
    }
    RecordingPostProcessBlueprint& m_Data;
};

inline ModuleBase* RecordingPostProcessBlueprint::InstantiateModule(Entity& entity)
{
    return new RecordingPostProcess(this, entity);
}

class ScriptedSticks final : public IRailControllerInput
{
public:
    f32 GetAnalogX(s32 controller) const override { return controller == 1 ? x : 0.0f; }
    f32 GetAnalogY(s32 controller) const override { return controller == 1 ? y : 0.0f; }
    s32 GetOldInputValue(s32 controller, s32 index) const override
    {
        return controller == 0 && index == 20 ? duck : 0;
    }
    f32 x = 0.0f;
    f32 y = 0.0f;
    s32 duck = 0;
};

// A camera module (kind 95) that records the fields of view it is given.
class RecordingCameraBlueprint final : public BlueprintModuleBase
{
public:
    explicit RecordingCameraBlueprint(std::vector<f32>& fovs) : m_Fovs(fovs)
    {
        SetKindOf(KindOf::KINDOF_CAMERA);
    }
    ModuleBase* InstantiateModule(Entity& entity) override;
    std::vector<f32>& m_Fovs;
};

class RecordingCamera final : public ModuleBase, public ICameraFovView
{
public:
    RecordingCamera(RecordingCameraBlueprint* blueprint, Entity& entity)
        : ModuleBase(blueprint, entity), m_Fovs(blueprint->m_Fovs)
    {
    }
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    void SetFOV(f32 fov, s32) override { m_Fovs.push_back(fov); }
    std::vector<f32>& m_Fovs;
};

inline ModuleBase* RecordingCameraBlueprint::InstantiateModule(Entity& entity)
{
    return new RecordingCamera(this, entity);
}

class LocomotorWorld : public ModuleTest::World
{
protected:
    void TearDown() override
    {
        SetRailControllerInput(nullptr);
        ModuleLocomotorRail::ms_RailSpeedMultiplier = 1.0f;
        World::TearDown();
    }
    // A spline entity over the points (a matrix spline when matrix points are given).
    u32 SplineEntity(const char* name, const std::vector<cVector>& points,
                     const cVector& at = cVector(0, 0, 0))
    {
        auto* blueprint = static_cast<BlueprintModuleDataSpline*>(BlueprintModuleDataSpline::Construct());
        BuildPolyline(blueprint->m_Spline, points);
        AddBlueprint(name, {blueprint});
        return Create(name, name, at);
    }
    u32 MatrixSplineEntity(const char* name, const std::vector<MatrixPoint>& points)
    {
        auto* blueprint = static_cast<BlueprintModuleDataSpline*>(BlueprintModuleDataSpline::Construct());
        BuildMatrixPolyline(blueprint->m_MatrixSpline, points);
        AddBlueprint(name, {blueprint});
        return Create(name, name);
    }
    template <class Blueprint> Blueprint* Rail(u32 railId, f32 speed)
    {
        auto* blueprint = static_cast<Blueprint*>(Blueprint::Construct());
        blueprint->m_RailIdentifier = railId;
        blueprint->m_LocomotorSpeed = speed;
        return blueprint;
    }
    // An entity of its own blueprint (named after it) with the modules.
    u32 Make(const char* name, std::vector<BlueprintModuleBase*> modules,
             const cVector& at = cVector(0, 0, 0))
    {
        AddBlueprint(name, std::move(modules));
        return Create(name, name, at);
    }
    template <class M> M& Loco(u32 id, KindOf::KindOf kind)
    {
        auto* module =
            dynamic_cast<M*>(EntityOf(id).FindModuleOfType(kind, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
        EXPECT_NE(module, nullptr);
        return *module;
    }
    void Send(u32 id, const Message& message) { m_Manager->SendMessageToEntity(id, message, kNoEntity); }
};

} // namespace LocomotorTest
