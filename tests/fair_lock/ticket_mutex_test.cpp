// The call locks serve callers in arrival order, and the recursive one lets
// its holder in again.
#include "fair_lock/ticket_mutex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kWaiters = 8;

// Waits until count callers hold or wait for the lock. Spinning with yield:
// the callers each take their ticket at once.
template <class Mutex>
void waitUntilQueued(const Mutex& mutex, std::uint64_t count) {
    while (mutex.callersQueued() < count) {
        std::this_thread::yield();
    }
}

// While the test holds the lock, callers arrive one after the other; once it
// lets go they get the lock in the order they came.
template <class Mutex>
void servesInArrivalOrder() {
    Mutex mutex;
    std::vector<int> served;
    std::vector<std::thread> callers;
    mutex.lock();
    for (int caller = 0; caller < kWaiters; ++caller) {
        callers.emplace_back([&mutex, &served, caller] {
            const std::scoped_lock held{mutex};
            served.push_back(caller);
        });
        waitUntilQueued(mutex, static_cast<std::uint64_t>(caller) + 2);
    }
    mutex.unlock();
    for (std::thread& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(served, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(mutex.callersQueued(), 0U);
}

TEST(TicketMutex, ServesCallersInArrivalOrder) {
    servesInArrivalOrder<fair_lock::TicketMutex>();
}

TEST(RecursiveTicketMutex, ServesCallersInArrivalOrder) {
    servesInArrivalOrder<fair_lock::RecursiveTicketMutex>();
}

// A caller that keeps locking and unlocking at once does not overtake one
// that waits: the waiter comes next.
TEST(TicketMutex, AnUnlockHandsTheLockToTheWaiterNotBackToTheHolder) {
    fair_lock::TicketMutex mutex;
    mutex.lock();
    bool waiterServed = false;
    std::thread waiter([&] {
        const std::scoped_lock held{mutex};
        waiterServed = true;
    });
    waitUntilQueued(mutex, 2);
    mutex.unlock();
    mutex.lock();  // behind the waiter
    EXPECT_TRUE(waiterServed);
    mutex.unlock();
    waiter.join();
}

TEST(RecursiveTicketMutex, TheHolderLocksAgainAndOthersWaitForTheOutermostUnlock) {
    fair_lock::RecursiveTicketMutex mutex;
    mutex.lock();
    mutex.lock();
    EXPECT_TRUE(mutex.try_lock());
    std::thread other([&mutex] { EXPECT_FALSE(mutex.try_lock()); });
    other.join();
    mutex.unlock();
    mutex.unlock();
    std::thread stillHeld([&mutex] { EXPECT_FALSE(mutex.try_lock()); });
    stillHeld.join();
    mutex.unlock();
    std::thread released([&mutex] {
        EXPECT_TRUE(mutex.try_lock());
        mutex.unlock();
    });
    released.join();
    EXPECT_EQ(mutex.callersQueued(), 0U);
}

}  // namespace
