#include "stack_balance.h"

#if defined(__i386__)

// The stack pointer is kept in %esi, which both conventions preserve, so that
// it can be compared after the call and restored whatever the callee did.
extern "C" std::uint32_t testjvmStackBytesLeftByCall(const void* function, std::uint32_t argument);
asm(R"(
    .text
    .globl _testjvmStackBytesLeftByCall
_testjvmStackBytesLeftByCall:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    movl %esp, %esi
    pushl 12(%ebp)
    call *8(%ebp)
    movl %esi, %eax
    subl %esp, %eax
    movl %esi, %esp
    popl %esi
    popl %ebp
    ret
)");

namespace testjvm {

std::uint32_t stackBytesLeftByCall(const void* function, std::uint32_t argument) {
    return testjvmStackBytesLeftByCall(function, argument);
}

} // namespace testjvm

#else

namespace testjvm {

std::uint32_t stackBytesLeftByCall(const void* function, std::uint32_t argument) {
    reinterpret_cast<void (*)(std::uint32_t)>(const_cast<void*>(function))(argument);
    return 0;
}

} // namespace testjvm

#endif
