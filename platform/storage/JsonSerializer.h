#pragma once
// The engine's JSON serialiser for plain data objects: the fields a type describes with its static
// Describe(Fields<T>&) (platform/assets/Fields.h), written as one JSON object. Used to keep objects
// in the prefs store.
//
//     std::string text = Storage::ToJson(progress);
//     if (!Storage::FromJson(text, progress)) ...   // progress is unchanged on failure
//
// Reading ignores keys the type no longer has (stored data outlives field renames) and keeps the
// current value of fields the text lacks. Object references are written as null; asset and
// template references cannot be read back here.

#include "platform/assets/Fields.h"

#include <string>
#include <string_view>

namespace Platform::Storage {

namespace Detail {
std::string WriteJson(const Assets::FieldType& type, const void* value);
bool ReadJson(std::string_view text, const Assets::FieldType& type, void* value, std::string* error);
} // namespace Detail

template <class T> std::string ToJson(const T& value) {
    return Detail::WriteJson(Assets::FieldTypeOf<T>(), &value);
}

/// Reads `text` into `value`. False (with `error` set) when the text is empty, is not a JSON object,
/// or a field has the wrong kind; `value` is untouched then.
template <class T> bool FromJson(std::string_view text, T& value, std::string* error = nullptr) {
    return Detail::ReadJson(text, Assets::FieldTypeOf<T>(), &value, error);
}

} // namespace Platform::Storage
