#pragma once
// Heap and stack options written as a share of the machine's memory
// (-Xmx25P, -Xms10:256:1024T), and the stack size an "-Xss" option asks for.

#include "platform/memory.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct NumberList {
    // Characters ahead of the first digit or ":" (all of them when there is none).
    std::size_t prefixLength = 0;
    std::vector<std::uint64_t> numbers;
    // A number went past 2^64; it is kept modulo 2^64.
    bool wrapped = false;
};

// The numbers of a text such as "-Xmx25:512:2048P": they start at the first
// digit or ":", each ":" starts a new one, other characters are skipped, and
// the last character (the closing letter) never belongs to a number.
[[nodiscard]] NumberList parseNumberList(const std::wstring& text);

// "-Xms", "-Xmx" or "-Xss" (exactly) with a closing P, p, T or t.
[[nodiscard]] bool isMemoryPercentage(const std::wstring& token);

// Rewrites a percentage form into kilobytes: percent[:minimum MB[:maximum MB]]
// of the physical memory (P) or of the free address space (T). The minimum is
// applied after the maximum, so it wins over a smaller maximum.
void applyMemoryPercentage(std::wstring& token, const platform::MemoryFigures& memory);
// The same with the machine's figures of this moment.
void applyMemoryPercentage(std::wstring& token);

// The stack size in bytes that a token beginning with "-Xss" asks for, such
// as 524288 for -Xss512k; 0 when its value cannot be used (it does not begin
// with a digit, holds a ":" or does not fit 63 bits). nullopt for any other
// token.
[[nodiscard]] std::optional<std::int64_t> requestedStackSize(const std::wstring& token);
