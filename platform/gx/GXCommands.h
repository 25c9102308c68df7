// The processor's command format, as this stand-in defines it.
//
// Framing (every value big-endian):
//   0x00                      no operation (padding)
//   0x08 reg:u8 value:u32     command-processor register (vertex layout, arrays)
//   0x10 n-1:u16 addr:u16 n × u32
//                             transform-unit registers from addr on
//   0x20 / 0x28 / 0x30 / 0x38 index:u16 (n-1)<<12 | addr:u16
//                             indexed load of n words from the position-matrix,
//                             normal-matrix, texture-matrix or light array
//   0x40 address:u32 size:u32 call a display list (not from inside one)
//   0x48                      vertex-cache invalidate
//   0x61 reg:u8 value:u24     pixel-unit register
//   0x70 token:u16            draw-sync marker
//   0x71                      draw-done marker
//   0x80 .. 0xBF count:u16 vertices
//                             draw; the top five bits are the primitive, the low
//                             three the vertex format
// The register numbers below are this stand-in's own.
#pragma once

#include "platform/os/OSTypes.h"

namespace GXCmd
{
inline constexpr u8 kNop = 0x00;
inline constexpr u8 kLoadCP = 0x08;
inline constexpr u8 kLoadXF = 0x10;
inline constexpr u8 kLoadIndexA = 0x20; // position matrices
inline constexpr u8 kLoadIndexB = 0x28; // normal matrices
inline constexpr u8 kLoadIndexC = 0x30; // texture matrices
inline constexpr u8 kLoadIndexD = 0x38; // lights
inline constexpr u8 kCallList = 0x40;
inline constexpr u8 kInvalidateVtx = 0x48;
inline constexpr u8 kLoadBP = 0x61;
inline constexpr u8 kDrawSync = 0x70;
inline constexpr u8 kDrawDone = 0x71;
inline constexpr u8 kDrawFirst = 0x80;
} // namespace GXCmd

// Command-processor registers.
namespace GXCP
{
inline constexpr u32 kVcdLo = 0x50;     // attributes 0..15, 2 bits each (GXAttrType)
inline constexpr u32 kVcdHi = 0x60;     // attributes 16..20
inline constexpr u32 kVat = 0x70;       // + format × 4 + word; 3 attributes of 9 bits a word
inline constexpr u32 kArrayBase = 0xA0; // + array (GX_VA_POS .. GX_LIGHT_ARRAY less 9)
inline constexpr u32 kArrayStride = 0xB0;
} // namespace GXCP

// Transform-unit registers (32-bit words).
namespace GXXF
{
inline constexpr u32 kMatrices = 0x0000;     // 64 rows of 4 floats
inline constexpr u32 kNormals = 0x0400;      // 32 rows of 3 floats
inline constexpr u32 kPostMatrices = 0x0500; // 64 rows of 4 floats
inline constexpr u32 kLights = 0x0600;       // 8 lights of 16 words
inline constexpr u32 kClip = 0x1005;
inline constexpr u32 kNumChans = 0x1009;
inline constexpr u32 kAmbient = 0x100A;    // + channel
inline constexpr u32 kMaterial = 0x100C;   // + channel
inline constexpr u32 kColourCtrl = 0x100E; // + channel
inline constexpr u32 kAlphaCtrl = 0x1010;  // + channel
inline constexpr u32 kMatrixIndexA = 0x1018;
inline constexpr u32 kMatrixIndexB = 0x1019;
inline constexpr u32 kViewport = 0x101A;   // 6 floats: sx sy sz ox oy oz
inline constexpr u32 kProjection = 0x1020; // 6 floats and the type
inline constexpr u32 kNumTexGens = 0x103F;
inline constexpr u32 kTexGen = 0x1040;     // + coordinate
inline constexpr u32 kPostTexGen = 0x1050; // + coordinate
inline constexpr u32 kFog = 0x1060;        // type, start, end, near, far
inline constexpr u32 kSize = 0x1100;

// Light record words.
inline constexpr u32 kLightColour = 3;
inline constexpr u32 kLightCosAttn = 4;
inline constexpr u32 kLightDistAttn = 7;
inline constexpr u32 kLightPos = 10;
inline constexpr u32 kLightDir = 13;
} // namespace GXXF

