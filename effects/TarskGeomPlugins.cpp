// The geometry plugins: cube, cylinder, quad and sphere (registered), and the
// spline (which has no instance, so a "Spline" descriptor finds no plugin),
// with their token tables, and where their primitives go on the shader core.
#include <cmath>

#include "effects/ParticleRender.h"
#include "effects/TarskGeom.h"
#include "effects/TarskModule.h"
#include "platform/os/OSFloatToInt.h"
#include "platform/os/OSMemory.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/RenderScene.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/Scene.h"

namespace
{

constexpr u32 kColour = 0x80808080u;
constexpr f32 kOne = 4096.0f;      // texture coordinate 1.0
constexpr u32 kFormat = 0x1A;      // float position, colour, one set of 16-bit coordinates
constexpr u32 kFormatLit = 0x2012; // float position, normal, coordinates
constexpr u32 kPrimitiveFlags = 0x8020;
constexpr f32 kTwoPi = 6.28318530717958647692f;
constexpr f32 kPi = 3.14159265358979323846f;
// The sphere's strip buffer holds 2 x 32 + 2 vertices; a cylinder is held to
// as many segments as a sphere has strips' vertices, so that damaged data
// cannot make one primitive without end.
constexpr u32 kMaxSphereSubdivisions = 32;
constexpr u32 kMaxCylinderSubdivisions = 256;
// A slice of the sphere is one strip: a vertex at the top pole, two for each ring and one at the
// bottom pole. With 32 rings that is 66 vertices, so the buffer is exactly full at the limit;
// raising the ring count or the vertices per ring means changing this too.
constexpr u32 kMaxStrip = 2 * kMaxSphereSubdivisions + 2;

using D = cTarskGeomDescriptor;

// The corners of each of the cube's six faces.
constexpr u8 gTarskGeomQuadVertIndices[6][4] = {
    {2, 0, 1, 3}, {6, 2, 3, 7}, {4, 6, 7, 5}, {0, 4, 5, 1}, {6, 4, 0, 2}, {3, 1, 5, 7},
};
// A quad's texture coordinates, corner by corner.
constexpr u32 kQuadUV[4][2] = {{0, 4096}, {4096, 4096}, {4096, 0}, {0, 0}};

// A texture coordinate in its 16 bits. Coordinates are worked out modulo
// 2^32 (their low 16 bits are all that is kept), so that values from damaged
// data cannot overflow.
s16 Coord(u32 value)
{
    // Dropping to 16 bits first and then reading them as signed keeps negative coordinates intact:
    // 0xFFFFF000 becomes 0xF000, which is −4096.
    return static_cast<s16>(static_cast<u16>(value));
}

// A coordinate already in 1/4096 units, modulo 2^32.
u32 CoordOf(f32 units)
{
    return static_cast<u32>(FloatToS32(units));
}

PRIM_VERTEX Vertex(const cVector& at, u32 u, u32 v)
{
    // Zeroed first, so that a field not set here, such as the normal of an unlit vertex, is 0 and
    // not stack contents.
    PRIM_VERTEX p = {};
    p.Set_XYZ_32(at);
    p.colour.rgba32 = PS2_To_GXColor(kColour);
    p.Set_UV_16(Coord(u), Coord(v), 0);
    return p;
}

cMatrix Identity()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}

// The result may refer to the caller's identity, so that matrix must live as long as the result is
// used.
const cMatrix& LocatorMatrix(cTarskBindings& bindings, const cMatrix& identity)
{
    return bindings.mpLocator != nullptr ? bindings.mpLocator->GetMat() : identity;
}

// The upper 3x3 of the camera's placement (the view matrix's transposed),
// no translation.
cMatrix CameraRotation(const sRenderView& view)
{
    // Transposing a pure rotation inverts it, which turns the view's world-to-camera axes into the
    // camera's axes in the world. The w components are then reset so that the result can be
    // applied or multiplied as an ordinary matrix that moves nothing.
    cMatrix m = view.mRenderMat.Transpose3x3();
    m.xa.w = m.ya.w = m.za.w = 0.0f;
    m.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
    return m;
}

