// Byte source interface of the save records and other serialised data.
//
// Read answers the number of bytes transferred; a read that the source cannot
// satisfy in full transfers nothing and answers 0.
#pragma once

#include "platform/os/OSTypes.h"

class IInputStream
{
public:
    [[nodiscard]] virtual s32 Read(unsigned char* destination, s32 length) = 0;
    [[nodiscard]] virtual s32 Read(void* destination, s32 length) = 0;
    virtual s32 Length() const = 0;
    virtual u8* GetData() const = 0;
    virtual u8* GetReadHead() const = 0;
    virtual bool IsValid() const = 0;
    virtual ~IInputStream() = default;
};
