#pragma once

#include <algorithm>
#include <initializer_list>

namespace core {

// True when value is one of the listed values (model numbers, codes).
inline bool oneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace core
