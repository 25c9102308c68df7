/*
 * Checks the bridge's types: the built-in and framework types with their sizes and members,
 * finding types by name, and the interpolators and dumpers that work on raw values. The registry
 * tests run on the Bridge fixture, because types exist only while the bridge is started. The
 * interpolators and dumpers need no bridge and are called directly on local values. One test joins
 * the two sides, sending samples through a writer and reading them back between their times as
 * another type.
 */
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/math/Matrix.h"
#include "foundation/math/Quat.h"
#include "renderframework/Pruvo/PruvoDefaultTypes.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"

namespace
{

using PruvoTest::Bridge;
using PruvoTest::T;

// Gives each member as type, name and byte offset, such as "FP32 Y 4", so that a whole layout can
// be compared as one list.
std::vector<std::string> Members(const cPruvoType* type)
{
    std::vector<std::string> out;
    for (u32 i = 0; i < type->mChildCount; ++i)
    {
        const cPruvoTypeChild& c = type->mpChildren[i];
        out.push_back(std::string(c.mpType->mpName) + " " + c.mpName + " " + std::to_string(c.mOffset));
    }
    return out;
}

TEST_F(Bridge, TheDefaultTypesComeInOrderWithTheirMembers)
{
    const char* names[] = {"S8", "U8", "S16", "U16", "S32", "U32", "FP32", "cMatrix", "cQuat", "cVector"};
    const u32 sizes[] = {1, 1, 2, 2, 4, 4, 4, 64, 16, 16};
    for (u32 i = 0; i < cPruvoDefaultTypes::kTypeCount; ++i)
    {
        const cPruvoType* t = cPruvoDefaultTypes::Get(i);
        ASSERT_NE(t, nullptr) << i;
        EXPECT_STREQ(t->mpName, names[i]);
        EXPECT_EQ(t->mSize, sizes[i]) << names[i];
        EXPECT_NE(t->mpInterpolator, nullptr) << names[i];
        // The seven scalar types come first and have a dumper; the matrix, quaternion and vector
        // types after them have none.
        EXPECT_EQ(t->mpDumper != nullptr, i < 7) << names[i];
        EXPECT_EQ(PRUVO::TypeFind(names[i]), t);
    }
    EXPECT_EQ(cPruvoDefaultTypes::Get(10), nullptr);
    const std::vector<std::string> vector = {"FP32 X 0", "FP32 Y 4", "FP32 Z 8", "FP32 W 12"};
    EXPECT_EQ(Members(cPruvoDefaultTypes::Get(9)), vector);
    EXPECT_EQ(Members(cPruvoDefaultTypes::Get(8)), vector);
    EXPECT_EQ(Members(cPruvoDefaultTypes::Get(7)),
              (std::vector<std::string>{"cVector AxisX 0", "cVector AxisY 16", "cVector AxisZ 32",
                                        "cVector AxisW 48"}));
}

// More types than a type look-up remembers, looked up by name in another
// case, some gone and others made in their place: each name finds its own
// type while it is registered and nothing once it is gone.
TEST_F(Bridge, TypesAreFoundByNameWhileTheyAreRegistered)
{
    std::vector<std::string> names;
    std::vector<cPruvoType*> types;
    for (u32 i = 0; i < 200; ++i)
    {
        names.push_back("Type" + std::to_string(i * 7919));
        types.push_back(PRUVO::TypeRegister(names.back().c_str()));
        ASSERT_NE(types.back(), nullptr);
    }
    const auto upper = [](std::string text)
    {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, which a plain char can hold.
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    // By the second round, look-ups of all the other types have come between, so an answer
    // remembered for one name must not be given for another.
    for (u32 round = 0; round < 2; ++round)
    {
        for (u32 i = 0; i < names.size(); ++i)
        {
            EXPECT_EQ(PRUVO::TypeFind(upper(names[i]).c_str()), types[i]) << names[i];
            EXPECT_EQ(PRUVO::TypeFind(names[i].c_str()), types[i]) << names[i];
        }
    }
    for (u32 i = 0; i < names.size(); i += 2)
    {
        PRUVO::TypeUnRegister(types[i]);
        types[i] = nullptr;
    }
    // The unregistered entries are null in types, so this one comparison expects the odd types to
    // be found and the even ones to be missing.
    for (u32 i = 0; i < names.size(); ++i)
        EXPECT_EQ(PRUVO::TypeFind(names[i].c_str()), types[i]) << names[i];
    for (u32 i = 0; i < names.size(); i += 2)
    {
        names[i] += "b";
        types[i] = PRUVO::TypeRegister(names[i].c_str());
    }
    for (u32 i = 0; i < names.size(); ++i)
    {
        // Each type is looked up just before it goes, while those before it are already gone. All
        // must be unregistered here, as TearDown counts the blocks.
        EXPECT_EQ(PRUVO::TypeFind(upper(names[i]).c_str()), types[i]) << names[i];
        PRUVO::TypeUnRegister(types[i]);
    }
    for (const std::string& name : names)
        EXPECT_EQ(PRUVO::TypeFind(name.c_str()), nullptr) << name;
}

TEST_F(Bridge, TheFrameworkTypesHaveTheRecordsLayouts)
{
    const cPruvoType* bones = PRUVO::TypeFind("CSKINBONES");
    const cPruvoType* shapes = PRUVO::TypeFind("cSkinBlendShapes");
    const cPruvoType* camera = PRUVO::TypeFind("sCameraUpdate");
    ASSERT_TRUE(bones != nullptr && shapes != nullptr && camera != nullptr);
    // 128 bytes in front of the bones plus 150 matrices of 64 bytes make 9728. The blend shapes
    // are a 4-byte count and 128 floats, 516 bytes.
    EXPECT_EQ(bones->mSize, 9728u);
    EXPECT_EQ(bones->mID, 0x00500EE3u);
    EXPECT_EQ(shapes->mSize, 516u);
    EXPECT_EQ(shapes->mID, 0x0BD104A3u);
    EXPECT_EQ(camera->mSize, 96u);
    EXPECT_EQ(Members(bones), (std::vector<std::string>{"U32 Count 0", "cMatrix Bones 128"}));
    EXPECT_EQ(Members(shapes), (std::vector<std::string>{"U32 Count 0", "FP32 Weights 4"}));
    EXPECT_EQ(Members(camera), (std::vector<std::string>{
                                   "cVector Pos 0", "cVector Up 16", "cVector Dir 32", "cVector Right 48",
                                   "FP32 FovV 64", "FP32 Near 68", "FP32 Far 72", "FP32 FocusDistance 76",
                                   "FP32 FocusRange 80", "U32 Index 84", "U32 ProjectionType 92"}))
        << "CutFlag at 88 is no member";
    // This converter lets a cMatrix reader open a cSkinBones variable without naming a member.
    ASSERT_NE(bones->mpConverters, nullptr);
    EXPECT_STREQ(bones->mpConverters->mpTypeDst->mpName, "cMatrix");

    // The size is 128 + 64 * count, so 3 bones take 320 bytes. Counts above 150 are held to 150,
    // which is why 151 gives the same 9728.
    for (const auto& [count, size] :
         std::vector<std::pair<u32, u32>>{{0, 128}, {1, 192}, {3, 320}, {150, 9728}, {151, 9728}})
        EXPECT_EQ(cSkinBones::GetSize(count), size) << count;
}

// Blends a single value. The last argument tells the interpolator how many bytes it may fill, here
// exactly one V.
template <class V> V LerpOne(const iPruvoInterpolator& lerp, V a, V b, f32 w)
{
    V out{};
    lerp.Lerp(nullptr, &a, &b, w, &out, sizeof(V));
    return out;
}

// The result is a plus (b - a) * w, with the product cut towards zero before it is added. From 10
// to 5 at 0.5 the product is -2.5, cut to -2, giving 8; cutting the sum 7.5 would give 7. The
// difference has to be signed even for unsigned types, or 200 to 10 could not give 105.
TEST(PruvoInterpolators, IntegersTruncateTheWeightedDifference)
{
    EXPECT_EQ(LerpOne<u8>(cPruvoType_U8(), 10, 20, 0.25f), 12);
    EXPECT_EQ(LerpOne<s8>(cPruvoType_S8(), 10, 5, 0.5f), 8);
    EXPECT_EQ(LerpOne<u32>(cPruvoType_U32(), 10, 5, 1.0f), 5u);
    EXPECT_EQ(LerpOne<u32>(cPruvoType_U32(), 5, 10, 0.5f), 7u);
    EXPECT_EQ(LerpOne<u8>(cPruvoType_U8(), 200, 10, 0.5f), 105);
    EXPECT_EQ(LerpOne<s16>(cPruvoType_S16(), -100, 100, 0.25f), -50);
    EXPECT_EQ(LerpOne<u16>(cPruvoType_U16(), 0, 65535, 1.0f), 65535);
    EXPECT_EQ(LerpOne<s32>(cPruvoType_S32(), -7, 7, 0.5f), 0);
    u32 untouched = 77;
    const u32 a = 1, b = 2;
    cPruvoType_U32().Lerp(nullptr, &a, &b, 0.5f, &untouched, 3);
    EXPECT_EQ(untouched, 77u) << "fewer bytes than one value: nothing written";
}

TEST(PruvoInterpolators, FloatArraysVectorsQuaternionsAndMatrices)
{
    const f32 a[5] = {0, 1, 2, 3, 4}, b[5] = {10, 11, 12, 13, 14};
    f32 out[6] = {-1, -1, -1, -1, -1, -1};
    // 20 bytes are five floats, so the sixth element must keep its -1.
    cPruvoType_FP32().Lerp(nullptr, a, b, 0.5f, out, 20);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], a[i] + 5.0f) << i;
    EXPECT_EQ(out[5], -1.0f);

