/*
 * Moves audio chunks from a stream tap into a ring of packets and keeps the stream's requests in
 * step with what has been played. SNDSTRM_createtap builds a channel in the caller's memory, and
 * SNDSTRM_queuerequestid adds requests to it. The service then takes chunks from the tap: a header
 * is bound to the oldest unread request, and a data chunk becomes a packet that points into the
 * chunk. Playback reports enter at SNDPKTPLAY_played, which first advances the requests and then
 * releases the chunks of finished packets. The channel table is shared by these paths, so the
 * public channel calls run inside the critical section.
 */
#include "movies/SndStream.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "foundation/core/ByteReader.h"
#include "movies/SndFader.h"
#include "movies/SndPlatform.h"

namespace
{
constexpr u32 kTagSCHl = 0x5343486Cu;
constexpr u32 kTagSCDl = 0x5343446Cu;
constexpr s32 kStreamPriority = 64;
constexpr s32 kSndMaxBufferedBytes = 4000000;

struct SNDSTRMREQUEST
{
    s32 handle;
    s32 requestid;
    s32 hold;
    s32 state;
    u32 total;
    u32 played;
    u32 submitted;
    s32 rate;
    s32 datarate;
    s16 order;
    s16 used;
};
// The memory sizes are computed from these fixed byte counts while the records are built with
// their real sizes, so a record that outgrew its count would run into its neighbour.
static_assert(sizeof(SNDSTRMREQUEST) <= kSndRequestRecordBytes);
static_assert(sizeof(SNDPACKET) <= kSndPacketSlotBytes);
static_assert(sizeof(SNDPKTPLAY) <= kSndPacketPlayerBytes);

// Exactly what a guarded block needs.
struct Critical
{
    // Holds the critical section for a scope, early returns included. Scopes nest, as when
    // SNDSTRM_destroy calls SNDSTRM_purge, so the lock must let its own thread in again.
    Critical() { SNDSYS_entercritical(); }
    ~Critical() { SNDSYS_leavecritical(); }
    Critical(const Critical&) = delete;
    Critical& operator=(const Critical&) = delete;
};

// Samples to milliseconds, rounded down: 22050 samples at 44100 give 500. The product is formed in
// 64 bits and the result capped at the largest s32; a rate of 0, as before a header is read, gives
// 0.
s32 Ms(u64 samples, s32 rate)
{
    if (rate <= 0)
        return 0;
    return static_cast<s32>(std::min<u64>(samples * 1000u / static_cast<u64>(rate), 0x7FFFFFFF));
}
} // namespace

struct SNDSTRMCHANNEL
{
    s32 index;
    s32 tap;
    s32 state;
    // Advanced by 16 per request, which leaves the low four bits of a request handle for the
    // channel index.
    s32 serial;
    s32 pitchmult;
    s32 numrequests;
    s16 nextorder;
    s16 datarequest; // the request that takes data chunks, -1 for none
    SNDPLAYOPTS options;
    // The format the voices were started with. A different one waits in pending until the packets
    // of this one have drained.
    SNDSAMPLEFORMAT playing;
    SNDSAMPLEFORMAT pending;
    SNDSTRMREQUEST* requests;
    SNDPKTPLAY* player;
};
// This sum is what SNDSTRM_overheadtap leaves for the channel record at the end of the block.
static_assert(sizeof(SNDSTRMCHANNEL) <= kSndStreamChannelBytes + 4 * kSndStreamChannels);
static_assert(kSndRequestRecordBytes % 8 == 0 && kSndPacketSlotBytes % 8 == 0 &&
              kSndPacketPlayerBytes % 8 == 0);

