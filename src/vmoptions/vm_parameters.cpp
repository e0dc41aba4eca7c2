#include "core/launcher.h"

#include "vmoptions/memory_options.h"
#include "vmoptions/vm_parameter_tokens.h"

void Launcher::addVmParameter(Marked<std::wstring> token, std::vector<Marked<std::wstring>>& workingList) {
    unquoteToken(token.value);
    if (isMemoryPercentage(token.value)) {
        if (record.enabled()) {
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
