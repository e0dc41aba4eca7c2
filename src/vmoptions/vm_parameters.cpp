#include "core/launcher.h"

#include "vmoptions/memory_options.h"
#include "vmoptions/vm_parameter_tokens.h"

namespace {

// The parameters' own text is withheld from the record when it came from the
// embedded settings.
bool parametersEmbedded(const LaunchRecord& record) {
    return record.isEmbedded(L"Java Runtime Environment", L"Virtual Machine Parameters");
}

} // namespace

void Launcher::addVmParameter(std::wstring token, std::vector<std::wstring>& workingList) {
    unquoteToken(token);
    if (isMemoryPercentage(token)) {
        if (record.enabled()) {
            const std::wstring written = token;
            const platform::MemoryFigures memory = platform::globalMemoryStatus();
            applyMemoryPercentage(token, memory);
            const bool embedded = parametersEmbedded(record);
            record.note("memory share", {RecordFact::setting("written", written, embedded),
                                         RecordFact::setting("becomes", token, embedded),
                                         {"physical-bytes", memory.totalPhysical},
                                         {"free-address-space-bytes", memory.availableVirtual}});
        } else {
            applyMemoryPercentage(token);
        }
    }
    captureStackSize(token);
    workingList.push_back(std::move(token));
}

void Launcher::captureStackSize(const std::wstring& token) {
    if (const auto size = requestedStackSize(token)) {
        vmThreadStackSize = *size;
        if (record.enabled())
            record.note("stack size", {RecordFact::setting("option", token, parametersEmbedded(record)),
                                       {"bytes", *size}});
    }
}
