#pragma once
// The one place where the library's inside errors become the Error of its surface.

#include <new>

#include "codeclib/FormatCodec.h"

namespace codeclib {

// Runs work, which returns a value or throws Failure; any other exception is a fault of ours.
template <class Work>
auto guarded(Work&& work) noexcept -> Result<decltype(work())>
{
    try {
        return work();
    } catch (const Failure& failure) {
        return Error{failure.code};
    } catch (const std::bad_alloc&) {
        return Error{ErrorCode::NoMemory};
    } catch (...) {
        return Error{ErrorCode::Internal};
    }
}

}  // namespace codeclib