// Where the shape's model space goes: facing the camera at the locator's
// position, or the locator's placement.
cMatrix Placement(const D& d, cTarskBindings& bindings, const sRenderView& view)
{
    const cMatrix identity = Identity();
    const cMatrix& locator = LocatorMatrix(bindings, identity);
    // Facing the camera keeps only the locator's translation; its rotation and any scale in it are
    // dropped.
    if ((d.mFlags & D::FLAG_CAMFACE) == 0)
        return locator;
    cMatrix p = CameraRotation(view);
    p.SetTrans(locator.wa);
    return p;
}

// Rotation from the transform's Euler angles with its position.
cMatrix Model(const sTarskGeomDesTransform& transform)
{
    // Scale is left out: the cube and the quad, which use this, multiply it into their sizes
    // beforehand. Their corners are measured from the pivot, so the rotation turns the shape about
    // the pivot and the position then moves that point.
    cMatrix m;
    m.BuildRotate(transform.mRot);
    m.SetTrans(transform.mPos);
    return m;
}

// The low and high ends of an extent of size s whose origin lies at pivot.
void Span(f32 s, f32 pivot, f32& low, f32& high)
{
    // The pivot is a fraction of the size, not a distance: size 2 with pivot 0.5 gives −1 to 1,
    // with pivot 0 it gives 0 to 2, with pivot 1 it gives −2 to 0. The ends stay s apart whatever
    // the pivot is, and a negative size swaps them.
    low = -s * pivot;
    high = s * (1.0f - pivot);
}

// Four corners as one quad with the quad coordinates.
void AddQuad(iTarskGeomPrimitiveOut& out, const cVector* corners)
{
    // Corners pair with kQuadUV by index, so callers pass them around the outline beginning where
    // the texture has u 0 and v 1. A different order turns or mirrors the picture.
    PRIM_VERTEX v[4];
    for (u32 k = 0; k < 4; ++k)
        v[k] = Vertex(corners[k], kQuadUV[k][0], kQuadUV[k][1]);
    out.AddQuad(v);
}

class cTarskGeomPluginCube final : public cTarskGeomPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override { return &mTable; }
    const char* GetpName() const override { return "Cube"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskGeomBehaviourCube); }
    void BehaviourInit(cTarskGeomBehaviour* behaviour) override
    {
        // The cast is unchecked, here and in Render: the behaviour must be one of this plugin's
        // own size and type. Only the sizes are set; mpNext is left as it was.
        auto& b = *static_cast<cTarskGeomBehaviourCube*>(behaviour);
        b.mWidth = b.mHeight = b.mDepth = 1.0f;
    }
    void Render(const cTarskGeomBehaviour& behaviour, const D& d, const sTarskGeomDesTransform& transform,
                cTarskBindings& bindings, iTarskGeomPrimitiveOut& out) override
    {
        // Tested before Begin, so that leaving early cannot strand a build that was begun and not
        // ended.
        const sRenderView* view = out.GetView();
        if (view == nullptr)
            return;
        const auto& b = static_cast<const cTarskGeomBehaviourCube&>(behaviour);
        const cMatrix m = Model(transform);
        const cMatrix p = Placement(d, bindings, *view);
        const cVector& s = transform.mScale;
        f32 x[2], y[2], z[2];
        Span(b.mWidth * s.x, d.mPivot.x, x[0], x[1]);
        Span(b.mHeight * s.y, d.mPivot.y, y[0], y[1]);
        Span(b.mDepth * s.z, d.mPivot.z, z[0], z[1]);
        cVector corners[8];
        // The bits of i choose the ends: bit 0 for y, bit 1 for x, bit 2 for z. Corner 5 (binary
        // 101) is thus low x, high y, high z. gTarskGeomQuadVertIndices depends on this numbering;
        // its first face {2, 0, 1, 3} is the low z side. Each corner goes through the model first
        // and then the placement, so the transform's position is in the space of the locator or
        // the camera.
        for (u32 i = 0; i < 8; ++i)
            corners[i] = p.Apply(m.Apply(cVector(x[i >> 1 & 1], y[i & 1], z[i >> 2 & 1])));
        out.Begin(kFormat);
        for (const u8(&face)[4] : gTarskGeomQuadVertIndices)
        {
            const cVector quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
            AddQuad(out, quad);
        }
        out.End(d.mpMaterial);
    }