    const cVector va(1, 2, 3, 4), vb(3, 4, 5, 6);
    const cVector v = LerpOne(cPruvoType_cVector(), va, vb, 0.5f);
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.w, 5.0f);

    const cQuat qa(0, 0, 0, 1);
    cQuat qb;
    qb.Build(cVector(0, 1, 0), 1.0f);
    const cQuat q = LerpOne(cPruvoType_cQuat(), qa, qb, 0.5f);
    cQuat expected;
    expected.Slerp(qa, qb, 0.5f);
    // Compared byte for byte, so the interpolator has to give exactly what Slerp gives.
    EXPECT_EQ(std::memcmp(&q, &expected, sizeof q), 0);

    // Matrices are blended component by component without being normalised again. A quarter turn
    // apart, the x axes average to components of 0.5 in size, a length of about 0.707.
    cMatrix ma, mb;
    ma.BuildIdentity();
    mb.BuildRotateZ(1.5707964f);
    ma.SetTrans(2.0f, 0.0f, 0.0f);
    ma.xa.w = 5.0f; // fourth components are set, not blended
    mb.wa.w = 3.0f;
    const cMatrix m = LerpOne(cPruvoType_cMatrix(), ma, mb, 0.5f);
    const f32 len = std::sqrt(m.xa.Dot(m.xa));
    EXPECT_LT(len, 0.75f) << "halfway between two rotations the axes are shorter than 1";
    EXPECT_GT(len, 0.7f);
    EXPECT_EQ(m.wa.x, 1.0f);
    EXPECT_EQ(m.xa.w, 0.0f);
    EXPECT_EQ(m.ya.w, 0.0f);
    EXPECT_EQ(m.za.w, 0.0f);
    EXPECT_EQ(m.wa.w, 1.0f);
}

