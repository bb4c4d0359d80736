#pragma once
// A required argument was missing. Thrown by framework calls that the caller got wrong; it ends
// only the callback or task in which it arises.

#include <stdexcept>
#include <string>

namespace Loomwork::Core {

class ArgumentError : public std::invalid_argument {
public:
    explicit ArgumentError(std::string paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          _paramName(std::move(paramName)) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

} // namespace Loomwork::Core
