/*
 * Defines the shared handler objects; the two shader handlers are separate instances of one class.
 */
#include "renderframework/PassThroughHandlers.h"

namespace VOQ
{
TextureHandler gTextureHandler;
ShaderHandler gPixelShaderHandler;
ShaderHandler gVertexShaderHandler;
} // namespace VOQ