// Positions and lens values blend, as in FovV 60 + 20 * 0.25 = 65. An index or projection type
// between two samples would mean nothing, so both come from a.
TEST(PruvoInterpolators, QuirkACameraKeepsIndexAndProjectionOfTheOlderSample)
{
    sCameraUpdate a{}, b{}, out{};
    a.Pos.Set(0, 0, 0, 0);
    b.Pos.Set(10, 20, 30, 40);
    a.FovV = 60.0f;
    b.FovV = 80.0f;
    a.Far = 100.0f;
    b.Far = 200.0f;
    a.FocusRange = 1.0f;
    b.FocusRange = 3.0f;
    a.Index = 1;
    b.Index = 2;
    a.ProjectionType = PERSPECTIVE;
    b.ProjectionType = ORTHOGRAPHIC;
    a.CutFlag = b.CutFlag = true;
    cCameraUpdateInterpolator().Lerp(nullptr, &a, &b, 0.25f, &out, sizeof out);
    EXPECT_EQ(out.Pos.y, 5.0f);
    EXPECT_EQ(out.Pos.w, 10.0f);
    EXPECT_EQ(out.FovV, 65.0f);
    EXPECT_EQ(out.Far, 125.0f);
    EXPECT_EQ(out.FocusRange, 1.5f);
    EXPECT_EQ(out.Index, 1u);
    EXPECT_EQ(out.ProjectionType, PERSPECTIVE);
    EXPECT_FALSE(out.CutFlag) << "quirk: never carried through";
}

