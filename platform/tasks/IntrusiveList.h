#pragma once
// A doubly linked list whose nodes live inside their owners (waiting awaiters, cancellation
// callbacks), so joining and leaving a wait never allocates and a node can leave from anywhere.

namespace Platform::Tasks::Detail {

class ListHook {
public:
    ListHook() = default;
    ListHook(const ListHook&) = delete;
    ListHook& operator=(const ListHook&) = delete;
    ~ListHook() { Unlink(); }

    bool Linked() const { return _next != nullptr; }
    void Unlink() {
        if (!_next) return;
        _prev->_next = _next;
        _next->_prev = _prev;
        _prev = _next = nullptr;
    }
    void InsertAfter(ListHook& position) {
        Unlink();
        _prev = &position;
        _next = position._next;
        position._next->_prev = this;
        position._next = this;
    }
    ListHook* Next() const { return _next; }
    ListHook* Prev() const { return _prev; }

    /// Markers are iteration placeholders, not entries.
    bool Marker = false;

private:
    friend class List;
    ListHook* _prev = nullptr;
    ListHook* _next = nullptr;
};

/// Circular, with the head as sentinel.
class List {
public:
    List() { _head._prev = _head._next = &_head; }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() {
        while (!Empty())
            _head._next->Unlink();
        _head._prev = _head._next = nullptr;
    }

    bool Empty() const { return _head._next == &_head; }
    void PushBack(ListHook& node) { node.InsertAfter(*_head._prev); }
    ListHook& Head() { return _head; }
    /// The first entry that is not a marker, or null.
    ListHook* FirstEntry() {
        for (ListHook* n = _head._next; n != &_head; n = n->_next)
            if (!n->Marker) return n;
        return nullptr;
    }

private:
    ListHook _head;
};

} // namespace Platform::Tasks::Detail
