// Mutexes that serve callers in arrival order: each caller draws a ticket and
// waits only until the tickets drawn before it have been served. A plain
// mutex lets a thread that unlocks and locks again at once overtake a
// waiting one, so a caller could wait for as long as others keep calling.
//
// Both meet the standard Lockable requirements (std::scoped_lock). The
// tickets are atomic counters, so an uncontended lock and unlock is a few
// atomic operations; a caller whose turn has not come waits on a condition
// variable (std::atomic wait loses wake-ups in the libstdc++ of mingw-w64's
// GCC 12), and an unlock wakes the waiters only when there are any.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace fair_lock {

class TicketMutex {
public:
    TicketMutex() = default;
    TicketMutex(const TicketMutex&) = delete;
    TicketMutex& operator=(const TicketMutex&) = delete;

    // A mutex that cannot be locked leaves nothing safe to do: noexcept.
    void lock() noexcept {
        const std::uint64_t ticket = next_.fetch_add(1);
        if (serving_.load() == ticket) [[likely]] {
            return;
        }
        waitForTurn(ticket);
    }

    bool try_lock() noexcept {
        std::uint64_t serving = serving_.load();
        return next_.compare_exchange_strong(serving, serving + 1);
    }

    void unlock() noexcept {
        serving_.fetch_add(1);
        if (waiting_.load() != 0) [[unlikely]] {
            wakeWaiters();
        }
    }

    // Callers holding or waiting for the lock now; for tests and diagnostics.
    std::uint64_t callersQueued() const noexcept { return next_.load() - serving_.load(); }

private:
    // The waits apart from lock and unlock, so that the uncontended path,
    // inlined into every caller, keeps to a few registers.
    [[gnu::noinline]] void waitForTurn(std::uint64_t ticket) noexcept {
        std::unique_lock guard{sleep_};
        // Counted before the turn is looked at again: an unlock that comes
        // in between sees the waiter and wakes it (both sequentially
        // consistent, so one of the two sees the other's change).
        waiting_.fetch_add(1);
        turn_.wait(guard, [this, ticket] { return serving_.load() == ticket; });
        waiting_.fetch_sub(1);
    }

    [[gnu::noinline]] void wakeWaiters() noexcept {
        // Taken once so that a waiter between its look at the turn and its
        // wait cannot miss the wake-up.
        { const std::scoped_lock guard{sleep_}; }
        // Every waiter checks whether its ticket came up; only that one goes on.
        turn_.notify_all();
    }

    std::atomic<std::uint64_t> next_{0};     // the ticket the next caller draws
    std::atomic<std::uint64_t> serving_{0};  // the ticket that holds the lock
    std::atomic<std::uint64_t> waiting_{0};  // callers asleep or going to sleep
    std::mutex sleep_;
    std::condition_variable turn_;
};

// The same, and the holder may lock again (each lock needs its unlock); the
// lock is released to the next ticket when the outermost unlock comes.
class RecursiveTicketMutex {
public:
    RecursiveTicketMutex() = default;
    RecursiveTicketMutex(const RecursiveTicketMutex&) = delete;
    RecursiveTicketMutex& operator=(const RecursiveTicketMutex&) = delete;

    void lock() noexcept {
        if (heldByThisThread()) {
            ++depth_;
            return;
        }
        tickets_.lock();
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        depth_ = 1;
    }

    bool try_lock() noexcept {
        if (heldByThisThread()) {
            ++depth_;
            return true;
        }
        if (!tickets_.try_lock()) {
            return false;
        }
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        depth_ = 1;
        return true;
    }

    void unlock() noexcept {
        if (--depth_ == 0) {
            owner_.store(std::thread::id{}, std::memory_order_relaxed);
            tickets_.unlock();
        }
    }

    std::uint64_t callersQueued() const noexcept { return tickets_.callersQueued(); }

private:
    // Only the holder stores its own id here, so a thread sees its own id
    // exactly while it holds the lock.
    bool heldByThisThread() const noexcept {
        return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    TicketMutex tickets_;
    std::atomic<std::thread::id> owner_{};
    std::uint32_t depth_ = 0;  // touched by the holder only
};

}  // namespace fair_lock