private:
    // Offsets count from the start of the behaviour, so the 4 bytes of mpNext come before the
    // first field. They are written by hand: moving a field in the class means changing its row
    // here, and the size assertions would not notice a swap of two fields.
    static inline sTarskMemberToken sTokens[] = {
        {TARSK_MEMBER_FP32, 0, 8, "HEIGHT"},
        {TARSK_MEMBER_FP32, 0, 4, "WIDTH"},
        {TARSK_MEMBER_FP32, 0, 12, "DEPTH"},
        {},
    };
    cTarskTokenTable mTable{sTokens};
};

class cTarskGeomPluginQuad final : public cTarskGeomPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override { return &mTable; }
    const char* GetpName() const override { return "Quad"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskGeomBehaviourQuad); }
    void BehaviourInit(cTarskGeomBehaviour* behaviour) override
    {
        auto& b = *static_cast<cTarskGeomBehaviourQuad*>(behaviour);
        b.mWidth = b.mHeight = b.mDotProdBase = 1.0f;
        b.mDotProdScale = 0.0f;
    }
    void Render(const cTarskGeomBehaviour& behaviour, const D& d, const sTarskGeomDesTransform& transform,
                cTarskBindings& bindings, iTarskGeomPrimitiveOut& out) override
    {
        const sRenderView* view = out.GetView();
        if (view == nullptr)
            return;
        const auto& b = static_cast<const cTarskGeomBehaviourQuad&>(behaviour);
        const cMatrix m = Model(transform);
        const cMatrix p = Placement(d, bindings, *view);
        f32 w = b.mWidth * transform.mScale.x, h = b.mHeight * transform.mScale.y;
        if ((d.mFlags & D::FLAG_DOTPROD) != 0)
        {
            const cMatrix identity = Identity();
            const cVector n = m.Apply3x3(LocatorMatrix(bindings, identity).za);
            const cVector camera = CameraRotation(*view).za;
            // The dot product is scaled and offset, then limited, with the minimum applied last so
            // that it wins if the two limits cross. With factor 1, base 0 and limits 0.2 to 1, a
            // product of 0.5 gives 0.5 and one of −1 gives 0.2.
            const f32 f = std::fmax(std::fmin((n % camera) * d.mDotProdMul + d.mDotProdBase, d.mDotProdMax),
                                    d.mDotProdMin);
            // Applied before Span(), so the quad shrinks or grows about its pivot and not about
            // its centre.
            w *= f;
            h *= f;
        }
        f32 x0, x1, y0, y1;
        Span(w, d.mPivot.x, x0, x1);
        Span(h, d.mPivot.y, y0, y1);
        // A quad has no depth to take a fraction of, so here the pivot's z is a plain distance
        // along the local z axis, not scaled by anything.
        const f32 z = d.mPivot.z;
        const cVector a(x0, y0, z), bb(x0, y1, z), c(x1, y0, z), dd(x1, y1, z);
        // The same order around the outline as the cube's first face, so a texture lies the same
        // way on both: low y gets v 4096, high y gets v 0.
        const cVector quad[4] = {p.Apply(m.Apply(c)), p.Apply(m.Apply(a)), p.Apply(m.Apply(bb)),
                                 p.Apply(m.Apply(dd))};
        out.Begin(kFormat);
        AddQuad(out, quad);
        out.End(d.mpMaterial);
    }

private:
    static inline sTarskMemberToken sTokens[] = {
        {TARSK_MEMBER_FP32, 0, 12, "DOTPROD_BASE"},
        {TARSK_MEMBER_FP32, 0, 16, "DOTPROD_SCALE"},
        {TARSK_MEMBER_FP32, 0, 8, "HEIGHT"},
        {TARSK_MEMBER_FP32, 0, 4, "WIDTH"},
        {},
    };
    cTarskTokenTable mTable{sTokens};
};

