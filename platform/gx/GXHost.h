// Host-only controls of the graphics stand-in: counters, recording, the
// embedded frame buffer's contents and the rasteriser's threads.
//
// Refused input (TENURA_TRACE=gx prints a line for each) is counted here:
// unknown commands, addresses outside console memory, counts or indices past a
// list, array or arena, a call from inside a called list, and primitives with
// coordinates that are not numbers or too large to draw.
#pragma once

#include "platform/os/OSTypes.h"

struct GXHostCounters
{
    u64 mCommands;     // commands executed (no-operation bytes not counted)
    u64 mDraws;        // draw commands executed
    u64 mVertices;     // vertices decoded
    u64 mTriangles;    // triangles set up for drawing
    u64 mLines;        // line segments drawn (each as two triangles)
    u64 mPoints;       // points drawn (each as two triangles)
    u64 mTokens;       // draw-sync markers passed
    u64 mDrawDones;    // draw-done markers passed
    u64 mCopies;       // texture and display copies
    u64 mUnknown;      // unknown commands
    u64 mBadAddress;   // addresses outside console memory
    u64 mBadCount;     // counts or indices past list, array or arena
    u64 mNestedCall;   // calls from inside a called list
    u64 mBadGeometry;  // primitives dropped for NaN or huge coordinates
    u64 mFifoOverflow; // bytes dropped because a ring was full
    u64 mNoFifo;       // bytes written with no write FIFO set
    u64 mRepeats;      // runs of triangles and copies given the results of the same work before
};

GXHostCounters GXHostGetCounters();
void GXHostResetCounters();

// Called with the bytes of every executed command (from FIFOs and called
// lists alike), in execution order; null stops recording.
using GXHostRecorder = void (*)(const u8* bytes, u32 size, void* context);
void GXHostSetRecorder(GXHostRecorder recorder, void* context);
// Record only: state is kept and markers fire, nothing is drawn or copied.
// GXInit starts so when the host setting TENURA_NO_DRAW is on.
void GXHostSetRecordOnly(bool recordOnly);
// A stalled processor reads nothing (tests of the give-up paths): FIFOs keep
// what they hold until the stall ends.
void GXHostSetStalled(bool stalled);

// Rasteriser threads: 0 takes TENURA_GX_THREADS, else every core. The output
// is the same on any count.
void GXHostSetThreads(u32 threads);
u32 GXHostGetThreads();
// The general ways only: copies, texture decoding and shading leave their
// fast paths aside (which give the same bytes), so that tests and benchmarks
// can hold the two side by side.
void GXHostSetGeneralPaths(bool general);
// Work that repeats work before it exactly (the same frame-buffer contents,
// commands and state, and every byte it reads the same) is given that work's
// results instead of being done again: on unless turned off here. The output
// is the same either way.
void GXHostSetRepeats(bool repeats);

// Embedded frame buffer: colour as 0xRRGGBBAA and 24-bit depth. Reading waits
// for every queued draw.
u32 GXHostPeekColour(u32 x, u32 y);
u32 GXHostPeekDepth(u32 x, u32 y);
void GXHostPokeColour(u32 x, u32 y, u32 rgba);
void GXHostPokeDepth(u32 x, u32 y, u32 depth);

// Writes raw bytes into the current write FIFO, as the state calls do: for
// tests and fuzzing that feed the decoder commands no call makes.
void GXHostWriteFifo(const u8* bytes, u32 size);

// Writes a load of count (1-4096) transform registers from address, as the
// state calls do: for tests of loads longer than any call makes.
void GXHostWriteXF(u16 address, const u32* words, u32 count);

// Holds the processor for a run of calls on this thread while it lives: the
// calls within take the processor's lock without waiting and write what they
// would write one by one.
class GXHostHold
{
public:
    GXHostHold();
    ~GXHostHold();
    GXHostHold(const GXHostHold&) = delete;
    GXHostHold& operator=(const GXHostHold&) = delete;
};

// Puts the processor back to its state after GXInit (registers, frame buffer,
// callbacks, FIFOs); counters are kept.
void GXHostReset();

// The texel (x, y) of a tiled image in console memory as the texture stage
// reads it, 0xRRGGBBAA: for tests that check a texture's layout without
// drawing. palette holds big-endian entries of paletteFormat (GXTlutFmt) for
// the colour-indexed formats, or is null.
u32 GXHostDecodeTexel(const void* image, u32 width, u32 height, u32 format, const u8* palette,
                      u32 paletteEntries, u32 paletteFormat, u32 x, u32 y);
