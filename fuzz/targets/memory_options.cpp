// Memory options as a share of the machine (-Xmx25:256:2048P) and the stack
// size of "-Xss". The first 16 bytes are the machine's figures (total
// physical memory, free virtual address space), the rest is the token.
#include "support/fuzz_input.h"
#include "vmoptions/memory_options.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 16) return 0;
    platform::MemoryFigures memory{};
    std::memcpy(&memory.totalPhysical, data, 8);
    std::memcpy(&memory.availableVirtual, data + 8, 8);
    const std::wstring token = fuzz::utf16Text(data + 16, size - 16);

    const NumberList list = parseNumberList(token);
    FUZZ_CHECK(list.prefixLength <= token.size());
    FUZZ_CHECK(list.numbers.empty() == (list.prefixLength == token.size()));
    // The prefix holds no digit and no ":".
    for (std::size_t i = 0; i < list.prefixLength; ++i)
        FUZZ_CHECK(!(token[i] >= L'0' && token[i] <= L'9') && token[i] != L':');

    if (isMemoryPercentage(token)) {
        std::wstring rewritten = token;
        applyMemoryPercentage(rewritten, memory);
        // The option's name, then a size in kilobytes written in digits, then K.
        FUZZ_CHECK(rewritten.compare(0, list.prefixLength, token, 0, list.prefixLength) == 0);
        FUZZ_CHECK(rewritten.size() >= list.prefixLength + 2 && rewritten.back() == L'K');
        std::uint64_t size = 0;
        for (std::size_t i = list.prefixLength; i + 1 < rewritten.size(); ++i) {
            FUZZ_CHECK(rewritten[i] >= L'0' && rewritten[i] <= L'9');
            size = size * 10 + static_cast<std::uint64_t>(rewritten[i] - L'0');
        }
        // The minimum (in MB) is applied last, so it always holds.
        const std::uint64_t minimum = list.numbers.size() > 1 ? list.numbers[1] * 1024 : 0;
        FUZZ_CHECK(size >= minimum);
        const std::uint64_t maximum = list.numbers.size() > 2 ? list.numbers[2] * 1024 : 0;
        if (maximum != 0 && maximum >= minimum) FUZZ_CHECK(size <= maximum);
        // A rewritten token is no percentage form any more.
        FUZZ_CHECK(!isMemoryPercentage(rewritten));
    }

    const auto stack = requestedStackSize(token);
    FUZZ_CHECK(stack.has_value() == token.starts_with(L"-Xss"));
    if (stack) FUZZ_CHECK(*stack >= 0);
    return 0;
}