class cTarskGeomPluginCylinder final : public cTarskGeomPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override { return &mTable; }
    const char* GetpName() const override { return "Cylinder"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskGeomBehaviourCylinder); }
    void BehaviourInit(cTarskGeomBehaviour* behaviour) override
    {
        auto& b = *static_cast<cTarskGeomBehaviourCylinder*>(behaviour);
        b.mBotWidth = b.mTopWidth = b.mHeight = 1.0f;
        b.mSubdivisions = 8;
    }
    void Render(const cTarskGeomBehaviour& behaviour, const D& d, const sTarskGeomDesTransform& transform,
                cTarskBindings& bindings, iTarskGeomPrimitiveOut& out) override
    {
        const sRenderView* view = out.GetView();
        const auto& b = static_cast<const cTarskGeomBehaviourCylinder&>(behaviour);
        // A stored count of 1000 is drawn as 256. Zero leaves below, before it can divide the full
        // circle. A count of 1 collapses onto a single angle and 2 gives two quads in one plane,
        // so a visible tube takes 3 or more.
        const u32 n = b.mSubdivisions < kMaxCylinderSubdivisions ? b.mSubdivisions : kMaxCylinderSubdivisions;
        if (view == nullptr || n == 0)
            return;
        const cMatrix identity = Identity();
        const cMatrix& locator = LocatorMatrix(bindings, identity);
        cMatrix r;
        r.BuildRotate(transform.mRot);
        if ((d.mFlags & D::FLAG_CAMFACE) != 0)
        {
            // The translation is set after the multiplication, so the camera turns the shape but
            // not its offset: the position still goes through the locator. This differs from
            // Placement(), where the offset turns with the camera.
            r.Mul(r, CameraRotation(*view));
            r.SetTrans(locator.Apply(transform.mPos));
        }
        else
        {
            // Here the position goes in before the multiplication, so that the locator carries it
            // along with the rotation.
            r.SetTrans(transform.mPos);
            r.Mul(r, locator);
        }
        const cVector& s = transform.mScale;
        // Despite the field names these act as radii: a width of 1 at scale 1 reaches 1 from the
        // axis on each side. Index 0 is the bottom and 1 the top, matching y below. Different x
        // and z scales make the section an ellipse, and a top width of 0 makes a cone. Only the
        // pivot's y is used; the axis stays on the local origin.
        const f32 rx[2] = {b.mBotWidth * s.x, b.mTopWidth * s.x};
        const f32 rz[2] = {b.mBotWidth * s.z, b.mTopWidth * s.z};
        f32 y[2];
        Span(b.mHeight * s.y, d.mPivot.y, y[0], y[1]);
        const f32 step = kTwoPi / static_cast<f32>(n);
        const auto point = [&](f32 angle, u32 end)
        { return r.Apply(cVector(std::cos(angle) * rx[end], y[end], std::sin(angle) * rz[end])); };
        out.Begin(kFormat);
        for (u32 i = 0; i < n; ++i)
        {
            const f32 a0 = static_cast<f32>(i) * step;
            // The last segment ends at exactly angle 0, where the first one starts. Computing n *
            // step would round to a slightly different point and could leave a crack at the seam.
            const f32 a1 = i + 1 == n ? 0.0f : static_cast<f32>(i + 1) * step;
            // Every segment is a separate quad with the full texture on it, so the picture repeats
            // once per segment around the shape.
            const cVector quad[4] = {point(a0, 0), point(a1, 0), point(a1, 1), point(a0, 1)};
            AddQuad(out, quad);
        }
        out.End(d.mpMaterial);
    }

private:
    static inline sTarskMemberToken sTokens[] = {
        {TARSK_MEMBER_FP32, 0, 12, "HEIGHT"},
        {TARSK_MEMBER_FP32, 0, 8, "TOP_WIDTH"},
        {TARSK_MEMBER_FP32, 0, 4, "BOT_WIDTH"},
        {TARSK_MEMBER_U32, 0, 16, "SUBDIVISIONS"},
        {},
    };
    cTarskTokenTable mTable{sTokens};
};

