// The remotes' loudspeakers: a small table of short sound samples and, per
// controller channel, the sample it is sending.
//
// Samples arrive as 16-bit PCM and are encoded in place to the speaker's 4-bit
// ADPCM when added (packet i of 40 samples, 80 bytes of PCM, becomes the 20
// bytes at 40 i). Only whole packets are sent; a sample's trailing bytes are
// neither read nor sent. A channel plays one sample at a time: a trigger while
// it sends is dropped. Update sends the packets due (150 a second) once the
// speaker is on and un-muted, and ends the sample after its last packet or when
// the remote goes. With "noconsolespeaker" on the command line no sample is
// added. Main thread only, but SpeakerOffCallback (the remote library's
// callback), which writes only its channel's on and muted flags.
#pragma once

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"
#include "platform/wenc/WENC.h"
#include "streaming/PloskAssetHandler.h"

class RemoteSpeaker final : public BasicSingleton<RemoteSpeaker>
{
public:
    enum SFXType : s32
    {
        SFXType_default = 0,
        SFXType_MAX = 1,
        NULL_SFX = 2,
    };
    static constexpr u32 kChannels = 4;
    static constexpr u32 kSlots = 4;
    static constexpr u32 kPacketPcmBytes = 80;
    static constexpr u32 kPacketSamples = 40;
    static constexpr u32 kPacketsPerSecond = 150;

    struct SampleInfo
    {
        SFXType etype = NULL_SFX;
        s16* pData = nullptr;
        s32 iSize = 0;
        s32 iPacketCount = 0;
        u32 hName = 0;
    };

    struct RemoteChannelData
    {
        WENCInfo encInfo = {};
        SampleInfo* pSample = nullptr;
        s32 iCurrentPacket = 0;
        u32 uStartTime = 0;
        bool bOn = false;
        bool bMuted = true;
        f32 fGestureMagnitude = 0.0f;
        bool bTimed = false; // uStartTime holds the sending's first update
    };

    RemoteSpeaker() : BasicSingleton<RemoteSpeaker>(this) {}

    // False (and nothing set up) when the speaker is disabled on the command
    // line.
    bool Init();
    void Reset(s32 channel);
    // The first empty slot of the type's row takes the sample; none left, a
    // type without a row or a disabled speaker adds nothing (false). size is
    // in bytes.
    bool AddSample(SFXType type, u32 name, void* data, s32 size);
    bool RemoveSample(SFXType type, u32 name);
    // The sample moved in memory, encoded already.
    bool MoveSample(SFXType type, u32 name, void* data, s32 size);
    // Starts the slot's sample on the channel unless it sends one; a slot
    // outside the row or empty leaves it idle. Its packets are timed from the
    // next update.
    void TriggerSFX(s32 channel, SFXType type, s32 index);
    [[nodiscard]] bool IsSending(s32 channel) const;
    // Sends the packets due by nowMs.
    void Update(u32 nowMs);

    static void SwitchOffSpeaker(s32 channel);
    static void SpeakerOffCallback(s32 channel, s32 result);

    [[nodiscard]] bool IsInitialised() const { return m_bInit; }
    [[nodiscard]] static const RemoteChannelData& Channel(s32 channel)
    {
        return m_ChannelInfo[Index(channel)];
    }
    [[nodiscard]] static const SampleInfo& Slot(u32 slot)
    {
        return m_Samples[SFXType_default][slot < kSlots ? slot : 0];
    }

private:
    static u32 Index(s32 channel)
    {
        return channel >= 0 && static_cast<u32>(channel) < kChannels ? channel : 0;
    }
    static bool ValidChannel(s32 channel) { return channel >= 0 && static_cast<u32>(channel) < kChannels; }
    static SampleInfo* Row(SFXType type);
    // The slot of type holding the sample called name, or null.
    static SampleInfo* Find(SFXType type, u32 name);
    void End(RemoteChannelData& data);

    bool m_bAlarmSet = false;
    bool m_bInit = false;
    bool m_bDisable = false;

    static RemoteChannelData m_ChannelInfo[kChannels];
    static SampleInfo m_Samples[SFXType_MAX][kSlots];
};

extern RemoteSpeaker gRemoteSpeaker;

// The loader of speaker samples: each asset it is given becomes a sample of
// the default row under the asset's name hash (encoded in place; an asset the
// table has no room for, or any while the speaker is disabled, fails its
// load), moves with it (a relocation before the first Init finds nothing to
// move and is no failure) and goes when it is unloaded. No extension is bound to it, so only a
// caller that hands it assets fills the table through it.
class RemoteAssetHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Relocate(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

extern RemoteAssetHandler gRemoteAssetHandler;
