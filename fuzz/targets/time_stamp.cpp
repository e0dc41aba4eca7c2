// Time stamps in output file names: the picture between the first and the
// last "%", every "L" in it the milliseconds. The fuzz build's formatters copy
// the picture and fail past their 260-character buffer
// (support/platform_doubles.cpp), so the result is known exactly. The first
// two bytes are the milliseconds, the rest is the file name.
#include "support/fuzz_input.h"
#include "vmoptions/output_redirection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    platform::SystemTime time{2024, 1, 3, 31, 14, 25, 1, 0};
    time.milliseconds = static_cast<std::uint16_t>((data[0] | (data[1] << 8)) % 1000);
    const std::wstring name = fuzz::utf16Text(data + 2, size - 2);

    std::wstring stamped = name;
    expandTimeStamp(stamped, time);

    const std::size_t first = name.find(L'%');
    if (first == std::wstring::npos) {
        FUZZ_CHECK(stamped == name);
        return 0;
    }
    const std::size_t last = name.rfind(L'%');
    std::wstring picture;
    if (last > first) {
        for (const wchar_t c : name.substr(first + 1, last - first - 1))
            picture += c == L'L' ? std::to_wstring(time.milliseconds) : std::wstring(1, c);
    }
    const std::wstring stamp = picture.size() < 260 ? picture : std::wstring();
    FUZZ_CHECK(stamped == name.substr(0, first) + stamp + name.substr(last + 1));
    return 0;
}
