// Mutexes that serve callers in arrival order: each caller draws a ticket and
// waits only until the tickets drawn before it have been served. A plain
// mutex lets a thread that unlocks and locks again at once overtake a
// waiting one, so a caller could wait for as long as others keep calling.
//
// Both meet the standard Lockable requirements (std::scoped_lock). Waiting
// goes through std::atomic wait and notify, so an uncontended lock and unlock
// is two atomic read-modify-writes and no system call.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace fair_lock {

class TicketMutex {
public:
    TicketMutex() = default;
    TicketMutex(const TicketMutex&) = delete;
    TicketMutex& operator=(const TicketMutex&) = delete;

    void lock() noexcept {
        const std::uint32_t ticket = next_.fetch_add(1, std::memory_order_relaxed);
        for (std::uint32_t serving = serving_.load(std::memory_order_acquire); serving != ticket;
             serving = serving_.load(std::memory_order_acquire)) {
            serving_.wait(serving, std::memory_order_acquire);
        }
    }

    bool try_lock() noexcept {
        std::uint32_t serving = serving_.load(std::memory_order_acquire);
        return next_.compare_exchange_strong(serving, serving + 1, std::memory_order_acquire,
                                             std::memory_order_relaxed);
    }

    void unlock() noexcept {
        serving_.fetch_add(1, std::memory_order_release);
        // Every waiter checks whether its ticket came up; only that one goes on.
        serving_.notify_all();
    }

    // Callers holding or waiting for the lock now; for tests and diagnostics.
    std::uint32_t callersQueued() const noexcept {
        return next_.load(std::memory_order_relaxed) - serving_.load(std::memory_order_relaxed);
    }

private:
    // Wrap-around is harmless: only equality and differences are used.
    std::atomic<std::uint32_t> next_{0};
    std::atomic<std::uint32_t> serving_{0};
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

    std::uint32_t callersQueued() const noexcept { return tickets_.callersQueued(); }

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