namespace
{
// A non-null entry is a live channel and its position is the public handle. The records stay in
// the caller's memory; the table only points at them.
SNDSTRMCHANNEL* s_Channels[kSndStreamChannels] = {};

// One server client serves all channels, so it is registered with the first channel and removed
// with the last.
void ServeAll(void*)
{
    for (s32 i = 0; i < kSndStreamChannels; ++i)
    {
        if (s_Channels[i] != nullptr)
            SNDSTRMI_service(i);
    }
}

SNDSTRMCHANNEL* ChannelOf(s32 channel)
{
    return channel >= 0 && channel < kSndStreamChannels ? s_Channels[channel] : nullptr;
}

// The low four bits pick the channel and the whole value must match a used record: handle 35 looks
// in channel 3. A handle whose record has since been reused finds nothing, because the new request
// has another serial.
SNDSTRMREQUEST* RequestOf(s32 handle, SNDSTRMCHANNEL** owner)
{
    SNDSTRMCHANNEL* c = handle >= 0 ? ChannelOf(handle & 0xF) : nullptr;
    if (c == nullptr)
        return nullptr;
    for (s32 i = 0; i < c->numrequests; ++i)
    {
        if (c->requests[i].used != 0 && c->requests[i].handle == handle)
        {
            *owner = c;
            return &c->requests[i];
        }
    }
    return nullptr;
}

// The request at the head of the queue (the oldest), or null.
SNDSTRMREQUEST* Head(SNDSTRMCHANNEL* c)
{
    SNDSTRMREQUEST* head = nullptr;
    for (s32 i = 0; i < c->numrequests; ++i)
    {
        // Freed records are reused, so position in the array says nothing about age; the order
        // number decides.
        SNDSTRMREQUEST& r = c->requests[i];
        if (r.used != 0 && (head == nullptr || r.order < head->order))
            head = &r;
    }
    return head;
}

// The oldest request still without a header. Headers are bound to requests in the order they were
// queued.
SNDSTRMREQUEST* FirstQueued(SNDSTRMCHANNEL* c)
{
    SNDSTRMREQUEST* first = nullptr;
    for (s32 i = 0; i < c->numrequests; ++i)
    {
        SNDSTRMREQUEST& r = c->requests[i];
        if (r.used != 0 && r.state == SNDREQ_QUEUED && (first == nullptr || r.order < first->order))
            first = &r;
    }
    return first;
}

void RemoveRequest(SNDSTRMCHANNEL* c, SNDSTRMREQUEST* r)
{
    // Without this, later data chunks would be counted for a record that is free or belongs to
    // another request.
    if (c->datarequest == static_cast<s16>(r - c->requests))
        c->datarequest = -1;
    *r = SNDSTRMREQUEST{};
    r->handle = -1;
    // The next request may have had its header read while it stood behind this one, and it becomes
    // the playing one here. One that is still queued is left for ParseHeader.
    if (SNDSTRMREQUEST* head = Head(c); head != nullptr && head->state == SNDREQ_WAITING)
        head->state = SNDREQ_PLAYING;
}

// The stream's bytes waiting for the tap, in ms at the data rate.
s32 BufferedMs(const SNDSTRMCHANNEL* c, s32 datarate)
{
    // The data rate is 0 until the request's header has been read. With 88200 bytes a second,
    // 44100 waiting bytes are 500 ms.
    if (datarate <= 0)
        return 0;
    const u64 bytes = static_cast<u64>(std::clamp(STREAM_gettable(c->tap), 0, kSndMaxBufferedBytes));
    return static_cast<s32>(bytes * 1000u / static_cast<u64>(datarate));
}

// A negative hold lasts until SNDSTRM_modifyhold changes it. A positive one is a threshold in ms
// that counts only while the tap is reading: 500 holds at 300 ms buffered and lets go at 500. Zero
// does not hold.
bool IsHeld(const SNDSTRMCHANNEL* c, const SNDSTRMREQUEST* r)
{
    if (r->hold < 0)
        return true;
    return r->hold > BufferedMs(c, r->datarate) && STREAM_state(c->tap) == STREAM_STATE_READING;
}

// Copies what it needs out of the chunk, so the service can release the chunk afterwards whatever
// happened here. With no queued request or an unreadable header, nothing changes.
void ParseHeader(SNDSTRMCHANNEL* c, STREAMCHUNKHDR* chunk, u32 size, bool* stop)
{
    SNDHDR header;
    SNDSTRMREQUEST* r = FirstQueued(c);
    const u8* bytes = reinterpret_cast<const u8*>(chunk);
    if (r == nullptr || !SNDI_readheader(bytes + 8, size - 8, &header))
        return;
    r->rate = header.format.rate;
    r->datarate = SNDSTRMI_calcdatarate(header.format);
    r->total = header.numsamples;
    c->datarequest = static_cast<s16>(r - c->requests);
    // The first header after creation or a purge decides the format and starts the voices. If none
    // can be had, voicehandle stays -1 and the channel still goes to playing.
    if (c->state == SNDSTRM_CREATED)
    {
        c->playing = header.format;
        (void)SNDPKTPLAY_start(c->player, c->playing, kStreamPriority);
        if (c->player->voicehandle >= 0)
            (void)SNDpitchmult(c->player->voicehandle, c->pitchmult);
        c->state = SNDSTRM_PLAYING;
        r->state = Head(c) == r ? SNDREQ_PLAYING : SNDREQ_WAITING;
    }
    else if (!(header.format == c->playing))
    {
        // Packets of the old format are still in the ring, so the voices can't be switched yet.
        // Setting stop ends the service loop before it takes data that belongs to the new format.
        c->pending = header.format;
        c->state = SNDSTRM_FORMATCHANGE;
        r->state = SNDREQ_WAITING;
        *stop = true;
    }
    else
    {
        r->state = Head(c) == r ? SNDREQ_PLAYING : SNDREQ_WAITING;
    }
}

// True when the chunk went to the packet player (it stays held).
bool ParseData(SNDSTRMCHANNEL* c, STREAMCHUNKHDR* chunk, u32 size)
{
    // Twelve bytes cover the chunk's own header and the sample count. No data request means no
    // header has claimed the data, and the service releases it.
    if (c->datarequest < 0 || size < 12)
        return false;
    SNDSTRMREQUEST& r = c->requests[c->datarequest];
    const u8* bytes = reinterpret_cast<const u8*>(chunk);
    const u32 samples = Bytes::LoadBE32(bytes + 8);
    const u32 channels = static_cast<u32>(c->playing.channels);
    if (samples == 0 || channels == 0 || 12u + 4u * channels > size)
        return false;
    const void* data[kSndMaxChannels] = {};
    for (u32 i = 0; i < channels; ++i)
    {
        // Offsets count from the end of the offset table: with two channels the table ends at byte
        // 20, so offset 100 means byte 120. The sum is 64-bit so that a huge offset can't wrap
        // round and pass the size test.
        const u64 at = 12u + 4u * u64(channels) + Bytes::LoadBE32(bytes + 12 + 4 * i);
        if (at >= size)
            return false;
        data[i] = bytes + at;
    }
    // A refused packet leaves the chunk with the service, which releases it; submitted counts
    // accepted packets only.
    if (SNDPKTPLAY_submit(c->player, samples, data, chunk) != 0)
        return false;
    r.submitted += samples;
    return true;
}
} // namespace

