/*
 * Plays short encoded samples through the remotes' speakers. AddSample puts a sample in the shared
 * table and encodes it over its own PCM; TriggerSFX points a channel at its slot, and each Update
 * sends the packets that have come due until End clears the pointer. Channels point at the slot,
 * not at the data, so MoveSample and RemoveSample also reach a sample already playing. The asset
 * handler feeds the same table, turning load, relocation and unload into add, move and remove.
 */
#include "input/RemoteSpeaker.h"

#include <cstring>

#include "foundation/services/CommandLine.h"
#include "platform/wpad/WPAD.h"
#include "streaming/PloskFileIdentifier.h"

RemoteSpeaker gRemoteSpeaker;
RemoteAssetHandler gRemoteAssetHandler;
RemoteSpeaker::RemoteChannelData RemoteSpeaker::m_ChannelInfo[kChannels];
RemoteSpeaker::SampleInfo RemoteSpeaker::m_Samples[SFXType_MAX][kSlots];

namespace
{
void _SpeakerOffCallback(s32 channel, s32 result)
{
    RemoteSpeaker::SpeakerOffCallback(channel, result);
}

// The whole packets in size bytes of samples.
s32 PacketCount(s32 size)
{
    // A negative size counts as empty, and the division drops a partial packet: 200 bytes give 2
    // packets and leave out the last 40 bytes.
    return static_cast<s32>((size > 0 ? static_cast<u32>(size) : 0) / RemoteSpeaker::kPacketPcmBytes);
}
} // namespace

RemoteSpeaker::SampleInfo* RemoteSpeaker::Row(SFXType type)
{
    return type >= 0 && type < SFXType_MAX ? m_Samples[type] : nullptr;
}

RemoteSpeaker::SampleInfo* RemoteSpeaker::Find(SFXType type, u32 name)
{
    SampleInfo* row = Row(type);
    for (u32 i = 0; row != nullptr && i < kSlots; ++i)
        if (row[i].hName == name)
            return &row[i];
    return nullptr;
}

bool RemoteSpeaker::Init()
{
    const KESTRA::Framework::CommandLine* line = KESTRA::Framework::CommandLine::GetSingletonPtr();
    m_bDisable = line != nullptr && line->FindOption("noconsolespeaker", nullptr);
    if (m_bDisable)
        return false;
    for (u32 c = 0; c < kChannels; ++c)
        Reset(static_cast<s32>(c));
    for (SampleInfo& slot : m_Samples[SFXType_default])
        slot.etype = NULL_SFX;
    m_bAlarmSet = false;
    m_bInit = true;
    return true;
}

void RemoteSpeaker::Reset(s32 channel)
{
    if (!ValidChannel(channel))
        return;
    RemoteChannelData& data = m_ChannelInfo[channel];
    data.iCurrentPacket = 0;
    data.uStartTime = 0;
    data.bOn = false;
    data.bMuted = true;
    data.fGestureMagnitude = 0.0f;
}

bool RemoteSpeaker::AddSample(SFXType type, u32 name, void* data, s32 size)
{
    // The first sample added sets the speaker up. When the speaker is disabled Init leaves m_bInit
    // false, so row is null and the add is refused.
    if (!m_bInit)
        (void)Init();
    SampleInfo* row = m_bInit ? Row(type) : nullptr;
    if (row == nullptr)
        return false;
    SampleInfo* slot = nullptr;
    for (u32 i = 0; i < kSlots && slot == nullptr; ++i)
    {
        if (row[i].etype == NULL_SFX)
            slot = &row[i];
    }
    if (slot == nullptr)
        return false;
    slot->etype = type;
    slot->pData = static_cast<s16*>(data);
    slot->iSize = size;
    slot->iPacketCount = PacketCount(size);
    slot->hName = name;
    // Without data the slot is still taken under its name, but TriggerSFX does not start it.
    if (data == nullptr)
        return true;
    u8* buffer = static_cast<u8*>(data);
    // One encoder state runs through the whole sample: packet 0 starts it and each later packet
    // continues from it, so the packets must be encoded in order.
    WENCInfo info{};
    for (s32 i = 0; i < slot->iPacketCount; ++i)
    {
        // Each packet's samples are read before its encoding is written, at
        // half its offset, so the buffer encodes in place.
        s16 pcm[kPacketSamples];
        for (u32 k = 0; k < kPacketSamples; ++k)
        {
            const u8* at = buffer + kPacketPcmBytes * static_cast<u32>(i) + 2 * k;
            u16 bits = 0;
            std::memcpy(&bits, at, sizeof(bits));
            pcm[k] = static_cast<s16>(bits);
        }
        (void)WENCGetEncodeData(&info, i == 0 ? WENC_FLAG_FIRST : WENC_FLAG_CONT, pcm,
                                static_cast<s32>(kPacketSamples), buffer + WPAD_SPEAKER_PACKET_BYTES * 2 * i);
    }
    return true;
}

// Clearing the slot also sets its packet count to 0, so a channel still playing it sends nothing
// more and ends at its next Update, as long as the slot is still empty then.
bool RemoteSpeaker::RemoveSample(SFXType type, u32 name)
{
    SampleInfo* slot = Find(type, name);
    if (slot == nullptr)
        return false;
    *slot = SampleInfo{};
    return true;
}

bool RemoteSpeaker::MoveSample(SFXType type, u32 name, void* data, s32 size)
{
    SampleInfo* slot = Find(type, name);
    if (slot == nullptr)
        return false;
    // A playing channel goes on from its current packet at the new address. Nothing is encoded
    // here, since a second pass would read ADPCM as PCM.
    slot->pData = static_cast<s16*>(data);
    slot->iSize = size;
    slot->iPacketCount = PacketCount(size);
    return true;
}