class cTarskGeomPluginSphere final : public cTarskGeomPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override { return &mTable; }
    const char* GetpName() const override { return "Sphere"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskGeomBehaviourSphere); }
    void BehaviourInit(cTarskGeomBehaviour* behaviour) override
    {
        auto& b = *static_cast<cTarskGeomBehaviourSphere*>(behaviour);
        b.mRadius = b.mHeight = b.mU1 = b.mV1 = 1.0f;
        b.mU0 = b.mV0 = 0.0f;
        b.mSubdivisions = 8;
    }
    // More than 32 subdivisions are drawn as 32.
    void Render(const cTarskGeomBehaviour& behaviour, const D& d, const sTarskGeomDesTransform& transform,
                cTarskBindings&, iTarskGeomPrimitiveOut& out) override
    {
        const auto& b = static_cast<const cTarskGeomBehaviourSphere&>(behaviour);
        // The limit also protects the strip buffer, which has room for 32 rings and no more. Zero
        // leaves below, before the divisions by nf.
        const u32 n = b.mSubdivisions < kMaxSphereSubdivisions ? b.mSubdivisions : kMaxSphereSubdivisions;
        if (out.GetView() == nullptr || n == 0)
            return;
        const bool lit = (d.mFlags & D::FLAG_LIT) != 0;
        cMatrix m, rotation;
        // Scale comes first so that it stretches the shape along its own axes, then the rotation,
        // and the translation last so that neither affects it. The placement comes from the
        // transform alone; the view is only tested for null.
        m.BuildScale(transform.mScale);
        rotation.BuildRotate(transform.mRot);
        m.Mul(m, rotation);
        m.SetTrans(transform.mPos);
        const f32 nf = static_cast<f32>(n);
        const f32 r = b.mRadius, h = b.mHeight;
        // One slice's share of the u range, fixed for all slices: U0 = 0, U1 = 1 and 8
        // subdivisions give 512.
        const u32 du = CoordOf(kOne * (b.mU1 - b.mU0) / nf);
        const auto vertex = [&](const cVector& local, const cVector& normal, u32 u, u32 v)
        {
            PRIM_VERTEX p = Vertex(m.Apply(local), u, v);
            if (lit)
            {
                // The lit format carries a normal in place of a colour, so the colour set by
                // Vertex() is cleared. The normal's components are scaled from ±1 to ±127.5 for
                // Set_Normal().
                p.colour.rgba32 = 0;
                p.Set_Normal(normal * 127.5f);
            }
            return p;
        };
        PRIM_VERTEX strip[kMaxStrip];
        out.Begin(lit ? kFormatLit : kFormat);
        // Each pass builds one slice from pole to pole as its own strip and reuses the buffer.
        // With n = 8 that is 8 strips of 18 vertices.
        for (u32 j = 0; j < n; ++j)
        {
            // u runs backwards as the slices advance. With the range 0 to 1 and n = 8, slice 2
            // starts at 4096 − 1024 = 3072 and its far side is at 3072 − 512 = 2560. Unsigned
            // arithmetic lets this wrap for ranges beyond 1.
            const u32 u = 4096u - CoordOf(kOne * (b.mU0 + (static_cast<f32>(j) / nf) * (b.mU1 - b.mU0)));
            u32 k = 0;
            // The height is measured from the centre to a pole, so the shape is 2h tall before
            // scaling.
            strip[k++] = vertex(cVector(0.0f, h, 0.0f), cVector(0.0f, 1.0f, 0.0f), u, CoordOf(kOne * b.mV0));
            for (u32 i = 0; i < n; ++i)
            {
                // Rings sit at half steps so that none falls on a pole, where the strip already
                // has its own vertex. With n = 8 they run from 1/16 to 15/16 of the way down, or
                // 11.25 to 168.75 degrees.
                const f32 ring = (static_cast<f32>(i) + 0.5f) / nf;
                cMatrix polar;
                polar.BuildRotateZ(kPi * ring);
                // The up vector tilted away from the pole gives a point on the unit circle in the
                // xy plane; turning it about y below brings it to either side of the slice.
                const cVector meridian = polar.Apply3x3(cVector(0.0f, 1.0f, 0.0f));
                const u32 v = CoordOf(kOne * (b.mV0 + ring * (b.mV1 - b.mV0)));
                for (u32 side = 0; side < 2; ++side)
                {
                    cMatrix azimuth;
                    azimuth.BuildRotateY(kTwoPi * static_cast<f32>(j + side) / nf);
                    const cVector unit = azimuth.Apply3x3(meridian);
                    const cVector local(r * unit.x, h * unit.y, r * unit.z);
                    cVector normal;
                    // The normal is the direction from the centre. It cannot be found when the
                    // point is at the centre, as with radius and height both 0, and is then left
                    // as zero.
                    if (!SafeNormalise(local, normal))
                        normal.Zero();
                    strip[k++] = vertex(local, normal, side == 0 ? u : u - du, v);
                }
            }
            strip[k++] =
                vertex(cVector(0.0f, -h, 0.0f), cVector(0.0f, -1.0f, 0.0f), u, CoordOf(kOne * b.mV1));
            out.AddStrip(k, strip);
        }
        out.End(d.mpMaterial);
    }