// Must stay the inverse of the slot calculation in SNDPKTPLAY_create, or the ring would get
// another length than was asked for. Of the packets given here, one fewer can be queued at a time.
s32 SNDPKTPLAY_overhead(s32 packets)
{
    return SNDPLATFORM_packetoverhead() + kSndPacketSlotBytes * packets + kSndPacketPlayerBytes;
}

SNDPKTPLAY* SNDPKTPLAY_create(void* memory, s32 size, SNDSTRMCHANNEL* owner)
{
    // Takes back what SNDPKTPLAY_overhead added: for 4 packets, 4 × 32 bytes remain and give 4
    // slots. A single slot could hold no packet, since one stays free.
    const s32 slots = (size - SNDPLATFORM_packetoverhead() - kSndPacketPlayerBytes) / kSndPacketSlotBytes;
    if (memory == nullptr || slots < 2)
        return nullptr;
    u8* base = static_cast<u8*>(memory);
    SNDPKTPLAY* p = new (base) SNDPKTPLAY{};
    // The player sits at the start of the block and its ring follows at byte 160. Both live in the
    // given memory, so there is nothing to free later.
    p->ring = new (base + kSndPacketPlayerBytes) SNDPACKET[static_cast<std::size_t>(slots)]{};
    p->slots = slots;
    p->voicehandle = -1;
    p->owner = owner;
    (void)SNDPLATFORM_packetplaycreate();
    return p;
}

