// The stream sound library's stream channels and their packet players.
//
// A stream channel plays the "SC" audio chunks of a stream: this library's
// channels read an existing stream tap (SNDSTRM_createtap) and play already
// queued stream requests attached to them (SNDSTRM_queuerequestid). The
// channel's service takes chunks from the tap: "SCHl" starts the next
// request's header (its format and sample count), "SCDl" goes to the packet
// player as one packet (the chunk stays held until the packet has played),
// anything else ("SCEl" ends a request's audio) is released. A request whose
// played samples reach its total is removed. Chunks are untrusted: a header
// that does not read, or data whose channel offsets leave the chunk, is
// released unplayed.
//
// All records live in the caller's memory block: the channel, one 40-byte
// record per request and the packet player with its ring of 32-byte packet
// slots. Handles: a channel is its index; a request is the channel index or'ed
// with a per-channel serial advanced by 16. The library is never started in
// this program, so nothing creates a channel there; the service is run by the
// library's server (or directly, in tests), inside the critical section.
#pragma once

#include "filesys/ChunkStream.h"
#include "movies/SndHeader.h"
#include "movies/SndSystem.h"
#include "platform/os/OSTypes.h"

inline constexpr s32 kSndStreamChannels = 8;
inline constexpr s32 kSndStreamChunksPerService = 8;
inline constexpr s32 kSndRequestRecordBytes = 40;
inline constexpr s32 kSndPacketSlotBytes = 32;
inline constexpr s32 kSndPacketPlayerBytes = 160;
inline constexpr s32 kSndStreamChannelBytes = 532;
inline constexpr s32 kSndMaxRemovedPerReport = 200;

struct SNDSTREAMSTATUS
{
    s32 outstandingrequests;
    s32 currentrequest;
    s32 timebuffered; // ms
};

enum : s32
{
    SNDREQ_QUEUED = 0,  // header not yet read
    SNDREQ_WAITING = 1, // behind another request
    SNDREQ_PLAYING = 2,
    SNDREQ_DONE = 3, // finished or unknown
};

enum : s32
{
    SNDSTRM_CREATED = 0,
    SNDSTRM_PLAYING = 1,
    SNDSTRM_FORMATCHANGE = 2,
};

struct SNDREQUESTSTATUS
{
    s32 state;
    s32 currenttime;  // ms played
    s32 timetoend;    // ms still to play
    s32 timebuffered; // ms buffered
};

// The packet player: a ring of packets, one sample count and one data pointer
// per audio channel each; one slot is always kept free.
struct SNDPACKET
{
    u32 samples;
    u32 played;
    const void* data[kSndMaxChannels];
    STREAMCHUNKHDR* chunk;
};

struct SNDSTRMCHANNEL;

struct SNDPKTPLAY
{
    SNDPACKET* ring;
    s32 slots;
    s32 head;
    s32 used;
    s32 voicehandle; // the voices playing it, -1 for none
    s32 channels;
    bool playing;
    SNDSTRMCHANNEL* owner;
};

[[nodiscard]] s32 SNDPKTPLAY_overhead(s32 packets);
// A packet player in memory of size bytes, null when it cannot hold two slots.
[[nodiscard]] SNDPKTPLAY* SNDPKTPLAY_create(void* memory, s32 size, SNDSTRMCHANNEL* owner);
// Takes voices for the format and starts them (the platform's answer).
s32 SNDPKTPLAY_start(SNDPKTPLAY* player, const SNDSAMPLEFORMAT& format, s32 priority);
// Appends one packet; kSndErrNotNow when the ring is full.
[[nodiscard]] s32 SNDPKTPLAY_submit(SNDPKTPLAY* player, u32 samples, const void* const* data,
                                    STREAMCHUNKHDR* chunk);
[[nodiscard]] s32 SNDPKTPLAY_submitspace(const SNDPKTPLAY* player);
[[nodiscard]] u32 SNDPKTPLAY_framesoutstanding(const SNDPKTPLAY* player);
// The platform's report that frames were played: the owner's frames callback
// and, for each finished packet, its release callback.
void SNDPKTPLAY_played(SNDPKTPLAY* player, u32 frames);
// Stops the voices and flushes the packets (their chunks are released).
void SNDPKTPLAY_stop(SNDPKTPLAY* player);
void SNDPKTPLAY_destroy(SNDPKTPLAY* player);

[[nodiscard]] s32 SNDSTRM_overheadtap(s32 requests, s32 packets);
// A channel on the tap; kSndErrNoRoom when every channel is in use,
// kSndErrGeneric for memory too small or not 8-aligned.
[[nodiscard]] s32 SNDSTRM_createtap(s32 tap, const SNDPLAYOPTS* options, s32 requests, s32 packets,
                                    void* memory, s32 size);
// Attaches an already-queued stream request; hold -1 holds it until released.
[[nodiscard]] s32 SNDSTRM_queuerequestid(s32 channel, s32 hold, s32 requestId);
s32 SNDSTRM_modifyhold(s32 request, s32 hold);
s32 SNDSTRM_pitchmult(s32 channel, s32 mult);
s32 SNDSTRM_status(s32 channel, SNDSTREAMSTATUS* status);
// A request that is not (or no longer) attached answers state 3 and no time.
s32 SNDSTRM_requeststatus(s32 request, SNDREQUESTSTATUS* status);
s32 SNDSTRM_purge(s32 channel);
s32 SNDSTRM_destroy(s32 channel);

void SNDSTRMI_service(s32 channel);
void SNDSTRMI_framescallback(SNDSTRMCHANNEL* channel, u32 frames);
void SNDSTRMI_releasecallback(SNDSTRMCHANNEL* channel, STREAMCHUNKHDR* chunk);
[[nodiscard]] s32 SNDSTRMI_numcreated();
// The channel's state (SNDSTRM_*), or kSndErrUnknownHandle.
[[nodiscard]] s32 SNDSTRMI_state(s32 channel);
[[nodiscard]] SNDPKTPLAY* SNDSTRMI_packetplayer(s32 channel);
