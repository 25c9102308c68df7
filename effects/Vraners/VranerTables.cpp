/*
 * Describes the animated-material records by name, so that text can be matched to their fields.
 * Arrays of number and word pairs are wrapped as key tables; the token rows give a field's type,
 * offset and name, and point to a key table where the value is written as a word. Each row array
 * is wrapped in turn as a token table, which the functions at the end hand out by address. A
 * change to a field, a flag bit or an enumerated value therefore has to be matched here.
 */
#include <cstddef>

#include "effects/Vraners/Vraner.h"

// The key tables and the token tables of the animated-material records; built
// before the program starts.
namespace
{

// The cast is needed because sKeyString holds a pointer to non-const text. It points at a string
// literal, so writing through it would be undefined behaviour.
constexpr sKeyString Key(u32 key, const char* text)
{
    // The tables only read their strings.
    return {key, const_cast<char*>(text), 0};
}

// Takes the array by reference so that its size is deduced; a plain pointer does not compile,
// which rules out a wrong count.
template <std::size_t N> constexpr u32 Count(const sKeyString (&)[N])
{
    return static_cast<u32>(N);
}

} // namespace

// The number is the value stored in the record's field, so renumbering changes the meaning of
// existing data. With the size written out, one entry too many fails to compile, but one too few
// leaves a zeroed entry that Count still includes.
sKeyString gVranerBlendModeKeys[26] = {
    Key(0, "COPYRGB"),
    Key(1, "SRCALPHA"),
    Key(2, "SRCALPHA_KEEP"),
    Key(3, "COPYALPHA"),
    Key(4, "DESTALPHA"),
    Key(5, "DESTALPHA_KEEP"),
    Key(6, "SRCALPHA_ADD"),
    Key(7, "DESTALPHA_ADD"),
    Key(8, "SRCALPHA_SUB"),
    Key(9, "DESTALPHA_SUB"),
    Key(10, "SRCDEST_5050"),
    Key(11, "SRCALPHA_ADD_KEEP"),
    Key(12, "DESTALPHA_ADD_KEEP"),
    Key(13, "COPYRGB_KEEP"),
    Key(14, "SRCINVALPHA"),
    Key(15, "SRCINVALPHA_KEEP"),
    Key(16, "DESTINVALPHA"),
    Key(17, "DESTINVALPHA_KEEP"),
    Key(18, "SRCALPHA_LIGHTMAP"),
    Key(19, "SRCALPHA_LIGHTMAP_KEEP"),
    Key(20, "ADD_SRCALPHA"),
    Key(21, "ADD_SRCALPHA_KEEP"),
    Key(22, "ZWRITE_ONLY"),
    Key(23, "SRCMINUSDEST"),
    Key(24, "DESTMINUSSRC"),
    Key(25, "SRCADDDEST"),
};
// The numbers differ from those of the Z test below: LESS is 2 here and 5 there, GEQUAL 5 here and
// 2 there. The two tables cannot stand in for each other.
sKeyString gVranerAlphaTestModeKeys[8] = {
    Key(0, "NEVER"), Key(1, "ALWAYS"), Key(2, "LESS"),    Key(3, "LEQUAL"),
    Key(4, "EQUAL"), Key(5, "GEQUAL"), Key(6, "GREATER"), Key(7, "NOTEQUAL"),
};
// Has no EQUAL or NOTEQUAL, unlike the alpha test.
sKeyString gVranerZTestModeKeys[6] = {
    Key(0, "NEVER"), Key(1, "ALWAYS"), Key(2, "GEQUAL"), Key(3, "GREATER"), Key(4, "LEQUAL"), Key(5, "LESS"),
};
namespace
{

sKeyString sTextureModes[] = {
    Key(0, "POINTSAMPLE"),
    Key(1, "BILINEAR"),
    Key(2, "POINTSAMPLE_MIPMAPPED"),
    Key(3, "POINTSAMPLE_LINEARMIPMAPPED"),
    Key(4, "BILINEAR_MIPMAPPED"),
    Key(5, "TRILINEAR_MIPMAPPED"),
    Key(6, "ANISOTROPIC2_MIPMAPPED"),
    Key(7, "ANISOTROPIC4_MIPMAPPED"),
};
sKeyString sCullTypes[] = {Key(0, "DEFAULT"), Key(1, "DOUBLESIDED"), Key(2, "BACKFACED"),
                           Key(3, "FRONTFACED")};
sKeyString sShaderTypes[] = {Key(0, "DEFAULT"), Key(1, "VLIT"), Key(2, "MASK_VLIT")};
sKeyString sSurfaces[] = {Key(0, "TEXTURE"), Key(1, "ENVMAP")};
// Shared by the RGB, alpha, alpha test and mip-map bias settings of a pass. The iterator evaluates
// a wave form only for a setting of WAVE.
sKeyString sVranes[] = {Key(0, "NONE"), Key(1, "CONST"), Key(2, "WAVE")};
// Four targets, matching the room for four 4-byte wave-form pointers in a pass image, from
// kWaveForms at 128 to kUVs at 144.
sKeyString sWaveFormTargets[] = {Key(0, "ALPHA"), Key(1, "ALPHATEST"), Key(2, "MIPMAPBIAS"), Key(3, "RGB")};
sKeyString sUVTypes[] = {
    Key(0, "none"),    Key(1, "ROTATE"),    Key(2, "SCALE"),     Key(3, "SCROLL"),
    Key(4, "STRETCH"), Key(5, "TRANSFORM"), Key(6, "PROJECTED"),
};
// The numbers do not follow the row order: row 3 is SAW with number 4, while SQUARE, number 3,
// stands at row 5. An entry has to be found by its number, not by using the number as an index.
sKeyString sWaveTypes[] = {
    Key(0, "NONE"),    Key(1, "NOISE"),  Key(2, "NOISE_SMOOTH"), Key(4, "SAW"),
    Key(5, "SAW_INV"), Key(3, "SQUARE"), Key(6, "SIN"),          Key(7, "TRIANGLE"),
};

} // namespace

