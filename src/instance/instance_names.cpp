/*
 * Builds names by text alone, so separate processes given the same path reach the same names.
 */
#include "instance/instance_names.h"

#include <algorithm>

std::wstring instanceNameOf(const std::wstring& executablePath) {
    std::wstring name = executablePath;
    // Windows keeps the backslash in object names for namespace prefixes; C:\app\a.exe becomes
    // C:_app_a.exe.
    std::replace(name.begin(), name.end(), L'\\', L'_');
    return name;
}

std::wstring mainStartedEventName(const std::wstring& instanceName) { return instanceName + L"_upr_evt"; }

std::wstring turnMutexName(const std::wstring& instanceName) { return instanceName + L"|turn"; }

std::wstring copiedEventName(const std::wstring& instanceName, std::uint32_t requestingThreadId) {
    return instanceName + L"|copied|" + std::to_wstring(requestingThreadId);
}
