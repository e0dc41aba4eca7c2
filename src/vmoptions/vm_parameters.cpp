/*
 * Turns the text of the VM parameters into options at the end of a caller's working list. The text
 * is split with its quotes still in place, a module option written as two tokens becomes one, and
 * each result is then unquoted, has a memory percentage replaced, is checked for a stack size and
 * is appended. The stack size is kept in the launcher, where a later token that sets one replaces
 * an earlier one.
 */
#include "core/launcher.h"

#include "vmoptions/memory_options.h"
#include "vmoptions/vm_parameter_tokens.h"

void Launcher::addVmParameters(const Marked<std::wstring>& value, std::vector<Marked<std::wstring>>& workingList) {
    std::vector<std::wstring> tokens = splitVmParameters(value.value);
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        // The java command's two-argument form of a module option reaches the
        // VM as the one option it takes.
        if (const auto name = separatedOptionName(tokens[index]); name && index + 1 < tokens.size()) {
            // The value still has its quotes here, and addVmParameter removes them after the join:
            // --add-opens "a b" ends as the single option --add-opens=a b.
            std::wstring joined = *name + L'=' + tokens[index + 1];
            if (record.enabled())
                record.note("vm parameters joined",
                            {{"name", madeOf(tokens[index], value)}, {"value", madeOf(tokens[index + 1], value)}});
            // The value token is used up, so the loop must not add it again.
            ++index;
            addVmParameter(madeOf(std::move(joined), value), workingList);
        } else {
            addVmParameter(madeOf(std::move(tokens[index]), value), workingList);
        }
    }
}

void Launcher::addVmParameter(Marked<std::wstring> token, std::vector<Marked<std::wstring>>& workingList) {
    unquoteToken(token.value);
    if (isMemoryPercentage(token.value)) {
        if (record.enabled()) {
            // applyMemoryPercentage changes the token in place, so the note needs a copy taken
            // before.
            const Marked<std::wstring> written = token;
            const platform::MemoryFigures memory = platform::globalMemoryStatus();
            applyMemoryPercentage(token.value, memory);
            record.note("memory share", {{"written", written},
                                         {"becomes", token},
                                         {"physical-bytes", memory.totalPhysical},
                                         {"free-address-space-bytes", memory.availableVirtual}});
        } else {
            applyMemoryPercentage(token.value);
        }
    }
    captureStackSize(token);
    workingList.push_back(std::move(token));
}

void Launcher::captureStackSize(const Marked<std::wstring>& token) {
    if (const auto size = requestedStackSize(token.value)) {
        vmThreadStackSize = madeOf(*size, token);
        record.note("stack size", {{"option", token}, {"bytes", vmThreadStackSize}});
    }
}
