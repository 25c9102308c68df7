// The remote speaker: the sample table, triggers, the play-out and switching
// the speaker off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "input/RemoteSpeaker.h"
#include "platform/wpad/WPAD.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/platform/wpad/WPADTwin.h"

namespace
{

constexpr u32 kPacket = RemoteSpeaker::kPacketPcmBytes;

class Speaker : public WPADTest::Twin
{
protected:
    void SetUp() override
    {
        WPADTest::Twin::SetUp();
        ASSERT_TRUE(speaker.Init());
        for (u32 i = 0; i < RemoteSpeaker::kSlots; ++i)
            (void)speaker.RemoveSample(RemoteSpeaker::SFXType_default, RemoteSpeaker::Slot(i).hName);
        for (s32 c = 0; c < 4; ++c)
            speaker.Update(0); // ends anything a test left sending without a remote
    }
    // A sample of packets whole packets and extra samples, a 150 Hz tone at
    // the speaker's 6000 samples a second.
    std::vector<s16>& Sample(u32 packets, u32 extraSamples = 0)
    {
        buffers.emplace_back(packets * RemoteSpeaker::kPacketSamples + extraSamples);
        for (size_t i = 0; i < buffers.back().size(); ++i)
            buffers.back()[i] =
                static_cast<s16>(8000.0 * std::sin(static_cast<double>(i) * 2.0 * M_PI / 40.0));
        return buffers.back();
    }
    static s32 Bytes(const std::vector<s16>& pcm) { return static_cast<s32>(pcm.size() * sizeof(s16)); }

