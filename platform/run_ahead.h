// SPDX-License-Identifier: MIT
// Start-up work done on a thread of its own while the program goes on.
#pragma once

#include <future>
#include <system_error>

/// Runs `work` on a thread of its own. Where no thread can be had, the work runs on the thread
/// that first waits for the result, and not at all if none does.
template <class Work>
auto RunAhead(Work work)
{
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, work);
    }
}
