#pragma once
// ReactiveProperty<T>: a value that publishes itself to each new subscriber at once, then every
// change. SetValue ignores a value equal to the current one; SetValueAndForceNotify always
// publishes. ReadOnlyReactiveProperty<T> is a view for code that may read and subscribe but not set.

#include "platform/rx/Subject.h"

namespace Platform::Rx {

namespace Detail {

template <class T> class PropertyCore final : public Source<T> {
public:
    explicit PropertyCore(T value) : Value(std::move(value)), Changes(std::make_shared<SubjectCore<T>>()) {}

    Subscription Subscribe(Observer<T> observer) override {
        if (observer.OnNext) {
            T current = Value; // the callback may set the property
            observer.OnNext(current);
        }
        return Changes->Subscribe(std::move(observer));
    }

    void Publish() {
        T current = Value; // a subscriber may set the property again while the others run
        Changes->OnNext(current);
    }

    T Value;
    std::shared_ptr<SubjectCore<T>> Changes;
};

} // namespace Detail

template <class T> class ReadOnlyReactiveProperty;

template <class T> class ReactiveProperty {
public:
    ReactiveProperty() requires std::is_default_constructible_v<T> : ReactiveProperty(T{}) {}
    explicit ReactiveProperty(T value) : _core(std::make_shared<Detail::PropertyCore<T>>(std::move(value))) {}
    ~ReactiveProperty() {
        if (_core) _core->Changes->Terminate();
    }
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;
    ReactiveProperty(ReactiveProperty&&) noexcept = default;
    ReactiveProperty& operator=(ReactiveProperty&& other) noexcept {
        if (this != &other) {
            if (_core) _core->Changes->Terminate();
            _core = std::move(other._core);
        }
        return *this;
    }

    const T& Value() const { return _core->Value; }
    void SetValue(const T& value) {
        if (_core->Value == value) return;
        _core->Value = value;
        _core->Publish();
    }
    void SetValueAndForceNotify(const T& value) {
        _core->Value = value;
        _core->Publish();
    }
    bool HasObservers() const { return _core->Changes->HasObservers(); }

    Observable<T> AsObservable() const { return Observable<T>(_core); }
    operator Observable<T>() const { return AsObservable(); }
    ReadOnlyReactiveProperty<T> AsReadOnly() const { return ReadOnlyReactiveProperty<T>(_core); }

    Subscription Subscribe(Observer<T> observer) const { return _core->Subscribe(std::move(observer)); }
    template <class F> Subscription Subscribe(F onNext, std::function<void()> onCompleted = {}) const {
        return AsObservable().Subscribe(std::move(onNext), std::move(onCompleted));
    }

private:
    std::shared_ptr<Detail::PropertyCore<T>> _core;
};

/// A read-only view of a ReactiveProperty; it keeps reading the last value after the property is gone.
template <class T> class ReadOnlyReactiveProperty {
public:
    ReadOnlyReactiveProperty(const ReactiveProperty<T>& property)
        : ReadOnlyReactiveProperty(property.AsReadOnly()) {}

    const T& Value() const { return _core->Value; }
    bool HasObservers() const { return _core->Changes->HasObservers(); }
    Observable<T> AsObservable() const { return Observable<T>(_core); }
    operator Observable<T>() const { return AsObservable(); }
    Subscription Subscribe(Observer<T> observer) const { return _core->Subscribe(std::move(observer)); }
    template <class F> Subscription Subscribe(F onNext, std::function<void()> onCompleted = {}) const {
        return AsObservable().Subscribe(std::move(onNext), std::move(onCompleted));
    }

private:
    friend class ReactiveProperty<T>;
    explicit ReadOnlyReactiveProperty(std::shared_ptr<Detail::PropertyCore<T>> core)
        : _core(std::move(core)) {}

    std::shared_ptr<Detail::PropertyCore<T>> _core;
};

} // namespace Platform::Rx
