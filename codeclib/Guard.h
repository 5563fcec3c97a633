#pragma once
// The one place where the library's inside errors become the status of its surface.

#include <new>

#include "codeclib/Format.h"

namespace codeclib {

template <class Work>
Status guarded(Work&& work) noexcept
{
    try {
        work();
        return Success;
    } catch (const Failure& failure) {
        return failure.status == Success ? Status{ErrInternal} : failure.status;
    } catch (const std::bad_alloc&) {
        return ErrNoMemory;
    } catch (...) {
        return ErrInternal;
    }
}

}  // namespace codeclib
