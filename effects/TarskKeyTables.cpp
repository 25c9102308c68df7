/*
 * Pairs the numbers used in effect records with their text names, and describes a few record
 * members by type, byte offset and name. The lists are private arrays; the global tables at the
 * end wrap them and are what other code reaches through the header. Several globals share one
 * list, some of them lists that belong to the Vraner code, so a change to such a list shows in
 * each table built on it.
 */
#include "effects/TarskKeyTables.h"

#include "effects/Vraners/Vraner.h"

// The key-string tables of the effect records, and the token tables of the
// records described here; built before the program starts.
namespace
{

constexpr sKeyString Key(u32 key, const char* text)
{
    // The tables only read their strings.
    return {key, const_cast<char*>(text), 0};
}

// In each key list here the keys start at 0 and rise by one in list order, so an entry's position
// equals its key. A new name goes at the end with the next number; inserting one earlier would
// renumber the values after it.
sKeyString sTarskChunkTypeStrings[] = {
    Key(0, "unknown"),
    Key(1, "TARSK_EFFECT"),
    Key(2, "TARSK_GEOM"),
    Key(3, "TARSK_FORCES"),
    Key(4, "TARSK_PARTICLES"),
    Key(5, "TARSK_POSTPRO"),
    Key(6, "TARSK_LIGHTS"),
    Key(7, "TARSK_TRAILS"),
    Key(8, "DESCRIPTOR"),
    Key(9, "BEHAVIOUR"),
    Key(10, "MATERIAL"),
    Key(11, "WAVEFORM_ALPHA"),
    Key(12, "WAVEFORM_RGB"),
    Key(13, "WAVEFORM_X"),
    Key(14, "WAVEFORM_Y"),
    Key(15, "WAVEFORM_Z"),
    Key(16, "POSTPRO_BEHAVIOUR"),
    Key(17, "POSTPRO_DESCRIPTOR"),
    Key(18, "LIGHT_BEHAVIOUR"),
    Key(19, "LIGHT_DESCRIPTOR"),
    Key(20, "VRANER"),
    Key(21, "VRANER_PASS"),
    Key(22, "VRANER_UV"),
    Key(23, "VRANER_BINDGROUP"),
    Key(24, "VRANER_BINDING"),
    Key(25, "VRANER_STATE"),
    Key(26, "VRANER_WAVEFORM_ALPHA"),
    Key(27, "VRANER_WAVEFORM_ALPHATEST"),
    Key(28, "VRANER_WAVEFORM_MIPMAPBIAS"),
    Key(29, "VRANER_WAVEFORM_RGB"),
    Key(30, "VRANER_WAVEFORM_UV"),
    Key(31, "GEOM_DESCRIPTOR"),
    Key(32, "GEOM_BEHAVIOUR"),
};
sKeyString sTarskParticleShapeStrings[] = {
    Key(0, "SPRITE"), Key(1, "QUAD"),         Key(2, "BOX"),         Key(3, "TILT"),
    Key(4, "AXIS"),   Key(5, "RIBBON_QUAD"),  Key(6, "RIBBON_TILT"), Key(7, "RIBBON_AXIS"),
    Key(8, "MESH"),   Key(9, "MESH_SPRITES"), Key(10, "TILT2"),
};
sKeyString sTarskParticleWaveTypeStrings[] = {
    Key(0, "null"), Key(1, "NOISE"),   Key(2, "NOISE_SMOOTH"), Key(3, "SQUARE"),
    Key(4, "SAW"),  Key(5, "SAW_INV"), Key(6, "SIN"),          Key(7, "TRIANGLE"),
};
// Same numbers as the particle wave list, but key 0 reads "NONE" instead of "null", so the two
// lists cannot be swapped where the text matters.
sKeyString sTarskLightBehaviourWaveTypeStrings[] = {
    Key(0, "NONE"), Key(1, "NOISE"),   Key(2, "NOISE_SMOOTH"), Key(3, "SQUARE"),
    Key(4, "SAW"),  Key(5, "SAW_INV"), Key(6, "SIN"),          Key(7, "TRIANGLE"),
};
// Differs from the light list in the text of keys 4 and 5: "SAWTOOTH" and "SAWTOOTH_INV" here,
// "SAW" and "SAW_INV" there.
sKeyString sTarskGeomWaveTypeStrings[] = {
    Key(0, "NONE"),     Key(1, "NOISE"),        Key(2, "NOISE_SMOOTH"), Key(3, "SQUARE"),
    Key(4, "SAWTOOTH"), Key(5, "SAWTOOTH_INV"), Key(6, "SIN"),          Key(7, "TRIANGLE"),
};
// These texts also stand in the chunk type list under other numbers: "WAVEFORM_X" is 2 here and 13
// there. The two differ by 11 throughout, so a key from one list must not be looked up in the
// other.
sKeyString sTarskParticleParserBehWaveStrings[] = {
    Key(0, "WAVEFORM_ALPHA"), Key(1, "WAVEFORM_RGB"), Key(2, "WAVEFORM_X"),
    Key(3, "WAVEFORM_Y"),     Key(4, "WAVEFORM_Z"),
};
sKeyString sTarskParticleParserRGBVarStrings[] = {
    Key(0, "NONE"),
    Key(1, "INDEPENDENT"),
    Key(2, "LINEAR"),
};
sKeyString sTarskParticleUVOptionStrings[] = {
    Key(0, "NORMAL"),
    Key(1, "FLIPPED"),
    Key(2, "RANDOM"),
};
sKeyString sTarskLightTypeTokenKeys[] = {
    Key(0, "NONE"), Key(1, "AMBIENT"), Key(2, "DIRECTIONAL"), Key(3, "POINT"), Key(4, "SPOTLIGHT"),
};
sKeyString sTarskTextureTintTypeStrings[] = {
    Key(0, "FULL"),
    Key(1, "QUADRANT"),
    Key(2, "PROCEDRUAL"),
};
// Keys 1 to 5 are punctuation and 6 to 10 the block names. The light and post-process lists below
// keep the same numbering, with ANIM at 6, BEHAVIOUR at 7, CHANNEL at 8, EFFECT at 9 and
// DESCRIPTOR at 10, so a change to one numbering has to be weighed against the other two.
sKeyString sTarskGeomParserTokenKeys[] = {
    Key(0, "null"),
    Key(1, "<"),
    Key(2, ">"),
    Key(3, "{"),
    Key(4, "}"),
    Key(5, "="),
    Key(6, "TARSK_GEOM_ANIM"),
    Key(7, "TARSK_GEOM_BEHAVIOUR"),
    Key(8, "TARSK_GEOM_CHANNEL"),
    Key(9, "TARSK_GEOM_EFFECT"),
    Key(10, "TARSK_GEOM_DESCRIPTOR"),
};
sKeyString sTarskLightParserTokenKeys[] = {
    Key(0, "null"),
    Key(1, "<"),
    Key(2, ">"),
    Key(3, "{"),
    Key(4, "}"),
    Key(5, "="),
    Key(6, "TARSK_LIGHT_ANIM"),
    Key(7, "TARSK_LIGHT_BEHAVIOUR"),
    Key(8, "TARSK_LIGHT_CHANNEL"),
    Key(9, "TARSK_LIGHT_EFFECT"),
    Key(10, "TARSK_LIGHT_DESCRIPTOR"),
};
sKeyString sTarskPostProParserTokenKeys[] = {
    Key(0, "null"),
    Key(1, "<"),
    Key(2, ">"),
    Key(3, "{"),
    Key(4, "}"),
    Key(5, "="),
    Key(6, "TARSK_POSTPRO_ANIM"),
    Key(7, "TARSK_POSTPRO_BEHAVIOUR"),
    Key(8, "TARSK_POSTPRO_CHANNEL"),
    Key(9, "TARSK_POSTPRO_EFFECT"),
    Key(10, "TARSK_POSTPRO_DESCRIPTOR"),
};

// Each entry gives the member's type, its flag bits (0 where it is no flag), its byte offset in
// the record and its name. The empty entry closes the list and must stay last, since no count is
// given along with the list.
sTarskMemberToken sForceTokens[] = {
    {TARSK_MEMBER_VECTOR, 0, 0, "VECTOR"},
    {},
};
// The offset is in bytes, so 12 is the record's fourth 32-bit word. The post-process list below
// has its render group at the same place.
sTarskMemberToken sGeomEffectTokens[] = {
    {TARSK_MEMBER_U32, 0, 12, "RENDER_GROUP"},
    {},
};
sTarskMemberToken sPostProEffectTokens[] = {
    {TARSK_MEMBER_U32, 0, 12, "RENDER_GROUP"},
    {},
};

// Takes the array by reference so that the compiler supplies its length, for instance 5 for the
// light types. A count therefore follows its list when entries are added, and passing a plain
// pointer does not compile.
template <std::size_t N> u32 Count(const sKeyString (&)[N])
{
    return static_cast<u32>(N);
}

} // namespace