s32 SNDPKTPLAY_start(SNDPKTPLAY* p, const SNDSAMPLEFORMAT& format, s32 priority)
{
    s32 first = 0;
    s32 end = 0;
    SNDPLATFORM_getvoicerange(&first, &end);
    p->channels = format.channels;
    s32 handle = -1;
    const s32 result = SNDVOICEI_alloc(format.channels, priority, &handle, first, end);
    // On failure voicehandle is left as it was, which is -1 after a create or a stop.
    if (result < 0)
        return result;
    p->voicehandle = handle;
    p->playing = true;
    s32 answer = 0;
    for (s32 v = 0; v < kSndVoiceCount; ++v)
    {
        const SNDVOICE* voice = SNDVOICEI_voice(v);
        if (voice->inuse && voice->handle == handle)
        {
            // Allocation clears the voice record, so the rate has to be set after it, and it is
            // set before the voice is started.
            SNDVOICEI_setsamplerate(v, format.rate);
            const s32 r = SNDPLATFORM_packetplay(v);
            // Keeps the first error but goes on to start the group's other voices. The handle is
            // kept even then, so SNDPKTPLAY_stop can free them.
            answer = answer < 0 ? answer : r;
        }
    }
    return answer;
}

s32 SNDPKTPLAY_submit(SNDPKTPLAY* p, u32 samples, const void* const* data, STREAMCHUNKHDR* chunk)
{
    if (p->used >= p->slots - 1)
        return kSndErrNotNow;
    // The tail follows from head and used: with 4 slots, head 3 and 2 used, the next packet goes
    // to slot 1.
    SNDPACKET& packet = p->ring[(p->head + p->used) % p->slots];
    packet = SNDPACKET{};
    packet.samples = samples;
    // Copies a pointer for each possible channel, so the caller's array must have kSndMaxChannels
    // entries, null where unused. They point into the chunk, which must stay held as long as the
    // packet is queued.
    for (s32 i = 0; i < kSndMaxChannels; ++i)
        packet.data[i] = data[i];
    packet.chunk = chunk;
    ++p->used;
    return 0;
}

// With 8 slots and 3 used, 4 more packets fit.
s32 SNDPKTPLAY_submitspace(const SNDPKTPLAY* p)
{
    return p->slots - p->used - 1;
}

u32 SNDPKTPLAY_framesoutstanding(const SNDPKTPLAY* p)
{
    u64 frames = 0;
    for (s32 i = 0; i < p->used; ++i)
    {
        const SNDPACKET& packet = p->ring[(p->head + i) % p->slots];
        // The head packet may be partly played, so only its remainder counts.
        frames += packet.samples - packet.played;
    }
    return static_cast<u32>(std::min<u64>(frames, 0xFFFFFFFFu));
}

void SNDPKTPLAY_played(SNDPKTPLAY* p, u32 frames)
{
    Critical critical;
    // The requests get the full count before the packets are retired, however many frames the ring
    // still holds.
    if (p->owner != nullptr)
        SNDSTRMI_framescallback(p->owner, frames);
    while (frames > 0 && p->used > 0)
    {
        SNDPACKET& packet = p->ring[p->head];
        // A report may end inside a packet: 700 frames against two packets of 500 finish the first
        // and leave the second with 200 played.
        const u32 take = std::min(frames, packet.samples - packet.played);
        packet.played += take;
        frames -= take;
        if (packet.played < packet.samples)
            break;
        // The chunk is noted and the slot emptied before the release, so the ring no longer points
        // into memory that goes back to the tap.
        STREAMCHUNKHDR* chunk = packet.chunk;
        packet = SNDPACKET{};
        p->head = (p->head + 1) % p->slots;
        --p->used;
        if (p->owner != nullptr)
            SNDSTRMI_releasecallback(p->owner, chunk);
    }
}

// Drops the queued packets without reporting frames, so the requests' played counts don't move. A
// second call finds no handle and an empty ring and changes nothing; SNDSTRM_destroy relies on
// that, having purged before.
void SNDPKTPLAY_stop(SNDPKTPLAY* p)
{
    if (p->voicehandle >= 0)
        (void)SNDstop(p->voicehandle);
    p->voicehandle = -1;
    p->playing = false;
    while (p->used > 0)
    {
        STREAMCHUNKHDR* chunk = p->ring[p->head].chunk;
        p->ring[p->head] = SNDPACKET{};
        p->head = (p->head + 1) % p->slots;
        --p->used;
        if (p->owner != nullptr)
            SNDSTRMI_releasecallback(p->owner, chunk);
    }
    p->head = 0;
}