private:
    static inline sTarskMemberToken sTokens[] = {
        {TARSK_MEMBER_FP32, 0, 8, "HEIGHT"},       {TARSK_MEMBER_FP32, 0, 4, "RADIUS"},
        {TARSK_MEMBER_FP32, 0, 12, "U0"},          {TARSK_MEMBER_FP32, 0, 16, "U1"},
        {TARSK_MEMBER_FP32, 0, 20, "V0"},          {TARSK_MEMBER_FP32, 0, 24, "V1"},
        {TARSK_MEMBER_U32, 0, 28, "SUBDIVISIONS"}, {},
    };
    cTarskTokenTable mTable{sTokens};
};

// Carried for its data; never registered, it draws nothing.
class cTarskGeomPluginSpline final : public cTarskGeomPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override { return &mTable; }
    const char* GetpName() const override { return "Spline"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskGeomBehaviourSpline); }
    void BehaviourInit(cTarskGeomBehaviour* behaviour) override
    {
        auto& b = *static_cast<cTarskGeomBehaviourSpline*>(behaviour);
        b.mControlPointCount = 16;
        b.mWidth = 0.1f;
        b.mWobble = 1.0f;
    }
    void Render(const cTarskGeomBehaviour&, const D&, const sTarskGeomDesTransform&, cTarskBindings&,
                iTarskGeomPrimitiveOut&) override
    {
    }

private:
    static inline sTarskMemberToken sTokens[] = {
        {TARSK_MEMBER_U32, 0, 4, "CONTROL_POINT_COUNT"},
        {TARSK_MEMBER_FP32, 0, 12, "WOBBLE"},
        {TARSK_MEMBER_FP32, 0, 8, "WIDTH"},
        {},
    };
    cTarskTokenTable mTable{sTokens};
};

cTarskGeomPluginCube sCube;
cTarskGeomPluginCylinder sCylinder;
cTarskGeomPluginQuad sQuad;
cTarskGeomPluginSphere sSphere;

// Builds on the shader core and adds the primitive to the effects module's
// render view with the material's render material.
class cTarskGeomShaderCoreOut final : public iTarskGeomPrimitiveOut
{
public:
    const sRenderView* GetView() const override { return cTarskModule::GetSingleton()->mpView; }
    void Begin(u32 format) override { mBuilder.Begin(format, 0, PBT_DYNAMIC); }
    void AddQuad(const PRIM_VERTEX* vertices) override { mBuilder.AddQuad(vertices); }
    void AddStrip(u32 count, const PRIM_VERTEX* vertices) override
    {
        mBuilder.AddStrip(static_cast<int>(count), vertices);
    }
    void End(const cParticleMaterial* material) override
    {
        // The build is ended before anything is tested, so the builder is closed even when the
        // primitive is then not added, and the next Begin() starts anew.
        const unsigned long* primitive = mBuilder.End();
        const sRenderView* view = GetView();
        // Only a material the particle renderer registered has a render
        // material to draw with.
        if (primitive == nullptr || material == nullptr || material->mpTextureName == nullptr ||
            cParticleRender::GetRenderer() == nullptr || view == nullptr)
            return;
        Scene::PrimitiveParameters parameters;
        parameters.Init();
        if (!PrimitiveRecord::Init(parameters, primitive, kPrimitiveFlags))
            return;
        // The vertices have already been placed by the plugins, so the view's own matrix is the
        // one the primitive refers to.
        parameters.matref1 = OSPrintableAddress(view->mRenderMatRef);
        Scene::AddPrimitive(static_cast<short>(material->mMaterialHandle & 0xFFFFu), parameters);
    }

private:
    // One builder serves every primitive, so a Begin() must be matched by its End() before the
    // next; builds cannot be nested.
    PRIMITIVE_BUILDER mBuilder;
};

cTarskGeomShaderCoreOut sShaderCoreOut;

} // namespace

// Registration puts each plugin first, so registering them in this order leaves the sphere at the
// head of the registry's list and the cube at its end.
cTarskGeomPlugin* const gTarskGeomPlugins[4] = {&sCube, &sCylinder, &sQuad, &sSphere};

iTarskGeomPrimitiveOut& cTarskGeomSystem::GetPrimitiveOut()
{
    // An output given to SetPrimitiveOut() is held by pointer only, so it must outlive its use
    // here or be replaced with null first.
    return mpOut != nullptr ? *mpOut : sShaderCoreOut;
}