void RemoteSpeaker::TriggerSFX(s32 channel, SFXType type, s32 index)
{
    if (!ValidChannel(channel))
        return;
    RemoteChannelData& data = m_ChannelInfo[channel];
    if (data.pSample != nullptr)
        return;
    SampleInfo* row = Row(type);
    SampleInfo* slot =
        row != nullptr && index >= 0 && static_cast<u32>(index) < kSlots ? &row[index] : nullptr;
    data.pSample = slot != nullptr && slot->etype != NULL_SFX ? slot : nullptr;
    data.iCurrentPacket = 0;
    data.uStartTime = 0;
    // Update takes the start time from its own clock, so a wait between trigger and first update
    // makes no packets due.
    data.bTimed = false;
    data.encInfo = WENCInfo{};
    // A slot without data has nothing to send.
    if (data.pSample != nullptr && (data.pSample->pData == nullptr || data.pSample->iPacketCount <= 0))
        data.pSample = nullptr;
}

bool RemoteSpeaker::IsSending(s32 channel) const
{
    return ValidChannel(channel) && m_ChannelInfo[channel].pSample != nullptr;
}

void RemoteSpeaker::End(RemoteChannelData& data)
{
    data.pSample = nullptr;
    data.iCurrentPacket = 0;
}

void RemoteSpeaker::Update(u32 nowMs)
{
    for (u32 c = 0; c < kChannels; ++c)
    {
        RemoteChannelData& data = m_ChannelInfo[c];
        const SampleInfo* sample = data.pSample;
        if (sample == nullptr)
            continue;
        const s32 chan = static_cast<s32>(c);
        if (!data.bOn || data.bMuted)
        {
            // Switched on and un-muted first; the remote answers a sample later.
            if (WPADControlSpeaker(chan, WPAD_SPEAKER_ON, nullptr) == WPAD_ERR_NO_CONTROLLER)
            {
                // Ending frees the channel; with pSample left set, TriggerSFX would drop later
                // sounds.
                End(data);
                continue;
            }
            (void)WPADControlSpeaker(chan, WPAD_SPEAKER_UNMUTE, nullptr);
            // Set without waiting for the remote, so later updates do not issue the two commands
            // again.
            data.bOn = true;
            data.bMuted = false;
        }
        if (!data.bTimed)
        {
            data.uStartTime = nowMs;
            data.bTimed = true;
        }
        const u32 elapsed = nowMs - data.uStartTime;
        // The + 1 makes the first packet due at once: at 0 ms 1 packet is due, at 20 ms 20 * 150 /
        // 1000 + 1 = 4. The 64-bit product keeps long times from overflowing.
        const u64 due = static_cast<u64>(elapsed) * kPacketsPerSecond / 1000 + 1;
        const u8* encoded = reinterpret_cast<const u8*>(sample->pData);
        while (data.iCurrentPacket < sample->iPacketCount && static_cast<u64>(data.iCurrentPacket) < due)
        {
            const s32 sent = WPADSendSpeakerPacket(
                chan, encoded + WPAD_SPEAKER_PACKET_BYTES * 2 * static_cast<u32>(data.iCurrentPacket),
                WPAD_SPEAKER_PACKET_BYTES);
            if (sent == WPAD_ERR_NO_CONTROLLER)
            {
                End(data);
                break;
            }
            // Other failures keep the packet index, so the same packet is tried again at the next
            // update while the due count goes on growing.
            if (sent != WPAD_ERR_NONE)
                break;
            ++data.iCurrentPacket;
        }
        if (data.pSample != nullptr && data.iCurrentPacket >= sample->iPacketCount)
            End(data);
    }
}

// The channel's flags stay as they are until the library answers through the callback.
void RemoteSpeaker::SwitchOffSpeaker(s32 channel)
{
    (void)WPADControlSpeaker(channel, WPAD_SPEAKER_OFF, &_SpeakerOffCallback);
}

void RemoteSpeaker::SpeakerOffCallback(s32 channel, s32 result)
{
    if (!ValidChannel(channel))
        return;
    RemoteChannelData& data = m_ChannelInfo[channel];
    if (result == WPAD_ERR_NONE)
    {
        data.bOn = false;
        data.bMuted = true;
        (void)WPADControlSpeaker(channel, WPAD_SPEAKER_MUTE, nullptr);
    }
    else if (result == WPAD_ERR_NO_CONTROLLER)
    {
        // Clearing bOn alone makes the next sending switch the speaker on again, since Update
        // tests either flag.
        data.bOn = false;
    }
}

namespace
{

u32 SampleName(const cPloskFileIdentifier* file)
{
    return file != nullptr ? file->mNameHash : 0u;
}

// A sample's size in the table's terms: larger assets keep their first 2 GB.
s32 SampleSize(u32 size)
{
    return size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<s32>(size);
}

} // namespace

bool RemoteAssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    return gRemoteSpeaker.AddSample(RemoteSpeaker::SFXType_default, SampleName(file), data, SampleSize(size));
}

bool RemoteAssetHandler::DeInit(void*, u32, const cPloskFileIdentifier* file)
{
    (void)gRemoteSpeaker.RemoveSample(RemoteSpeaker::SFXType_default, SampleName(file));
    // Unloading succeeds even when the table does not hold the sample.
    return true;
}

bool RemoteAssetHandler::Relocate(void* data, u32 size, const cPloskFileIdentifier* file)
{
    // The asset manager relocates every asset before its first Init too: a
    // sample not in the table yet is no failure.
    (void)gRemoteSpeaker.MoveSample(RemoteSpeaker::SFXType_default, SampleName(file), data, SampleSize(size));
    return true;
}
