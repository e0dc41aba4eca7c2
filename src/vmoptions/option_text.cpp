#include "vmoptions/option_text.h"

#include "platform/environment.h"
#include "platform/text.h"

#include <algorithm>

std::string toAnsi(const std::wstring& text) { return platform::toThreadAnsi(text); }

namespace {

void expandPiece(const std::wstring& text, std::size_t begin, std::size_t end, std::wstring& out) {
    const auto reference = std::find(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                     text.begin() + static_cast<std::ptrdiff_t>(end), L'%');
    if (reference == text.begin() + static_cast<std::ptrdiff_t>(end)) {
        out.append(text, begin, end - begin);
        return;
    }
    const std::wstring piece = text.substr(begin, end - begin);
    if (auto expanded = platform::expandEnvironmentStrings(piece))
        out += *expanded;
    else
        out += piece;
}

} // namespace

void expandEnvironmentVariables(std::wstring& text) {
    // ExpandEnvironmentStringsW works on counted strings of at most 32767
    // characters and cuts longer ones silently, which would lose the end of
    // a class path of many jars. So the text is expanded in pieces that end
    // at a ";" outside any %NAME% reference; a reference never spans such a
    // ";" (a variable name with a ";" in it is the one thing this gives up),
    // so the result is what one call over the whole text would give. Pieces
    // without a "%" are copied as they are, and a text without any stays.
    if (text.find(L'%') == std::wstring::npos) return;
    std::wstring out;
    out.reserve(text.size());
    bool insideReference = false;
    std::size_t pieceBegin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%') {
            insideReference = !insideReference;
        } else if (text[i] == L';' && !insideReference) {
            expandPiece(text, pieceBegin, i + 1, out);
            pieceBegin = i + 1;
        }
    }
    expandPiece(text, pieceBegin, text.size(), out);
    text = std::move(out);
}
