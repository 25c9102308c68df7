// The key-string tables of the effect records' enumerated values and the
// token tables of the effect records described with the effects runtime;
// built before the program starts.
#pragma once

#include "effects/Vraners/TarskTokenTable.h"

// The key-string tables of the effect records' enumerated values.
extern cKeyStringTable gTarskChunkTypeStrings;
extern cKeyStringTable gTarskParticleShapeStrings;
extern cKeyStringTable gTarskParticleBlendModeStrings;
extern cKeyStringTable gTarskFlexibleTintBlendModeStrings;
extern cKeyStringTable gTarskTextureTintBlendModeStrings;
extern cKeyStringTable gTarskParticleAlphaTestModeStrings;
extern cKeyStringTable gTarskParticleZTestModeStrings;
extern cKeyStringTable gTarskParticleWaveTypeStrings;
extern cKeyStringTable gTarskLightBehaviourWaveTypeStrings;
extern cKeyStringTable gTarskPostProPluginCameraShakeWaveTypeStrings;
extern cKeyStringTable gTarskGeomWaveTypeStrings;
extern cKeyStringTable gTarskParticleParserBehWaveStrings;
extern cKeyStringTable gTarskParticleParserRGBVarStrings;
extern cKeyStringTable gTarskParticleUVOptionStrings;
extern cKeyStringTable gTarskLightTypeTokenKeys;
extern cKeyStringTable gTarskTextureTintTypeStrings;
extern cKeyStringTable gTarskGeomParserTokenKeys;
extern cKeyStringTable gTarskLightParserTokenKeys;
extern cKeyStringTable gTarskPostProParserTokenKeys;

// The token tables of the force record and the geometry and post-process
// elements (their descriptors' and plugins' tables come with those systems).
extern cTarskTokenTable gTarskParticleParserForceTokens;
extern cTarskTokenTable gTarskGeomParserEffectTokens;
extern cTarskTokenTable gTarskPostProParserEffectTokens;
