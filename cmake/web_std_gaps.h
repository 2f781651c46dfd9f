#pragma once

// The web build's C++ library (libc++ 13, as Debian's Emscripten ships it)
// lacks a few C++20 pieces the core uses. This header, included ahead of
// every source of that build, supplies them in the library's own namespace,
// and only where the library has none, so a newer library is used as it is.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

// Decimal text to a floating-point number, correctly rounded by the C
// library's strtod on exactly the text from_chars would take: an optional
// minus, digits with an optional point, an optional exponent; or inf, nan.
template <class Number>
requires is_floating_point_v<Number> from_chars_result
from_chars(const char* first, const char* last, Number& value,
           chars_format /*format*/ = chars_format::general) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  const char* at = first;
  if (at != last && *at == '-') ++at;
  const auto startsWith = [&](const char* word) {
    const char* p = at;
    for (; *word != '\0'; ++word, ++p) {
      if (p == last || lower(*p) != *word) return false;
    }
    return true;
  };
  if (startsWith("inf") || startsWith("nan")) {
    at += startsWith("infinity") ? 8 : 3;
  } else {
    bool digits = false;
    while (at != last && isDigit(*at)) ++at, digits = true;
    if (at != last && *at == '.') {
      ++at;
      while (at != last && isDigit(*at)) ++at, digits = true;
    }
    if (!digits) return {first, errc::invalid_argument};
    if (at != last && lower(*at) == 'e') {
      const char* exponent = at + 1;
      if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
      if (exponent != last && isDigit(*exponent)) {
        at = exponent;
        while (at != last && isDigit(*at)) ++at;
      }
    }
  }
  const string text(first, at);
  errno = 0;
  const long double parsed = is_same_v<Number, float>    ? strtof(text.c_str(), nullptr)
                             : is_same_v<Number, double> ? strtod(text.c_str(), nullptr)
                                                         : strtold(text.c_str(), nullptr);
  if (errno == ERANGE) return {at, errc::result_out_of_range};
  value = static_cast<Number>(parsed);
  return {at, errc{}};
}

namespace ranges {

struct identity_projection {
  template <class T>
  constexpr T&& operator()(T&& value) const noexcept {
    return std::forward<T>(value);
  }
};

template <class Range, class Predicate, class Projection = identity_projection>
constexpr auto find_if(Range&& range, Predicate predicate, Projection projection = {}) {
  auto it = std::begin(range);
  const auto end = std::end(range);
  for (; it != end; ++it) {
    if (std::invoke(predicate, std::invoke(projection, *it))) break;
  }
  return it;
}

template <class Range, class Value, class Projection = identity_projection>
constexpr auto find(Range&& range, const Value& value, Projection projection = {}) {
  return ranges::find_if(
      std::forward<Range>(range), [&value](const auto& item) { return item == value; }, projection);
}

template <class Range, class Predicate, class Projection = identity_projection>
constexpr bool any_of(Range&& range, Predicate predicate, Projection projection = {}) {
  return ranges::find_if(std::forward<Range>(range), predicate, projection) != std::end(range);
}

template <class Range, class Predicate, class Projection = identity_projection>
constexpr bool all_of(Range&& range, Predicate predicate, Projection projection = {}) {
  return ranges::find_if(
             std::forward<Range>(range),
             [&predicate](const auto& item) { return !std::invoke(predicate, item); },
             projection) == std::end(range);
}

template <class Value>
struct min_max_values {
  Value min;
  Value max;
};

// The smallest and the largest value of a range that is not empty.
template <class Range>
constexpr auto minmax(Range&& range) {
  const auto [smallest, largest] = std::minmax_element(std::begin(range), std::end(range));
  return min_max_values<std::remove_cvref_t<decltype(*smallest)>>{*smallest, *largest};
}

}  // namespace ranges

}  // namespace std

#endif