cKeyStringTable gTarskChunkTypeStrings(sTarskChunkTypeStrings, Count(sTarskChunkTypeStrings));
cKeyStringTable gTarskParticleShapeStrings(sTarskParticleShapeStrings, Count(sTarskParticleShapeStrings));
// Three names for one blend mode list: particle, flexible tint and texture tint modes share their
// keys and texts.
cKeyStringTable gTarskParticleBlendModeStrings(gVranerBlendModeKeys, Count(gVranerBlendModeKeys));
cKeyStringTable gTarskFlexibleTintBlendModeStrings(gVranerBlendModeKeys, Count(gVranerBlendModeKeys));
cKeyStringTable gTarskTextureTintBlendModeStrings(gVranerBlendModeKeys, Count(gVranerBlendModeKeys));
cKeyStringTable gTarskParticleAlphaTestModeStrings(gVranerAlphaTestModeKeys, Count(gVranerAlphaTestModeKeys));
cKeyStringTable gTarskParticleZTestModeStrings(gVranerZTestModeKeys, Count(gVranerZTestModeKeys));
cKeyStringTable gTarskParticleWaveTypeStrings(sTarskParticleWaveTypeStrings,
                                              Count(sTarskParticleWaveTypeStrings));
cKeyStringTable gTarskLightBehaviourWaveTypeStrings(sTarskLightBehaviourWaveTypeStrings,
                                                    Count(sTarskLightBehaviourWaveTypeStrings));
