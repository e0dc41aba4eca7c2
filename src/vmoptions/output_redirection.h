#pragma once
// File names for the redirected standard streams: the time stamp between two
// "%" characters, and the folders on the way to the file.

#include "platform/handles.h"
#include "platform/local_time.h"

#include <string>
#include <vector>

// Replaces the stamp, the text from the first to the last "%", by the time
// written in the picture between them: every "L" becomes the milliseconds,
// then the time pictures and then the date pictures of the user's locale are
// filled in. When the time cannot be written in that picture the stamp is
// removed, so that the stream still goes to a predictable file. A name
// without "%" stays as it is.
void expandTimeStamp(std::wstring& fileName, const platform::SystemTime& time);

// Stamps both names from one reading of the local time, taken only when
// either holds a "%", so that the output and the error file share a stamp.
void expandTimeStamps(std::wstring& outputFile, std::wstring& errorFile);

// The components of a file name, the root first: "\\server" for a network
// name, a drive such as "C:" or the first folder of a relative name; a
// "\\?\" prefix stays in front of the root. Either slash separates, but
// behind that prefix, where the backslash alone does.
[[nodiscard]] std::vector<std::wstring> splitPathComponents(const std::wstring& fileName);

// Creates the missing folders between the root and the file, in order. The
// root and the file are never created; on a network name the server and share
// levels that cannot be created are passed over. Returns 0 or the last error
// code (nobody needs it).
platform::ErrorCode createParentDirectories(const std::wstring& fileName);
