#pragma once
// A vector of trivially copyable values that keeps its first N elements inside the object, so
// small per-entity tables live in the entity itself (one cache line fewer per look-up than a
// separate heap block). Grows onto the heap past N.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

namespace Loomwork::Core::ECS {

template <class T, size_t N> class InlineVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>);

public:
    InlineVector() = default;
    InlineVector(const InlineVector& other) { *this = other; }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) {
            clear();
            Reserve(other._size);
            std::copy(other.begin(), other.end(), Data());
            _size = other._size;
        }
        return *this;
    }

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T* begin() { return Data(); }
    T* end() { return Data() + _size; }
    const T* begin() const { return Data(); }
    const T* end() const { return Data() + _size; }
    T& operator[](size_t i) { return Data()[i]; }
    const T& operator[](size_t i) const { return Data()[i]; }

    void clear() { _size = 0; } // keeps the storage
    void push_back(const T& value) {
        Reserve(_size + 1);
        Data()[_size++] = value;
    }
    T* insert(const T* position, const T& value) {
        const size_t index = size_t(position - Data());
        Reserve(_size + 1);
        T* data = Data();
        std::move_backward(data + index, data + _size, data + _size + 1);
        data[index] = value;
        ++_size;
        return data + index;
    }
    template <class P> void erase_if(P predicate) {
        T* last = std::remove_if(begin(), end(), predicate);
        _size = size_t(last - Data());
    }

    friend bool operator==(const InlineVector& a, const InlineVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    T* Data() { return _heap ? _heap.get() : _inline; }
    const T* Data() const { return _heap ? _heap.get() : _inline; }
    void Reserve(size_t count) {
        const size_t capacity = _heap ? _capacity : N;
        if (count <= capacity) return;
        const size_t grown = std::max(count, capacity * 2);
        std::unique_ptr<T[]> heap(new T[grown]);
        std::copy(begin(), end(), heap.get());
        _heap = std::move(heap);
        _capacity = grown;
    }

    T _inline [N] {};
    std::unique_ptr<T[]> _heap;
    size_t _capacity = 0;
    size_t _size = 0;
};

} // namespace Loomwork::Core::ECS