    RemoteSpeaker& speaker = gRemoteSpeaker;
    std::vector<std::vector<s16>> buffers;
};

TEST_F(Speaker, ARowTakesFourSamplesAndFindsThemByName)
{
    for (u32 name = 1; name <= 5; ++name)
    {
        std::vector<s16>& pcm = Sample(2, 10);
        speaker.AddSample(RemoteSpeaker::SFXType_default, name == 3 ? 1 : name, pcm.data(), Bytes(pcm));
    }
    // The fifth found no room.
    EXPECT_EQ(RemoteSpeaker::Slot(3).hName, 4u);
    EXPECT_EQ(RemoteSpeaker::Slot(0).iPacketCount, 2);
    EXPECT_EQ(RemoteSpeaker::Slot(0).iSize, 180);
    // Two of name 1: both operations act on the first.
    std::vector<s16>& moved = Sample(3);
    EXPECT_TRUE(speaker.MoveSample(RemoteSpeaker::SFXType_default, 1, moved.data(), Bytes(moved)));
    EXPECT_EQ(RemoteSpeaker::Slot(0).iPacketCount, 3);
    EXPECT_EQ(RemoteSpeaker::Slot(2).iPacketCount, 2);
    EXPECT_TRUE(speaker.RemoveSample(RemoteSpeaker::SFXType_default, 1));
    EXPECT_EQ(RemoteSpeaker::Slot(0).etype, RemoteSpeaker::NULL_SFX);
    EXPECT_EQ(RemoteSpeaker::Slot(2).hName, 1u);
    EXPECT_FALSE(speaker.RemoveSample(RemoteSpeaker::SFXType_default, 99));
    EXPECT_FALSE(speaker.MoveSample(RemoteSpeaker::SFXType_default, 99, nullptr, 0));
    EXPECT_EQ(RemoteSpeaker::Slot(1).hName, 2u);
    // No row for other types.
    speaker.AddSample(RemoteSpeaker::SFXType_MAX, 7, nullptr, 0);
    EXPECT_FALSE(speaker.RemoveSample(RemoteSpeaker::SFXType_MAX, 7));
}

TEST_F(Speaker, SamplesAreEncodedInPlaceAndTheirTailIsLeftAlone)
{
    std::vector<s16>& pcm = Sample(2, 3);
    const std::vector<s16> original = pcm;
    speaker.AddSample(RemoteSpeaker::SFXType_default, 1, pcm.data(), Bytes(pcm));
    // The tail past the whole packets is neither encoded nor touched.
    for (size_t i = 80; i < pcm.size(); ++i)
        EXPECT_EQ(pcm[i], original[i]) << i;
    // Packet i's 20 bytes sit at byte 40 i; decoded, the first follows the
    // tone once its step has grown.
    std::vector<s16> decoded(40);
    WENCDecodeForHost(reinterpret_cast<const u8*>(pcm.data()), 20, decoded.data());
    s32 worst = 0;
    for (size_t i = 10; i < 40; ++i)
    {
        const s32 error = decoded[i] - original[i];
        worst = std::max(worst, error < 0 ? -error : error);
    }
    EXPECT_LT(worst, 1500);
}

TEST_F(Speaker, TriggersStartOneSampleAtATime)
{
    std::vector<s16>& a = Sample(3);
    speaker.AddSample(RemoteSpeaker::SFXType_default, 1, a.data(), Bytes(a));
    speaker.AddSample(RemoteSpeaker::SFXType_default, 2, nullptr, 400);
    // Empty slots, slots without data and slots outside the row leave the
    // channel idle.
    for (const s32 index : {3, 1, 4, -1})
    {
        speaker.TriggerSFX(2, RemoteSpeaker::SFXType_default, index);
        EXPECT_FALSE(speaker.IsSending(2)) << index;
        EXPECT_EQ(RemoteSpeaker::Channel(2).iCurrentPacket, 0);
    }
    speaker.TriggerSFX(9, RemoteSpeaker::SFXType_default, 0);
    EXPECT_FALSE(speaker.IsSending(9));

    WPADInit();
    WPADHostConnect(2);
    WPADTest::Samples(2);
    speaker.TriggerSFX(2, RemoteSpeaker::SFXType_default, 0);
    ASSERT_TRUE(speaker.IsSending(2));
    speaker.Update(1000);
    // The speaker answers a sample later; until then nothing is sent.
    EXPECT_EQ(RemoteSpeaker::Channel(2).iCurrentPacket, 0);
    WPADTest::Samples(2);
    speaker.Update(1000);
    EXPECT_EQ(RemoteSpeaker::Channel(2).iCurrentPacket, 1);
    // A trigger while sending changes nothing.
    speaker.TriggerSFX(2, RemoteSpeaker::SFXType_default, 1);
    EXPECT_EQ(RemoteSpeaker::Channel(2).pSample, &RemoteSpeaker::Slot(0));
    EXPECT_EQ(RemoteSpeaker::Channel(2).iCurrentPacket, 1);
    // 150 packets a second: the next one is due at 1007 ms.
    speaker.Update(1006);
    EXPECT_EQ(RemoteSpeaker::Channel(2).iCurrentPacket, 1);
    speaker.Update(1007);
    EXPECT_EQ(RemoteSpeaker::Channel(2).iCurrentPacket, 2);
    speaker.Update(1014);
    EXPECT_FALSE(speaker.IsSending(2));
    EXPECT_EQ(WPADGetSpeakerBytesSent(2), 3u * WPAD_SPEAKER_PACKET_BYTES);
}

TEST_F(Speaker, ASampleEndsWhenItsRemoteGoes)
{
    std::vector<s16>& a = Sample(50);
    speaker.AddSample(RemoteSpeaker::SFXType_default, 1, a.data(), Bytes(a));
    WPADInit();
    speaker.TriggerSFX(1, RemoteSpeaker::SFXType_default, 0);
    speaker.Update(0);
    EXPECT_FALSE(speaker.IsSending(1));
}

TEST_F(Speaker, SwitchingOffMutesAConnectedRemoteOnly)
{
    WPADInit();
    WPADHostConnect(0);
    WPADTest::Samples(2);
    struct Case
    {
        s32 result;
        bool on, muted;
    };
    // Done: off and muted; no remote: off, muted as it was; others: nothing.
    const Case cases[] = {{0, false, true}, {-1, false, false}, {-2, true, false}};
    for (const Case& c : cases)
    {
        speaker.Reset(0);
        auto& channel = const_cast<RemoteSpeaker::RemoteChannelData&>(RemoteSpeaker::Channel(0));
        channel.bOn = true;
        channel.bMuted = false;
        RemoteSpeaker::SpeakerOffCallback(0, c.result);
        EXPECT_EQ(channel.bOn, c.on) << c.result;
        EXPECT_EQ(channel.bMuted, c.muted) << c.result;
    }
    // Through the remote library, a remote that is gone answers "no remote".
    RemoteSpeaker::SwitchOffSpeaker(3);
    auto& channel = const_cast<RemoteSpeaker::RemoteChannelData&>(RemoteSpeaker::Channel(3));
    channel.bOn = true;
    channel.bMuted = false;
    WPADTest::Samples(2);
    EXPECT_FALSE(channel.bOn);
    EXPECT_FALSE(channel.bMuted);
}

// The sample loader through the asset manager: a loaded asset becomes a
// sample under its name hash, a move follows it and unloading drops it.
TEST_F(Speaker, TheSampleLoaderTakesAssetsThroughTheAssetManager)
{
    gPloskAssetList.Init();
    gPloskAssetManager.AssetHandlerAdd(&gRemoteAssetHandler, "speakertest");
    // The buffers stay where they are while later samples are made.
    std::vector<s16>& pcm = Sample(2);
    s16* const loaded = pcm.data();
    cPloskFileIdentifier id;
    id.SetFileName("sounds/chime.speakertest", "speakertest");
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(loaded, static_cast<u32>(Bytes(pcm)), &id));
    EXPECT_EQ(RemoteSpeaker::Slot(0).hName, id.mNameHash);
    EXPECT_EQ(RemoteSpeaker::Slot(0).iPacketCount, 2);
    EXPECT_EQ(RemoteSpeaker::Slot(0).pData, loaded);