// The key tables get their length from Count, as their arrays have no closing entry. They are
// defined after the arrays they wrap and before the token rows that take their addresses.
cKeyStringTable VRANERS::gVranerBlendModeTokenTable(gVranerBlendModeKeys, Count(gVranerBlendModeKeys));
cKeyStringTable VRANERS::gVranerAlphaTestModeTokenTable(gVranerAlphaTestModeKeys,
                                                        Count(gVranerAlphaTestModeKeys));
cKeyStringTable VRANERS::gVranerZTestModeTokenTable(gVranerZTestModeKeys, Count(gVranerZTestModeKeys));
cKeyStringTable VRANERS::gVranerTextureModeTokenTable(sTextureModes, Count(sTextureModes));
cKeyStringTable VRANERS::gVranerCullTypeTokenTable(sCullTypes, Count(sCullTypes));
cKeyStringTable VRANERS::gVranerShaderTypeTokenTable(sShaderTypes, Count(sShaderTypes));
cKeyStringTable VRANERS::gVranerSurfaceTokenTable(sSurfaces, Count(sSurfaces));
cKeyStringTable VRANERS::gVranerVraneTokenTable(sVranes, Count(sVranes));
cKeyStringTable VRANERS::gVranerWaveFormTargetTokenTable(sWaveFormTargets, Count(sWaveFormTargets));
cKeyStringTable VRANERS::gVranerUVTypeTokenTable(sUVTypes, Count(sUVTypes));
cKeyStringTable VRANERS::gVranerWaveTypeTokenTable(sWaveTypes, Count(sWaveTypes));

