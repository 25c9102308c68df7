// The unpacker of stream bundles: a resumable byte-oriented LZ77 decoder.
//
// A packed bundle is a short header (magic, unpacked size) and a sequence of
// commands, each copying up to three (or up to 112) literal bytes from the input
// and then, optionally, a run of earlier output. The decoder keeps the last
// 16,384 output bytes in a ring window held in the locked data cache and writes
// output to memory only by window flushes (each full window, then the filled
// part at the end). It produces a bounded amount of output per call and keeps
// its complete position between calls, so one bundle can be unpacked across
// many frames.
//
// In place: the packed bytes may sit at the end of the output buffer itself;
// the output grows from the buffer's start. The decoder refuses to let a flush
// reach the input it has not read yet.
//
// The input is untrusted. The decoder stops with an error (never writing or
// reading outside the ranges given to SetUp) when the output would pass the
// header's size or the output capacity, a back-reference reaches before the
// first output byte or further back than the window, a flush would overwrite
// unread input, the input ends before the header's size was produced, or the
// end command comes before it. Input that ends without an end command once the
// header's size has been produced is a complete bundle.
//
// Large budgets run in long stretches of whole commands over a straight
// working area (the window unrolled), with the same checks at the same points
// as the step-by-step path, which takes over near the ends of budget and input
// and at anything damaged: every budget split gives the same output, status
// and stopping point.
//
// One decoder serves the one bundle being loaded (VOQ::gResourceDePacker);
// main thread only. The locked cache and the working area belong to the
// decoder during Decompress, so one decoder at a time may run.
#pragma once

#include "platform/os/OSTypes.h"

namespace VOQ
{

// Whether the decoder has the locked cache switched on (during Decompress).
struct LockedCache
{
    static bool msLCEnabled;
};

class ResourceDePacker
{
public:
    static constexpr u32 kWindowSize = 16384;
    static constexpr u32 kStepBytes = 8192;       // output of one Update step at most
    static constexpr u32 kFrameBudget = 0x40000;  // what the stream loader gives per update
    static constexpr u32 kStraightBudget = 16384; // budgets from here on run in long stretches

    enum eState : u32
    {
        esStart = 0,
        esMagic = 1,
        esPackedSize = 2,
        esSize24 = 3,
        esSizeByte4 = 4,
        esCmd2 = 5,
        esCmd2Literals = 6,
        esCmd2Copy = 7,
        esCmd3 = 8,
        esCmd3Literals = 9,
        esCmd3Copy = 10,
        esCmd4 = 11,
        esCmd4Literals = 12,
        esCmd4Copy = 13,
        esLiteralRun = 14,
        esEnd = 15,
        esCommand = 16,
    };

    enum eError : s32
    {
        deNone = 0,
        deTruncated = 1,     // the input ended before the header's size was produced
        deOutputOverrun = 2, // more output than the header's size or the capacity
        deBadDistance = 3,   // a copy reaching before the first output byte or past the window
        deOvertaken = 4,     // a flush would overwrite packed input not read yet
        deShortOutput = 5,   // the end command came before the header's size was produced
        deNotSetUp = 6,      // Decompress without SetUp
    };

    // The decoder's state between calls; public, so the loader can follow its
    // progress.
    u32 State = esStart;
    u32 NeededBytes = 0;
    u32 RunLength2 = 0;     // pending copy length
    u32 AvailableBytes = 0; // input bytes left
    const u8* pSrc = nullptr;
    u8* pDst = nullptr;
    u32 DepackLength = 0; // from the header; not 0 once the header was read
    u32 RefData_WriteOffset = 0;
    u32 RefData_ReadOffset = 0;
    bool FinishedFlag = false;
    u32 Type = 0; // the header's magic word
    u8 Command = 0;
    u8 Data[3] = {};
    u32 mCountLeft = 0;    // pending literal count
    u32 mReadLeftOver = 0; // the copy offset of the command in hand
    u8 ReferenceData[kWindowSize] = {};

    ResourceDePacker() { Initialise(); }

    // Start state: nothing needed or available, not finished, no header, no
    // error, no input or output set.
    void Initialise();

    // The 32-bit value at offset 2 of the packed data: the unpacked size of the
    // 6-byte header forms. The caller must hold at least 6 bytes.
    [[nodiscard]] static u32 GetDecompressedSize(const unsigned char* packed);
    // The same, checked: false when fewer than 6 bytes are given.
    [[nodiscard]] static bool GetDecompressedSize(const unsigned char* packed, u32 length, u32& size);
    // Whether the packed data starts with a 6-byte header (0x15FB or 0x16FB),
    // the form stream bundles are packed with; false for fewer than 6 bytes.
    [[nodiscard]] static bool HasBundleHeader(const unsigned char* packed, u32 length);
    // What an error means, in words.
    [[nodiscard]] static const char* ErrorText(eError error);

    // Initialises and gives the decoder its input and output: the packed bytes
    // [src, src + srcLength) and the output area [dst, dst + dstCapacity). The
    // input may lie inside the output area (in place).
    void SetUp(const void* src, u32 srcLength, void* dst, u32 dstCapacity);

    // Runs for an output budget of requestedBytes. True when the decoder has
    // stopped: then GetError() tells whether the output is complete
    // (deNone: exactly DepackLength bytes written at the output's start).
    [[nodiscard]] bool Decompress(long requestedBytes);

    // One step: on entry the step's output budget, on return the bytes
    // produced. True when finished, failed or out of input.
    [[nodiscard]] bool Update(long& aDepackByteCount);

    // Flushes the first bytes of the window to pDst and advances pDst.
    void WriteRefCacheToDest(unsigned long bytes);

    [[nodiscard]] eError GetError() const { return mError; }
    [[nodiscard]] bool IsFinished() const { return FinishedFlag; }
    // Output bytes produced so far (flushed or still in the window).
    [[nodiscard]] u32 GetOutputCount() const { return mOutputCount; }

private:
    bool Fail(eError error);
    bool Flush(u32 bytes);
    bool StartCommand();
    u32 PutLiterals(u8* window, u32 count);
    u32 PutCopy(u8* window, u32 count);
    u32 FastCommands(u8* window, u32 budget);
    template <bool kDirect> u32 LongCommands(u32 budget);
    u32 PendingInCommand() const;
    u32 OutputLimit() const;

    const u8* mpSrcEnd = nullptr;
    u8* mpDstBegin = nullptr;
    u8* mpDstEnd = nullptr;
    bool mbInPlace = false;
    u32 mOutputCount = 0;
    eError mError = deNotSetUp;
};

// The decoder of the stream loader.
extern ResourceDePacker gResourceDePacker;

} // namespace VOQ