// Camera shake uses the light wave names, so its key 4 is "SAW" and not the geometry list's
// "SAWTOOTH".
cKeyStringTable gTarskPostProPluginCameraShakeWaveTypeStrings(sTarskLightBehaviourWaveTypeStrings,
                                                              Count(sTarskLightBehaviourWaveTypeStrings));
cKeyStringTable gTarskGeomWaveTypeStrings(sTarskGeomWaveTypeStrings, Count(sTarskGeomWaveTypeStrings));
cKeyStringTable gTarskParticleParserBehWaveStrings(sTarskParticleParserBehWaveStrings,
                                                   Count(sTarskParticleParserBehWaveStrings));
cKeyStringTable gTarskParticleParserRGBVarStrings(sTarskParticleParserRGBVarStrings,
                                                  Count(sTarskParticleParserRGBVarStrings));
cKeyStringTable gTarskParticleUVOptionStrings(sTarskParticleUVOptionStrings,
                                              Count(sTarskParticleUVOptionStrings));
cKeyStringTable gTarskLightTypeTokenKeys(sTarskLightTypeTokenKeys, Count(sTarskLightTypeTokenKeys));
cKeyStringTable gTarskTextureTintTypeStrings(sTarskTextureTintTypeStrings,
                                             Count(sTarskTextureTintTypeStrings));
cKeyStringTable gTarskGeomParserTokenKeys(sTarskGeomParserTokenKeys, Count(sTarskGeomParserTokenKeys));
cKeyStringTable gTarskLightParserTokenKeys(sTarskLightParserTokenKeys, Count(sTarskLightParserTokenKeys));
cKeyStringTable gTarskPostProParserTokenKeys(sTarskPostProParserTokenKeys,
                                             Count(sTarskPostProParserTokenKeys));

cTarskTokenTable gTarskParticleParserForceTokens(sForceTokens);
cTarskTokenTable gTarskGeomParserEffectTokens(sGeomEffectTokens);
cTarskTokenTable gTarskPostProParserEffectTokens(sPostProEffectTokens);