namespace
{

// A row for a whole field; the second value, the mask, is 0 because only flags use it. Without a
// key table the value has no words of its own.
constexpr sTarskMemberToken Row(u32 type, u32 offset, const char* name, const cKeyStringTable* keys = nullptr)
{
    return {type, 0, offset, name, 0, keys, nullptr};
}
// A row for bits inside a field: several rows can share one offset and differ only in their mask.
constexpr sTarskMemberToken Flag(u32 mask, u32 offset, const char* name)
{
    return {TARSK_MEMBER_FLAG, mask, offset, name, 0, nullptr, nullptr};
}
// The closing row, all zeros and null pointers. The token tables are given no count, unlike the
// key tables, so each row array ends with it, and new rows go in front of it.
constexpr sTarskMemberToken End()
{
    return {};
}

// Offsets are those of the compiled records, not the fixed image offsets in VranerImage.h. Moving
// a field inside its record needs no change here; renaming it does.
#define VRANER_AT(record, field) static_cast<u32>(offsetof(record, field))

// Only the name belongs to the material itself; its passes are described by a table of their own.
sTarskMemberToken sVranerTokens[] = {
    Row(TARSK_MEMBER_STRING, VRANER_AT(cVraner, mpName), "NAME"),
    End(),
};

#define PASS_AT(field) VRANER_AT(cVranerPass, field)
// Reaches into the nested settings but still counts from the start of the pass, so one table
// serves both and a single base address is enough.
#define SETTINGS_AT(field) VRANER_AT(cVranerPass, mMaterialSettings.field)

// The type in a row has to match the width of its field: BLENDMODE is 16 bits, TEXTUREMODE 8.
// Flags lie in three separate words, so the same mask means different things: 0x1 is
// FLAG_ALPHATESTENABLE in the settings, FLAG_TEXTURE0_BASE in mBaseTextureFlags and FLAG_DISABLED
// in mFlags. The masks are plain numbers and must agree with the constants the iterator tests.
// Texture n has the name row TEXTUREn and the base bit 1 << n, up to the eight textures a pass can
// hold; TEXTURECOUNT is a row of its own.
sTarskMemberToken sPassTokens[] = {
    Row(TARSK_MEMBER_U8, SETTINGS_AT(mAlphaTestMode), "ALPHATESTMODE",
        &VRANERS::gVranerAlphaTestModeTokenTable),
    Row(TARSK_MEMBER_U16, SETTINGS_AT(mBlendMode), "BLENDMODE", &VRANERS::gVranerBlendModeTokenTable),
    Row(TARSK_MEMBER_U32, SETTINGS_AT(mSurface), "SURFACE", &VRANERS::gVranerSurfaceTokenTable),
    Row(TARSK_MEMBER_U8, SETTINGS_AT(mTextureMode), "TEXTUREMODE", &VRANERS::gVranerTextureModeTokenTable),
    Row(TARSK_MEMBER_U8, SETTINGS_AT(mZTestMode), "ZTESTMODE", &VRANERS::gVranerZTestModeTokenTable),
    Row(TARSK_MEMBER_U8, PASS_AT(mCullType), "CULLTYPE", &VRANERS::gVranerCullTypeTokenTable),
    Row(TARSK_MEMBER_U8, PASS_AT(mShaderType), "SHADERTYPE", &VRANERS::gVranerShaderTypeTokenTable),
    Row(TARSK_MEMBER_U8, PASS_AT(mAlphaVrane), "ALPHAVRANE", &VRANERS::gVranerVraneTokenTable),
    Row(TARSK_MEMBER_U8, PASS_AT(mAlphaTestVrane), "ALPHATESTVRANE", &VRANERS::gVranerVraneTokenTable),
    Row(TARSK_MEMBER_U8, PASS_AT(mMipMapBiasVrane), "MIPMAPBIASVRANE", &VRANERS::gVranerVraneTokenTable),
    Row(TARSK_MEMBER_U8, PASS_AT(mRGBVrane), "RGBVRANE", &VRANERS::gVranerVraneTokenTable),
    Flag(0x1, SETTINGS_AT(mFlags), "FLAG_ALPHATESTENABLE"),
    Flag(0x2, SETTINGS_AT(mFlags), "FLAG_ALPHAWRITEDISABLE"),
    Flag(0x4, SETTINGS_AT(mFlags), "FLAG_BIND"),
    Flag(0x8, SETTINGS_AT(mFlags), "FLAG_LAYERGROUP"),
    Flag(0x10, SETTINGS_AT(mFlags), "FLAG_RGBWRITEDISABLE"),
    Flag(0x20, SETTINGS_AT(mFlags), "FLAG_VERTEXMOD"),
    Flag(0x40, SETTINGS_AT(mFlags), "FLAG_WRAPU"),
    Flag(0x80, SETTINGS_AT(mFlags), "FLAG_WRAPV"),
    Flag(0x100, SETTINGS_AT(mFlags), "FLAG_ZWRITE"),
    Row(TARSK_MEMBER_U8, SETTINGS_AT(mAlphaTestValue), "ALPHATESTVALUE"),
    Row(TARSK_MEMBER_U16, SETTINGS_AT(mBindWidth), "BINDWIDTH"),
    Row(TARSK_MEMBER_U16, SETTINGS_AT(mBindHeight), "BINDHEIGHT"),
    Row(TARSK_MEMBER_S32, SETTINGS_AT(mLayer), "LAYER"),
    Row(TARSK_MEMBER_FP32, SETTINGS_AT(mMipMapBias), "MIPMAPBIAS"),
    Row(TARSK_MEMBER_STRING, SETTINGS_AT(mpLayerGroupName), "LAYERGROUPNAME"),
    Row(TARSK_MEMBER_STRING, SETTINGS_AT(mpRenderRegionName), "RENDERREGIONNAME"),
    Row(TARSK_MEMBER_S32, SETTINGS_AT(mZBias), "ZBIAS"),
    Flag(0x1, PASS_AT(mBaseTextureFlags), "FLAG_TEXTURE0_BASE"),
    Flag(0x2, PASS_AT(mBaseTextureFlags), "FLAG_TEXTURE1_BASE"),
    Flag(0x4, PASS_AT(mBaseTextureFlags), "FLAG_TEXTURE2_BASE"),
    Flag(0x8, PASS_AT(mBaseTextureFlags), "FLAG_TEXTURE3_BASE"),
    Flag(0x10, PASS_AT(mBaseTextureFlags), "FLAG_TEXTURE4_BASE"),
    Flag(0x20, PASS_AT(mBaseTextureFlags), "FLAG_TEXTURE5_BASE"),
    Flag(0x40, PASS_AT(mBaseTextureFlags), "FLAG_TEXTURE6_BASE"),
    Flag(0x80, PASS_AT(mBaseTextureFlags), "FLAG_TEXTURE7_BASE"),
    Flag(0x1, PASS_AT(mFlags), "FLAG_DISABLED"),
    Flag(0x2, PASS_AT(mFlags), "FLAG_ANIM_PINGPONG"),
    Flag(0x4, PASS_AT(mFlags), "FLAG_INFINITE"),
    Flag(0x8, PASS_AT(mFlags), "FLAG_INTERFRAMEBLEND"),
    Flag(0x10, PASS_AT(mFlags), "FLAG_LOOPING"),
    Flag(0x20, PASS_AT(mFlags), "FLAG_FOG"),
    Flag(0x40, PASS_AT(mFlags), "FLAG_INTERFRAMECROSS"),
    Flag(0x80, PASS_AT(mFlags), "FLAG_HOLD"),
    Row(TARSK_MEMBER_FP32, PASS_AT(mAnimSpeed), "ANIMSPEED"),
    Row(TARSK_MEMBER_FP32, PASS_AT(mDuration), "DURATION"),
    Row(TARSK_MEMBER_FP32, PASS_AT(mFadeInTime), "FADEINTIME"),
    Row(TARSK_MEMBER_FP32, PASS_AT(mFadeOutTime), "FADEOUTTIME"),
    Row(TARSK_MEMBER_FP32, PASS_AT(mLoopTime), "LOOPTIME"),
    Row(TARSK_MEMBER_FP32, PASS_AT(mPauseTime), "PAUSETIME"),
    Row(TARSK_MEMBER_RGBA, PASS_AT(mRGBA0), "RGBA0"),
    Row(TARSK_MEMBER_RGBA, PASS_AT(mRGBA1), "RGBA1"),
    Row(TARSK_MEMBER_U8, PASS_AT(mTextureCount), "TEXTURECOUNT"),
    Row(TARSK_MEMBER_STRING, PASS_AT(mpTextureNames[0]), "TEXTURE0"),
    Row(TARSK_MEMBER_STRING, PASS_AT(mpTextureNames[1]), "TEXTURE1"),
    Row(TARSK_MEMBER_STRING, PASS_AT(mpTextureNames[2]), "TEXTURE2"),
    Row(TARSK_MEMBER_STRING, PASS_AT(mpTextureNames[3]), "TEXTURE3"),
    Row(TARSK_MEMBER_STRING, PASS_AT(mpTextureNames[4]), "TEXTURE4"),
    Row(TARSK_MEMBER_STRING, PASS_AT(mpTextureNames[5]), "TEXTURE5"),
    Row(TARSK_MEMBER_STRING, PASS_AT(mpTextureNames[6]), "TEXTURE6"),
    Row(TARSK_MEMBER_STRING, PASS_AT(mpTextureNames[7]), "TEXTURE7"),
    End(),
};

#define UV_AT(field) VRANER_AT(cVranerUV, field)

// QUANTISEU and QUANTISEV matter only to the SCROLL type. MATRIX is overwritten by the instance's
// matrix when a TRANSFORM animator runs.
sTarskMemberToken sUVTokens[] = {
    Row(TARSK_MEMBER_U32, UV_AT(mType), "TYPE", &VRANERS::gVranerUVTypeTokenTable),
    Row(TARSK_MEMBER_MATRIX, UV_AT(mMatrix), "MATRIX"),
    Row(TARSK_MEMBER_FP32, UV_AT(mBaseU), "BASEU"),
    Row(TARSK_MEMBER_FP32, UV_AT(mBaseV), "BASEV"),
    Row(TARSK_MEMBER_FP32, UV_AT(mSpeedU), "SPEEDU"),
    Row(TARSK_MEMBER_FP32, UV_AT(mSpeedV), "SPEEDV"),
    Row(TARSK_MEMBER_FP32, UV_AT(mQuantiseU), "QUANTISEU"),
    Row(TARSK_MEMBER_FP32, UV_AT(mQuantiseV), "QUANTISEV"),
    End(),
};

#define WAVE_AT(field) VRANER_AT(cParticleWaveForm, field)

// The limits are spelt CLAMP_MIN and CLAMP_MAX, but their variances CLAMPMIN_VARIANCE and
// CLAMPMAX_VARIANCE; the names are data and have to stay as they are.
sTarskMemberToken sWaveFormTokens[] = {
    Row(TARSK_MEMBER_FP32, WAVE_AT(mAmp), "AMP"),
    Row(TARSK_MEMBER_FP32, WAVE_AT(mBase), "BASE"),
    Row(TARSK_MEMBER_FP32, WAVE_AT(mClampMin), "CLAMP_MIN"),
    Row(TARSK_MEMBER_FP32, WAVE_AT(mClampMax), "CLAMP_MAX"),
    Row(TARSK_MEMBER_FP32, WAVE_AT(mFreq), "FREQ"),
    Row(TARSK_MEMBER_FP32, WAVE_AT(mPhase), "PHASE"),
    Row(TARSK_MEMBER_FP32, WAVE_AT(mAmpVariance), "AMP_VARIANCE"),
    Row(TARSK_MEMBER_FP32, WAVE_AT(mBaseVariance), "BASE_VARIANCE"),
    Row(TARSK_MEMBER_FP32, WAVE_AT(mClampMinVariance), "CLAMPMIN_VARIANCE"),
    Row(TARSK_MEMBER_FP32, WAVE_AT(mClampMaxVariance), "CLAMPMAX_VARIANCE"),
    Row(TARSK_MEMBER_FP32, WAVE_AT(mFreqVariance), "FREQ_VARIANCE"),
    Row(TARSK_MEMBER_FP32, WAVE_AT(mPhaseVariance), "PHASE_VARIANCE"),
    Row(TARSK_MEMBER_U32, WAVE_AT(mType), "TYPE", &VRANERS::gVranerWaveTypeTokenTable),
    End(),
};

// FLAG_BASEMATERIAL is the bit that makes PassBuild yield the base material ahead of the animated
// passes.
sTarskMemberToken sBindGroupTokens[] = {
    Flag(0x1, VRANER_AT(cVranerBindGroup, mFlags), "FLAG_GLOBAL"),
    Flag(0x2, VRANER_AT(cVranerBindGroup, mFlags), "FLAG_INSTANCING"),
    Flag(0x4, VRANER_AT(cVranerBindGroup, mFlags), "FLAG_BASEMATERIAL"),
    Row(TARSK_MEMBER_STRING, VRANER_AT(cVranerBindGroup, mpBaseTextureName), "BASE_TEXTURE"),
    Row(TARSK_MEMBER_STRING, VRANER_AT(cVranerBindGroup, mpPruvoNodeName), "PRUVO_NODE"),
    End(),
};

// A cross-fade needs both rows: ControlInit ignores the flag when the time is 0, and the time when
// the flag is not set.
sTarskMemberToken sBindingTokens[] = {
    Flag(0x1, VRANER_AT(cVranerBinding, mFlags), "FLAG_CROSSFADE"),
    Row(TARSK_MEMBER_FP32, VRANER_AT(cVranerBinding, mCrossFadeTime), "CROSSFADETIME"),
    Row(TARSK_MEMBER_STRING, VRANER_AT(cVranerBinding, mpPruvoVarName), "PRUVO_VAR"),
    End(),
};

// A state has no number of its own. ControlInit uses the binding's value as the index, so the
// order of the states decides which value shows which material.
sTarskMemberToken sStateTokens[] = {
    Row(TARSK_MEMBER_STRING, VRANER_AT(cVranerState, mpVranerName), "VRANER"),
    End(),
};

#undef VRANER_AT
#undef PASS_AT
#undef SETTINGS_AT
#undef UV_AT
#undef WAVE_AT

// One table for each kind of record. They have static storage, so the pointers handed out below
// stay valid while the program runs.
cTarskTokenTable sVranerTable(sVranerTokens);
cTarskTokenTable sPassTable(sPassTokens);
cTarskTokenTable sUVTable(sUVTokens);
cTarskTokenTable sWaveFormTable(sWaveFormTokens);
cTarskTokenTable sBindGroupTable(sBindGroupTokens);
cTarskTokenTable sBindingTable(sBindingTokens);
cTarskTokenTable sStateTable(sStateTokens);

} // namespace

// Returns the one shared table; the caller does not own it and must not delete it. The functions
// below do the same.
cTarskTokenTable* VRANERS::GetpVranerTokenTable()
{
    return &sVranerTable;
}

// Covers the pass and its nested material settings; animators and wave forms have their own
// tables.
cTarskTokenTable* VRANERS::GetpVranerPassTokenTable()
{
    return &sPassTable;
}

cTarskTokenTable* VRANERS::GetpVranerUVTokenTable()
{
    return &sUVTable;
}

// Describes cParticleWaveForm, the record used both by a pass's wave forms and by its UV
// animators.
cTarskTokenTable* VRANERS::GetpWaveFormTokenTable()
{
    return &sWaveFormTable;
}

cTarskTokenTable* VRANERS::GetpVranerBindGroupTokenTable()
{
    return &sBindGroupTable;
}

cTarskTokenTable* VRANERS::GetpVranerBindingTokenTable()
{
    return &sBindingTable;
}

cTarskTokenTable* VRANERS::GetpVranerStateTokenTable()
{
    return &sStateTable;
}
