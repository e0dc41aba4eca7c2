/*
 * Reports running out of memory while adding an option as false, not an exception.
 */
#include "vmoptions/vm_option_list.h"

#include <new>

bool VmOptionList::append(std::string option) {
    try {
        options_.push_back(std::move(option));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