void SNDPKTPLAY_destroy(SNDPKTPLAY* p)
{
    SNDPKTPLAY_stop(p);
    (void)SNDPLATFORM_packetplaydestroy();
    // Cleared only after the stop, which needs the owner to give the chunks back.
    p->owner = nullptr;
}

// The three parts SNDSTRM_createtap lays out. For 1 request and 2 packets: 40 + 564 + 224 = 828
// bytes, plus the platform's overhead.
s32 SNDSTRM_overheadtap(s32 requests, s32 packets)
{
    return kSndRequestRecordBytes * requests + 4 * kSndStreamChannels + kSndStreamChannelBytes +
           SNDPKTPLAY_overhead(packets);
}

s32 SNDSTRM_createtap(s32 tap, const SNDPLAYOPTS* options, s32 requests, s32 packets, void* memory, s32 size)
{
    Critical critical;
    // The ranges are tested before the size is computed from them, which keeps the products small.
    if (memory == nullptr || requests < 1 || requests > 256 || packets < 2 || packets > 4096 ||
        reinterpret_cast<std::uintptr_t>(memory) % 8 != 0 || size < SNDSTRM_overheadtap(requests, packets))
        return kSndErrGeneric;
    s32 index = -1;
    for (s32 i = 0; i < kSndStreamChannels && index < 0; ++i)
    {
        if (s_Channels[i] == nullptr)
            index = i;
    }
    if (index < 0)
        return kSndErrNoRoom;
    // Request records, then the packet player, then the channel: every record
    // starts 8-aligned.
    u8* base = static_cast<u8*>(memory);
    const s32 playerAt = kSndRequestRecordBytes * requests;
    const s32 channelAt = playerAt + SNDPKTPLAY_overhead(packets);
    SNDSTRMCHANNEL* c = new (base + channelAt) SNDSTRMCHANNEL{};
    c->index = index;
    c->tap = tap;
    c->pitchmult = 4096;
    c->datarequest = -1;
    if (options != nullptr)
        c->options = *options;
    else
        SNDplaysetdef(&c->options);
    SNDI_checkplayopts(&c->options);
    c->requests = new (base) SNDSTRMREQUEST[static_cast<std::size_t>(requests)]{};
    for (s32 i = 0; i < requests; ++i)
        c->requests[i].handle = -1;
    c->numrequests = requests;
    c->player = SNDPKTPLAY_create(base + playerAt, channelAt - playerAt, c);
    // Nothing has been entered in the table or the server yet, so failing up to here leaves no
    // trace outside the caller's block.
    if (c->player == nullptr)
        return kSndErrGeneric;
    // Tested before the new channel is entered, so a count of 0 means that this is the first.
    if (SNDSTRMI_numcreated() == 0)
        (void)iSNDserveraddclient(&ServeAll, nullptr);
    s_Channels[index] = c;
    return index;
}

s32 SNDSTRM_queuerequestid(s32 channel, s32 hold, s32 requestId)
{
    Critical critical;
    SNDSTRMCHANNEL* c = ChannelOf(channel);
    if (c == nullptr)
        return kSndErrUnknownHandle;
    for (s32 i = 0; i < c->numrequests; ++i)
    {
        SNDSTRMREQUEST& r = c->requests[i];
        if (r.used != 0)
            continue;
        // The first request on channel 2 gets handle 16 | 2 = 18, the next one 34.
        c->serial += 16;
        if (c->serial < 0)
            c->serial = 0;
        r = SNDSTRMREQUEST{};
        r.handle = c->serial | channel;
        r.requestid = requestId;
        r.hold = hold;
        r.state = SNDREQ_QUEUED;
        r.order = c->nextorder++;
        r.used = 1;
        return r.handle;
    }
    return kSndErrNoRoom;
}

s32 SNDSTRM_modifyhold(s32 request, s32 hold)
{
    Critical critical;
    SNDSTRMCHANNEL* c = nullptr;
    SNDSTRMREQUEST* r = RequestOf(request, &c);
    if (r == nullptr)
        return kSndErrUnknownHandle;
    // Read again at each service, so the change takes effect there. Setting 0 lets go a request
    // that was queued with -1.
    r->hold = hold;
    return 0;
}