TEST(PruvoInterpolators, SkinBonesBlendTheOlderCountAndLeaveTheRest)
{
    // Static because each record takes 9728 bytes, a lot for a stack frame.
    static cSkinBones a{}, b{}, out{};
    a.mCount = 3;
    b.mCount = 5;
    a.mOrigin.BuildTranslation(cVector(1, 2, 3));
    b.mOrigin.BuildTranslation(cVector(9, 9, 9));
    for (u32 i = 0; i < 5; ++i)
    {
        a.mBones[i].BuildTranslation(cVector(f32(i), 0, 0));
        b.mBones[i].BuildTranslation(cVector(f32(i) + 2.0f, 0, 0));
    }
    // A known pattern in each byte makes it visible which bones the interpolator did not write.
    std::memset(&out, 0xCD, sizeof out);
    cSkinBonesInterpolator().Lerp(nullptr, &a, &b, 0.5f, &out, cSkinBones::GetSize(5));
    EXPECT_EQ(out.mCount, 3u);
    EXPECT_EQ(out.mOrigin.wa.x, 1.0f) << "quirk: the older origin";
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(out.mBones[i].wa.x, f32(i) + 1.0f) << i;
        EXPECT_EQ(out.mBones[i].xa.x, 1.0f) << i;
    }
    u8 untouched[64];
    std::memset(untouched, 0xCD, sizeof untouched);
    EXPECT_EQ(std::memcmp(&out.mBones[3], untouched, 64), 0) << "bones past the older count are left";

    // A count past what the variable holds is held to it.
    a.mCount = 1000;
    // The size of 2 bones is 256 bytes, and (256 - 128) / 64 leaves room for 2, whatever the count
    // of 1000 says.
    cSkinBonesInterpolator().Lerp(nullptr, &a, &b, 0.5f, &out, cSkinBones::GetSize(2));
    EXPECT_EQ(out.mCount, 2u);

    cSkinBlendShapes sa{}, sb{}, so{};
    sa.mCount = 2;
    sb.mCount = 4;
    sa.mWeights[0] = 0.0f;
    sb.mWeights[0] = 1.0f;
    sa.mWeights[1] = 1.0f;
    sb.mWeights[1] = 0.0f;
    so.mWeights[2] = 7.0f;
    cSkinBlendShapesInterpolator().Lerp(nullptr, &sa, &sb, 0.25f, &so, sizeof so);
    EXPECT_EQ(so.mCount, 2u);
    EXPECT_EQ(so.mWeights[0], 0.25f);
    EXPECT_EQ(so.mWeights[1], 0.75f);
    EXPECT_EQ(so.mWeights[2], 7.0f);
    sa.mCount = 129;
    // 44 bytes hold the count and 10 weights, so 129 is cut to 10.
    cSkinBlendShapesInterpolator().Lerp(nullptr, &sa, &sb, 0.25f, &so, 4 + 4 * 10);
    EXPECT_EQ(so.mCount, 10u);
    // BuildZero clears the weights but leaves the count alone.
    sa.BuildZero();
    EXPECT_EQ(sa.mWeights[1], 0.0f);
    EXPECT_EQ(sa.mCount, 129u);
}

// The samples at 10 and 20 are interpolated as whole skins first, and the result is then converted
// to its origin. Blending the origins would give 6 at time 15; the skin interpolator keeps the
// older one, hence 4. The record s is reused for the second sample, so the first has to be stored
// by value.
TEST_F(Bridge, ACMatrixReaderOfAWholeSkinReadsTheInterpolatedOrigin)
{
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "skin", "BONESTACK", "cSkinBones", T(1),
                                          cSkinBones::GetSize(1), true, true);
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "skin", "BONESTACK", "cMatrix", T(1), 0);
    static cSkinBones s{};
    s.mCount = 1;
    s.mOrigin.BuildTranslation(cVector(4, 0, 0));
    PRUVO::WriterUpdate(w, &s, T(10));
    s.mOrigin.BuildTranslation(cVector(8, 0, 0));
    PRUVO::WriterUpdate(w, &s, T(20));
    cMatrix m;
    ASSERT_TRUE(PRUVO::ReaderUpdate(r, &m, T(15)));
    EXPECT_EQ(m.wa.x, 4.0f) << "the interpolated record's origin: the older sample's";
    PRUVO::ReaderDestroy(r, T(1));
    PRUVO::WriterDestroy(w, T(1));
}

class TextDumper final : public iPruvoDumper
{
public:
    // Each text is copied into a string, so the pointer need not outlive the call.
    void Dump(const char* text) override { m_Texts.push_back(text); }
    std::vector<std::string> m_Texts;
};

TEST(PruvoDumpers, ScalarsAsDecimalOrFloatText)
{
    TextDumper out;
    const s8 s = -5;
    const u16 u = 65535;
    const f32 f = 1.5f;
    cPruvoTypeDumper_S8().Dump(nullptr, &s, &out);
    cPruvoTypeDumper_U16().Dump(nullptr, &u, &out);
    cPruvoTypeDumper_FP32().Dump(nullptr, &f, &out);
    // A null value produces no text, so four calls leave three entries.
    cPruvoTypeDumper_U32().Dump(nullptr, nullptr, &out);
    EXPECT_EQ(out.m_Texts, (std::vector<std::string>{"-5", "65535", "1.500000"}));
    cPruvoDbgDumper console;
    console.Dump("dropped"); // no debug console: the text goes nowhere
}

} // namespace
