// The branding tool's entry point: the arguments as UTF-8 text.
#include "command_line.h"

#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/utf16.h"
#include "text.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(brand::encodeUtf8(toUtf16(argv[i])));
    return brand::brandMain(arguments);
}
#else
int main(int argc, char** argv) { return brand::brandMain(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