s32 SNDSTRM_pitchmult(s32 channel, s32 mult)
{
    Critical critical;
    SNDSTRMCHANNEL* c = ChannelOf(channel);
    if (c == nullptr)
        return kSndErrUnknownHandle;
    // 4096 is 1.0, so the range is 0 to 4 times. The value is kept even without voices and applied
    // when they next start.
    c->pitchmult = std::clamp(mult, 0, 16384);
    if (c->player->voicehandle >= 0)
        (void)SNDpitchmult(c->player->voicehandle, c->pitchmult);
    return 0;
}

s32 SNDSTRM_status(s32 channel, SNDSTREAMSTATUS* status)
{
    Critical critical;
    SNDSTRMCHANNEL* c = ChannelOf(channel);
    if (c == nullptr || status == nullptr)
        return kSndErrUnknownHandle;
    status->outstandingrequests = 0;
    for (s32 i = 0; i < c->numrequests; ++i)
        status->outstandingrequests += c->requests[i].used != 0 ? 1 : 0;
    const SNDSTRMREQUEST* head = Head(c);
    status->currentrequest = head != nullptr ? head->handle : -1;
    // No format is known before the first header, which answers -1.
    status->timebuffered =
        c->playing.rate > 0 ? Ms(SNDPKTPLAY_framesoutstanding(c->player), c->playing.rate) : -1;
    // With the packets used up, what still waits in the tap is reported instead, timed at the head
    // request's data rate.
    if (status->timebuffered == 0 && head != nullptr && head->datarate > 0)
        status->timebuffered = BufferedMs(c, head->datarate);
    return 0;
}

s32 SNDSTRM_requeststatus(s32 request, SNDREQUESTSTATUS* status)
{
    Critical critical;
    if (status == nullptr)
        return kSndErrGeneric;
    SNDSTRMCHANNEL* c = nullptr;
    const SNDSTRMREQUEST* r = RequestOf(request, &c);
    if (r == nullptr)
    {
        *status = SNDREQUESTSTATUS{SNDREQ_DONE, 0, 0, 0};
        return 0;
    }
    // The request being heard is timed by the rate the voices run at, any other by its own header.
    // A request without a header has rate 0, and its times come out as 0.
    const s32 rate = r == Head(c) && c->state == SNDSTRM_PLAYING ? c->playing.rate : r->rate;
    status->state = r->state;
    status->currenttime = Ms(r->played, rate);
    // The counts are unsigned, so the comparison keeps the difference from wrapping round.
    status->timetoend = Ms(r->total > r->played ? r->total - r->played : 0, rate);
    status->timebuffered = Ms(r->submitted > r->played ? r->submitted - r->played : 0, rate);
    return 0;
}

// Back to the state after creation: the next header chooses the format again. Chunks not yet taken
// stay in the tap, and the serial runs on, so handles given before the purge aren't handed out
// again right away.
s32 SNDSTRM_purge(s32 channel)
{
    Critical critical;
    SNDSTRMCHANNEL* c = ChannelOf(channel);
    if (c == nullptr)
        return kSndErrUnknownHandle;
    SNDPKTPLAY_stop(c->player);
    for (s32 i = 0; i < c->numrequests; ++i)
    {
        c->requests[i] = SNDSTRMREQUEST{};
        c->requests[i].handle = -1;
    }
    c->datarequest = -1;
    c->playing = SNDSAMPLEFORMAT{};
    c->pending = SNDSAMPLEFORMAT{};
    c->state = SNDSTRM_CREATED;
    return 0;
}

s32 SNDSTRM_destroy(s32 channel)
{
    Critical critical;
    SNDSTRMCHANNEL* c = ChannelOf(channel);
    if (c == nullptr)
        return kSndErrUnknownHandle;
    (void)SNDSTRM_purge(channel);
    // Comes after the purge, which finds the channel through this table, and before the count
    // below, which must no longer include it. The pointer c stays usable because the memory is the
    // caller's.
    s_Channels[channel] = nullptr;
    (void)Snd::StreamRemoveFaders(channel);
    if (SNDSTRMI_numcreated() == 0)
        iSNDserverremoveclient(&ServeAll, nullptr);
    SNDPKTPLAY_destroy(c->player);
    return 0;
}

