#include "core/launcher.h"

// The executable carries no embedded settings yet, so the layer under the
// settings file is empty.
LayeredSettingsFile Launcher::openLayeredSettings(const std::wstring& path) const {
    return LayeredSettingsFile(path, EmbeddedSettings{});
}
