/*
 * Passes items between two threads through two counters that only grow: push fills a slot, then
 * publishes it by storing tail_, and the consumer frees it by storing head_.
 */
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// A fixed-size lock-free queue for exactly one producer thread and one consumer thread.
template <typename T, std::size_t Capacity>
class SpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "Capacity must be a power of two");

public:
    bool push(const T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        // Counters are masked only for indexing, so equal means empty and Capacity apart means
        // full: with 16 slots, tail 20 and head 4 refuse the item.
        if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
        slots_[tail & (Capacity - 1)] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    const T* front() const {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return nullptr;
        return &slots_[head & (Capacity - 1)];
    }
    // Call only after front() gave an item; its slot may then be overwritten.
    void pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    // Consumer side: drops everything queued.
    void clear() {
        while (front()) pop();
    }

private:
    std::array<T, Capacity> slots_{};
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
};
