#pragma once
// A value of the launch with its mark: whether it is made, in whole or in
// part, of the settings embedded in the executable. The mark is set where a
// setting is read (LayeredSettingsFile::readMarked) and goes on with every
// value made of it (map, madeOf), so that whatever is made of embedded
// settings is withheld from the launch record wherever it is written
// (launch_record.h).

#include <type_traits>
#include <utility>

template <class T>
struct Marked {
    Marked() = default;
    // Explicit, so that a value made of a marked one cannot lose its mark
    // by being assigned as it is.
    explicit Marked(T value, bool embedded = false) : value(std::move(value)), embedded(embedded) {}

    // The value made of this one by make, with this one's mark.
    template <class Make>
    [[nodiscard]] auto map(Make&& make) const -> Marked<std::decay_t<std::invoke_result_t<Make, const T&>>> {
        return Marked<std::decay_t<std::invoke_result_t<Make, const T&>>>(std::forward<Make>(make)(value), embedded);
    }

    T value{};
    bool embedded = false;
};

// A value made of the parts: marked when any of them is.
template <class T, class... Parts>
[[nodiscard]] Marked<T> madeOf(T value, const Marked<Parts>&... parts) {
    return Marked<T>(std::move(value), (parts.embedded || ...));
}
