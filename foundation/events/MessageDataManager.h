// Pooled message payloads: 128 reference-counted blocks of 64 bytes.
//
// A sender takes a block with CreateMsg, sends it as the data word of a message
// registered and linked with the format "SMDH", and releases it after the send
// returns; a handler that wants to keep the payload past the send raises its
// reference count and releases it later. CreateMsg answers null when every
// block is held. Created once during service creation; main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "platform/os/OSTypes.h"

enum MessageDataType : s32
{
    MESSAGEDATATYPE_INVALID = 0,
    MESSAGEDATATYPE_IGNORE = 1,
    MESSAGEDATATYPE_NULL = 2,
    MESSAGEDATATYPE_FLOAT = 3,
    MESSAGEDATATYPE_FLOAT_ARRAY = 4,
    MESSAGEDATATYPE_INT = 5,
    MESSAGEDATATYPE_INT_ARRAY = 6,
    MESSAGEDATATYPE_TRIGGER_BOX = 7,
    MESSAGEDATATYPE_TEST = 8,
    MESSAGEDATATYPE_OSD_EVENT = 9,
    MESSAGEDATATYPE_BABBLE = 10,
    MESSAGEDATATYPE_IMPACT = 11,
    MESSAGEDATATYPE_CAMERA_FOCUS = 12,
    MESSAGEDATATYPE_COLLISION_INFO = 13,
    MESSAGEDATATYPE_GENERATOR = 14,
    MESSAGEDATATYPE_GENERIC_VOID = 100,
    MESSAGEDATATYPE_AGENT_MESSAGE_DATA = 102,
    MESSAGEDATATYPE_AUDIO_ANIM_EVENT = 103,
    MESSAGEDATATYPE_JINX_CAST_PARAMETERS = 104,
    MESSAGEDATATYPE_COMPONENT_LIST = 105,
    MESSAGEDATATYPE_GUI_ACCESS = 106,
    MESSAGEDATATYPE_LOCKABLE_POINT_SEARCH = 107,
    MESSAGEDATATYPE_DBR_MINI_GAME_INFO = 108,
    MESSAGEDATATYPE_NTA_MINI_GAME_INFO = 109,
    MESSAGEDATATYPECOUNT = 110,
};

// The header of every pooled payload; the payload follows 16-byte aligned.
struct StandardMessageDataHeader
{
    MessageDataType m_Type;
    s32 m_RefCount; // 0: free
    u32 m_PadSpaceFor16byteAlign1;
    u32 m_PadSpaceFor16byteAlign2;
};

struct alignas(16) MessageBigPad : StandardMessageDataHeader
{
    u8 mPad[64];
};

// The data format of messages that carry a pooled payload.
inline constexpr const char* kFormatMessageData = "SMDH";

class MessageDataManager : public BasicSingleton<MessageDataManager>
{
public:
    static constexpr int kMessageCount = 128;

    MessageDataManager();
    ~MessageDataManager() = default;

    // The next search starts at the first block.
    void Initialise();

    // A free block with count 1 and the given type, or null when all are held.
    [[nodiscard]] StandardMessageDataHeader* CreateMsg(MessageDataType type);
    // Lowers the count (a free block or null is left alone); a block whose count
    // reaches 0 becomes free and is the next one handed out.
    void ReleaseMsg(StandardMessageDataHeader* header);

    // RegisterMsg with the format "SMDH"; the long is not used.
    static void RegisterBroadcast(QXS::CEventId& id, long, const char* name);
    // LinkMsg with the format "SMDH" and the priority's low 16 bits.
    static void Link(QXS::CEventHandler& handler, QXS::CEventId& id, long priority);
    // Sends id with header as its data word.
    static void Send(const QXS::CEventId& id, StandardMessageDataHeader* header);

    // The i-th block (0 to 127), for diagnostics.
    MessageBigPad* GetBlock(int i) { return &m_MessageArray[i]; }
    // True when header is one of this pool's blocks.
    bool Owns(const StandardMessageDataHeader* header) const;

private:
    MessageBigPad* m_PotentiallyFreeMessage;
    MessageBigPad m_MessageArray[kMessageCount];
};