// Pixel-unit registers (24-bit values).
namespace GXBP
{
inline constexpr u32 kGenMode =
    0x00; // texgens 4 | chans 2 <<4 | tev stages-1 4 <<10 | cull 2 <<14 | ind 3 <<16
inline constexpr u32 kIndMtx = 0x06;    // 3 matrices × 3 columns
inline constexpr u32 kIndCmd = 0x10;    // + tev stage
inline constexpr u32 kScissorTL = 0x20; // left 12 | top 12 <<12
inline constexpr u32 kScissorBR = 0x21; // right-1 12 | bottom-1 12 <<12
inline constexpr u32 kLinePoint = 0x22;
inline constexpr u32 kScissorOffset = 0x23; // x 12 | y 12 <<12, signed
inline constexpr u32 kIndScale0 = 0x25;
inline constexpr u32 kIndScale1 = 0x26;
inline constexpr u32 kIndOrder = 0x27;
inline constexpr u32 kTevColour = 0x28; // + 2 × stage
inline constexpr u32 kTevAlpha = 0x29;  // + 2 × stage
inline constexpr u32 kTevRegRA = 0x48;  // + 2 × register; 11-bit r | a <<12
inline constexpr u32 kTevRegBG = 0x49;
inline constexpr u32 kKonstRA = 0x50; // + 2 × constant
inline constexpr u32 kKonstBG = 0x51;
inline constexpr u32 kZMode = 0x58;
inline constexpr u32 kBlend = 0x59;
inline constexpr u32 kDstAlpha = 0x5A;
inline constexpr u32 kAlphaCompare = 0x5B;
inline constexpr u32 kPixelMode = 0x5C; // pixel format 3 | depth format 3 <<3 | depth before texturing <<6
inline constexpr u32 kZTexture = 0x5D;
inline constexpr u32 kZTextureBias = 0x5E;
inline constexpr u32 kFogColour = 0x5F;
inline constexpr u32 kTevOrder = 0x60;  // + stage / 2; 12 bits a stage
inline constexpr u32 kTevKSel = 0x68;   // + stage / 2; 10 bits a stage
inline constexpr u32 kSwapTable = 0x70; // + table
inline constexpr u32 kTexMap = 0x80;    // + map × 8 + word
inline constexpr u32 kTexMode0 =
    0; // wrap s 2 | t 2 <<2 | mag <<4 | min 3 <<5 | edge <<8 | bias 10 <<9 | aniso 2 <<19
inline constexpr u32 kTexMode1 = 1;       // min lod 8 | max lod 8 <<8 (1/16)
inline constexpr u32 kTexImage0 = 2;      // width-1 10 | height-1 10 <<10 | format 4 <<20
inline constexpr u32 kTexImage3 = 3;      // processor address >> 5
inline constexpr u32 kTexTlut = 4;        // palette slot
inline constexpr u32 kTlutSource = 0xC0;  // processor address >> 5
inline constexpr u32 kTlutLoad = 0xC1;    // slot 4 | format 2 <<4 | entries-1 14 <<6
inline constexpr u32 kCopySrcTL = 0xC8;   // left 10 | top 10 <<10
inline constexpr u32 kCopySrcWH = 0xC9;   // width-1 10 | height-1 10 <<10
inline constexpr u32 kCopyDst = 0xCA;     // processor address >> 5
inline constexpr u32 kCopyDstSize = 0xCB; // texture width-1 10 | height-1 10 <<10
inline constexpr u32 kClearAR = 0xCC;
inline constexpr u32 kClearGB = 0xCD;
inline constexpr u32 kClearZ = 0xCE;
inline constexpr u32 kDispYScale = 0xCF;   // 256 × source lines / destination lines
inline constexpr u32 kDispDst = 0xD0;      // width 10 | height 11 <<10
inline constexpr u32 kCopyFilter = 0xD1;   // anti-alias 1 | vertical filter <<1
inline constexpr u32 kCopyVFilter0 = 0xD6; // vertical filter coefficients 0..3, 6 bits each
inline constexpr u32 kCopyVFilter1 = 0xD7; // coefficients 4..6
inline constexpr u32 kCopyExecute = 0xD2;  // display 1 | clear <<1 | box <<2 | format 6 <<3 | gamma 2 <<9
inline constexpr u32 kTexInvalidate = 0xD3;
inline constexpr u32 kPixModeSync = 0xD4;
inline constexpr u32 kCoPlanar = 0xD5;
} // namespace GXBP