// First finishes a pending format change, then checks the head's hold, then takes chunks. Called
// directly it does the same as through the server.
void SNDSTRMI_service(s32 channel)
{
    Critical critical;
    SNDSTRMCHANNEL* c = ChannelOf(channel);
    if (c == nullptr)
        return;
    if (c->state == SNDSTRM_FORMATCHANGE)
    {
        // Old packets must be played out before their voices are stopped, or their remaining audio
        // would be lost.
        if (SNDPKTPLAY_framesoutstanding(c->player) != 0)
            return;
        c->playing = c->pending;
        // The stop comes before the start, which overwrites voicehandle and would leave the old
        // voices without an owner.
        SNDPKTPLAY_stop(c->player);
        (void)SNDPKTPLAY_start(c->player, c->playing, kStreamPriority);
        if (c->player->voicehandle >= 0)
            (void)SNDpitchmult(c->player->voicehandle, c->pitchmult);
        c->state = SNDSTRM_PLAYING;
        if (SNDSTRMREQUEST* head = Head(c); head != nullptr && head->state == SNDREQ_WAITING)
            head->state = SNDREQ_PLAYING;
    }
    SNDSTRMREQUEST* head = Head(c);
    // Only the head's hold counts, and it stops reading from the tap for the whole channel.
    // Packets already in the ring can still play.
    if (head == nullptr || IsHeld(c, head))
        return;
    // While playing, no more chunks are taken than there are free slots. A full ring gives 0, and
    // the data waits in the tap.
    const s32 limit =
        c->state == SNDSTRM_PLAYING ? SNDPKTPLAY_submitspace(c->player) : kSndStreamChunksPerService;
    bool stop = false;
    for (s32 i = 0; i < limit && !stop; ++i)
    {
        STREAMCHUNKHDR* chunk = STREAM_get(c->tap);
        if (chunk == nullptr)
            break;
        const u8* bytes = reinterpret_cast<const u8*>(chunk);
        const u32 type = Bytes::LoadBE32(bytes);
        // The tag is big-endian but the size is little-endian in the low 24 bits: a size word of
        // 0x01000040 gives 64.
        const u32 size = Bytes::LoadLE32(bytes + 4) & 0x00FFFFFFu;
        if (size >= 8 && type == kTagSCHl)
            ParseHeader(c, chunk, size, &stop);
        else if (size >= 8 && type == kTagSCDl && ParseData(c, chunk, size))
            continue;
        (void)STREAM_release(c->tap, chunk);
    }
}

// Frames left over from a finished request go to the next: 150 frames with 100 left in the head
// remove it and count 50 for its successor. With no request left, the rest is dropped.
void SNDSTRMI_framescallback(SNDSTRMCHANNEL* c, u32 frames)
{
    for (s32 n = 0; frames > 0 && n < kSndMaxRemovedPerReport; ++n)
    {
        SNDSTRMREQUEST* r = Head(c);
        if (r == nullptr)
            return;
        const u32 left = r->total > r->played ? r->total - r->played : 0;
        const u32 take = std::min(frames, left);
        r->played += take;
        frames -= take;
        if (r->played < r->total)
            return;
        RemoveRequest(c, r);
    }
}

void SNDSTRMI_releasecallback(SNDSTRMCHANNEL* c, STREAMCHUNKHDR* chunk)
{
    if (chunk != nullptr)
        (void)STREAM_release(c->tap, chunk);
}

// SNDSTRM_createtap and SNDSTRM_destroy use a count of 0 to add and remove the server client.
s32 SNDSTRMI_numcreated()
{
    return static_cast<s32>(std::count_if(std::begin(s_Channels), std::end(s_Channels),
                                          [](const SNDSTRMCHANNEL* c) { return c != nullptr; }));
}

s32 SNDSTRMI_state(s32 channel)
{
    Critical critical;
    const SNDSTRMCHANNEL* c = ChannelOf(channel);
    return c != nullptr ? c->state : kSndErrUnknownHandle;
}

// The player lies in the channel's memory block, so the pointer is good only as long as that block
// is.
SNDPKTPLAY* SNDSTRMI_packetplayer(s32 channel)
{
    Critical critical;
    SNDSTRMCHANNEL* c = ChannelOf(channel);
    return c != nullptr ? c->player : nullptr;
}
