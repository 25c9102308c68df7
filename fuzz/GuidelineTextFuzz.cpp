// Guideline texts come from the disc's string tables. Arbitrary bytes: the
// first byte picks a storage status and an answer, the bytes up to the next
// zero are the argument kinds, the rest is the text (UTF-16, big-endian
// pairs). The text is formatted with exactly as many fixed arguments as there
// are kinds (a read past them would leave the array); the result stays within
// 1,023 characters. Then the storage status message runs for the status on the
// manual thread, its question answered, and must end within its passes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"
#include "storage/lib/rev/REVInterface.h"
#include "storage/lib/rev/VrelmcLocale.h"
#include "tests/storage/lib/TestLibrary.h"

namespace
{

std::u16string g_Text;

const char16_t* Text(int id)
{
    return id == 900 ? g_Text.c_str() : (id % 2 == 0 ? u"word" : nullptr);
}

// The simulated flash under the library, for the run.
NANDHost::SimFileOps* Flash()
{
    static NANDHost::SimFileOps s_Sim;
    return &s_Sim;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vrelmc;
    static TestLibrary* s_Library = []
    {
        NANDHostUseFileOps(Flash());
        NANDTestSetFolder("/fuzz/flash");
        return new TestLibrary(false, &Text);
    }();
    if (size == 0 || s_Library->core == nullptr)
        return 0;
    // The library lives for the whole run: its heap's record of blocks stays one input's.
    s_Library->allocator.ForgetHistory();
    const u8 pick = data[0];
    std::size_t at = 1;
    std::string kinds;
    while (at < size && data[at] != 0 && kinds.size() < 12)
        kinds += static_cast<char>(data[at++]);
    ++at;
    g_Text.clear();
    for (; at + 1 < size; at += 2)
        g_Text += static_cast<char16_t>((data[at] << 8) | data[at + 1]);

    const std::size_t count = kinds.size() < 9 ? kinds.size() : 9;
    std::unique_ptr<Locale::Argument[]> arguments(new Locale::Argument[count == 0 ? 1 : count]);
    for (std::size_t i = 0; i < count; ++i)
    {
        arguments[i].number = static_cast<int>(i) - 4;
        arguments[i].text = u"argument";
    }
    const char16_t* formatted =
        Locale::GetStringArgs(900, kinds.c_str(), arguments.get(), static_cast<u32>(count));
    if (formatted == nullptr || Locale::GetWstrLength(formatted) > 1023)
        std::abort();

    const int status = static_cast<int>(pick % 30) - 1; // every status, and a few past the last
    const UserMessage answer = static_cast<UserMessage>(1 + (pick >> 5) % 13);
    REVInterface::mTaskShowCardStatusMsg.Start(CardID{}, RESULT_UNKNOWN, static_cast<CardStatus>(status),
                                               TID_TRC_STARTGAME, false);
    for (int pass = 0; pass < 50 && s_Library->core->IsBusy(); ++pass)
    {
        if (s_Library->core->GetMessage(0) != nullptr)
        {
            REVInterface::ReleaseMessage();
            s_Library->core->SendMessage(answer, 0);
        }
        REVInterface::RunOnePass();
    }
    // An answer the message does not offer keeps it waiting: the next choice
    // the player makes ends it.
    if (s_Library->core->IsBusy())
    {
        s_Library->core->SendMessage(UMSG_OPTION1, 0);
        for (int pass = 0; pass < 10 && s_Library->core->IsBusy(); ++pass)
            REVInterface::RunOnePass();
    }
    if (s_Library->core->IsBusy())
        std::abort();
    return 0;
}