    std::vector<s16>& moved = Sample(3);
    EXPECT_TRUE(gRemoteAssetHandler.Relocate(moved.data(), static_cast<u32>(Bytes(moved)), &id));
    EXPECT_EQ(RemoteSpeaker::Slot(0).pData, moved.data());
    EXPECT_EQ(RemoteSpeaker::Slot(0).iPacketCount, 3);

    gPloskAssetManager.AssetUnLoad(loaded, 0, &id);
    EXPECT_EQ(RemoteSpeaker::Slot(0).etype, RemoteSpeaker::NULL_SFX);
    gPloskAssetManager.AssetHandlerRemove(&gRemoteAssetHandler);
}

// An asset the full table cannot take fails its load: its bytes stay as they
// came, and its unload takes no other sample out.
TEST_F(Speaker, AnAssetTheTableHasNoRoomForFailsItsLoad)
{
    gPloskAssetList.Init();
    gPloskAssetManager.AssetHandlerAdd(&gRemoteAssetHandler, "speakertest");
    for (u32 name = 1; name <= RemoteSpeaker::kSlots; ++name)
    {
        std::vector<s16>& pcm = Sample(1);
        ASSERT_TRUE(speaker.AddSample(RemoteSpeaker::SFXType_default, name, pcm.data(), Bytes(pcm)));
    }
    std::vector<s16>& pcm = Sample(2);
    const std::vector<s16> before = pcm;
    cPloskFileIdentifier id;
    id.SetFileName("sounds/late.speakertest", "speakertest");
    EXPECT_FALSE(gPloskAssetManager.AssetLoad(pcm.data(), static_cast<u32>(Bytes(pcm)), &id));
    EXPECT_EQ(pcm, before) << "not encoded";
    gPloskAssetManager.AssetUnLoad(pcm.data(), 0, &id);
    for (u32 slot = 0; slot < RemoteSpeaker::kSlots; ++slot)
        EXPECT_EQ(RemoteSpeaker::Slot(slot).hName, slot + 1) << slot;
    gPloskAssetManager.AssetHandlerRemove(&gRemoteAssetHandler);
}

} // namespace
