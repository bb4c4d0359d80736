#pragma once
// Counts the live instances of a coroutine's local: shows whether a frame still exists.

namespace Platform::Testing {

struct Alive {
    explicit Alive(int& count) : Count(count) { ++Count; }
    ~Alive() { --Count; }
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
    int& Count;
};

} // namespace Platform::Testing
