#pragma once

#include <optional>

namespace qv {

// An argument that can be left out, passed as null, or passed with a value.
template<typename T>
class Tri {
public:
    Tri() = default;  // left out
    Tri(std::optional<T> value) : m_given(true), m_value(std::move(value)) {}
    Tri(T value) : m_given(true), m_value(std::move(value)) {}
    static Tri null() { return Tri(std::optional<T>()); }

    bool given() const { return m_given; }
    const std::optional<T> &value() const { return m_value; }

private:
    bool m_given = false;
    std::optional<T> m_value;
};

}  // namespace qv
