#pragma once
// Whether a function handed across the JNI boundary really uses the calling
// convention both sides agreed on. On 32-bit x86 every JNI function and hook
// is __stdcall: the callee removes its arguments from the stack. A caller and
// callee compiled with different conventions unbalance the stack by the
// size of the arguments on every call, which a normal call cannot notice
// until the program crashes somewhere later.

#include <cstdint>

namespace testjvm {

// Calls function(argument) as a __stdcall function of one 32-bit argument and
// returns how many bytes it left on the stack: 0 when it is __stdcall, 4 when
// it is __cdecl. The stack is put right again in either case. On x64 there is
// one convention: the call is made and 0 returned.
std::uint32_t stackBytesLeftByCall(const void* function, std::uint32_t argument);

} // namespace testjvm
