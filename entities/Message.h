// Entity messages: small objects carrying one id of the 266 KilnorMessage ids
// and, for most ids, a typed payload.
//
// A message is built on the sender's stack and handed by constant reference to
// the entity manager's routes; delivery is synchronous. Every class has two
// virtual operations (the destructor and GetId). Besides, each message carries
// a payload tag, a plain data member its constructor sets: null for the
// classes without payload, the payload's type for MessageGeneric and
// MessageDynamic. A receiver never reads m_Data itself: it asks
// GetPayload<T>(message), which answers null when the message does not carry a
// T (a data-driven message naming a payload id, for instance); the receiver
// then ignores the message, and the miss is traced on the "entities" channel.
//
// Pointer payloads (the const char* of ids 124, 125, 228 and 237,
// VariableData::varName) live only until the send returns: a receiver that
// keeps the text copies it.
#pragma once

#include <utility>

#include "foundation/core/Trace.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

namespace detail
{
// One distinct address per payload type and message form; the tag points at it.
template <typename T> inline constexpr char kGenericPayload = 0;
template <typename T> inline constexpr char kDynamicPayload = 0;
} // namespace detail

class Message
{
public:
    virtual ~Message() = default;
    [[nodiscard]] virtual s32 GetId() const = 0;

    // Identifies the payload the message carries; null for none.
    const void* m_PayloadTag = nullptr;

protected:
    explicit Message(const void* payloadTag) : m_PayloadTag(payloadTag) {}
    Message(const Message&) = default;
    Message& operator=(const Message&) = default;
};

// The payload storage of MessageGeneric, shared by every id of one type.
template <typename T> class MessageGenericData : public Message
{
public:
    T m_Data;
    s32 m_Id;

protected:
    MessageGenericData(const T& data, s32 id) : Message(&detail::kGenericPayload<T>), m_Data(data), m_Id(id)
    {
    }
    MessageGenericData(T&& data, s32 id)
        : Message(&detail::kGenericPayload<T>), m_Data(std::move(data)), m_Id(id)
    {
    }
    explicit MessageGenericData(s32 id) : Message(&detail::kGenericPayload<T>), m_Data(), m_Id(id) {}
};

// A typed message under the fixed id N.
template <typename T, s32 N> class MessageGeneric final : public MessageGenericData<T>
{
public:
    explicit MessageGeneric(const T& data) : MessageGenericData<T>(data, N) {}
    // Takes the payload over (its texts are not copied).
    explicit MessageGeneric(T&& data) : MessageGenericData<T>(std::move(data), N) {}
    // A value-initialised payload the sender fills in place (m_Data).
    MessageGeneric() : MessageGenericData<T>(N) {}
    [[nodiscard]] s32 GetId() const override { return N; }
};

// A message without payload under the fixed id N.
template <s32 N> class MessageGenericNoData final : public Message
{
public:
    MessageGenericNoData() : Message(nullptr) {}
    [[nodiscard]] s32 GetId() const override { return N; }

    s32 m_Id = N;
};

// A message whose id comes from data at run time; it never carries a payload.
class MessageDataDrivenNoData final : public Message
{
public:
    explicit MessageDataDrivenNoData(s32 id) : Message(nullptr), m_Id(id) {}
    [[nodiscard]] s32 GetId() const override { return m_Id; }

    s32 m_Id;
};

// A typed message whose id is chosen at run time.
template <typename T> class MessageDynamic final : public Message
{
public:
    MessageDynamic(s32 id, const T& data) : Message(&detail::kDynamicPayload<T>), m_Id(id), m_Data(data) {}
    [[nodiscard]] s32 GetId() const override { return m_Id; }

    s32 m_Id;
    T m_Data;
};

void TraceIgnoredPayload(s32 id);

// The message's T payload, or null (traced) when it carries none or another type.
template <typename T> [[nodiscard]] const T* GetPayload(const Message& message)
{
    if (message.m_PayloadTag == &detail::kGenericPayload<T>)
        return &static_cast<const MessageGenericData<T>&>(message).m_Data;
    if (message.m_PayloadTag == &detail::kDynamicPayload<T>)
        return &static_cast<const MessageDynamic<T>&>(message).m_Data;
    TraceIgnoredPayload(message.GetId());
    return nullptr;
}

} // namespace Entities
