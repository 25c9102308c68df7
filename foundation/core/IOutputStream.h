// Byte sink interface of the save records and other serialised data.
//
// Write answers 0 when every byte was written and -1 when nothing was written
// (the sink cannot hold them all); it never writes part of a request.
#pragma once

#include "platform/os/OSTypes.h"

class IOutputStream
{
public:
    [[nodiscard]] virtual s32 Write(const unsigned char* source, s32 length) = 0;
    virtual bool IsValid() const = 0;
    virtual s32 Length() const = 0;
    virtual u8* GetData() const = 0;
    virtual void Reset() = 0;
    virtual ~IOutputStream() = default;
};
