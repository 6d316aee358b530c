// The fields of a plain aggregate, counted and named by the compiler: the
// services structs are walked entry by entry without a list kept by hand.
// A struct qualifies when it is an aggregate of up to 64 fields with no
// base class (the services structs: function pointers, a few data pointers
// and counts).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace port::fields {

namespace detail {

// Converts to any field's type; only used in unevaluated brace-initialisation.
struct any_field {
  template <class T>
  constexpr operator T() const;  // NOLINT: never defined
};

template <class T, class... A>
constexpr size_t count() {
  if constexpr (requires { T{A{}..., any_field{}}; })
    return count<T, A..., any_field>();
  else
    return sizeof...(A);
}

#define PORT_FIELDS_1 f1
#define PORT_FIELDS_2 PORT_FIELDS_1, f2
#define PORT_FIELDS_3 PORT_FIELDS_2, f3
#define PORT_FIELDS_4 PORT_FIELDS_3, f4
#define PORT_FIELDS_5 PORT_FIELDS_4, f5
#define PORT_FIELDS_6 PORT_FIELDS_5, f6
#define PORT_FIELDS_7 PORT_FIELDS_6, f7
#define PORT_FIELDS_8 PORT_FIELDS_7, f8
#define PORT_FIELDS_9 PORT_FIELDS_8, f9
#define PORT_FIELDS_10 PORT_FIELDS_9, f10
#define PORT_FIELDS_11 PORT_FIELDS_10, f11
#define PORT_FIELDS_12 PORT_FIELDS_11, f12
#define PORT_FIELDS_13 PORT_FIELDS_12, f13
#define PORT_FIELDS_14 PORT_FIELDS_13, f14
#define PORT_FIELDS_15 PORT_FIELDS_14, f15
#define PORT_FIELDS_16 PORT_FIELDS_15, f16
#define PORT_FIELDS_17 PORT_FIELDS_16, f17
#define PORT_FIELDS_18 PORT_FIELDS_17, f18
#define PORT_FIELDS_19 PORT_FIELDS_18, f19
#define PORT_FIELDS_20 PORT_FIELDS_19, f20
#define PORT_FIELDS_21 PORT_FIELDS_20, f21
#define PORT_FIELDS_22 PORT_FIELDS_21, f22
#define PORT_FIELDS_23 PORT_FIELDS_22, f23
#define PORT_FIELDS_24 PORT_FIELDS_23, f24
#define PORT_FIELDS_25 PORT_FIELDS_24, f25
#define PORT_FIELDS_26 PORT_FIELDS_25, f26
#define PORT_FIELDS_27 PORT_FIELDS_26, f27
#define PORT_FIELDS_28 PORT_FIELDS_27, f28
#define PORT_FIELDS_29 PORT_FIELDS_28, f29
#define PORT_FIELDS_30 PORT_FIELDS_29, f30
#define PORT_FIELDS_31 PORT_FIELDS_30, f31
#define PORT_FIELDS_32 PORT_FIELDS_31, f32
#define PORT_FIELDS_33 PORT_FIELDS_32, f33
#define PORT_FIELDS_34 PORT_FIELDS_33, f34
#define PORT_FIELDS_35 PORT_FIELDS_34, f35
#define PORT_FIELDS_36 PORT_FIELDS_35, f36
#define PORT_FIELDS_37 PORT_FIELDS_36, f37
#define PORT_FIELDS_38 PORT_FIELDS_37, f38
#define PORT_FIELDS_39 PORT_FIELDS_38, f39
#define PORT_FIELDS_40 PORT_FIELDS_39, f40
#define PORT_FIELDS_41 PORT_FIELDS_40, f41
#define PORT_FIELDS_42 PORT_FIELDS_41, f42
#define PORT_FIELDS_43 PORT_FIELDS_42, f43
#define PORT_FIELDS_44 PORT_FIELDS_43, f44
#define PORT_FIELDS_45 PORT_FIELDS_44, f45
#define PORT_FIELDS_46 PORT_FIELDS_45, f46
#define PORT_FIELDS_47 PORT_FIELDS_46, f47
#define PORT_FIELDS_48 PORT_FIELDS_47, f48
#define PORT_FIELDS_49 PORT_FIELDS_48, f49
#define PORT_FIELDS_50 PORT_FIELDS_49, f50
#define PORT_FIELDS_51 PORT_FIELDS_50, f51
#define PORT_FIELDS_52 PORT_FIELDS_51, f52
#define PORT_FIELDS_53 PORT_FIELDS_52, f53
#define PORT_FIELDS_54 PORT_FIELDS_53, f54
#define PORT_FIELDS_55 PORT_FIELDS_54, f55
#define PORT_FIELDS_56 PORT_FIELDS_55, f56
#define PORT_FIELDS_57 PORT_FIELDS_56, f57
#define PORT_FIELDS_58 PORT_FIELDS_57, f58
#define PORT_FIELDS_59 PORT_FIELDS_58, f59
#define PORT_FIELDS_60 PORT_FIELDS_59, f60
#define PORT_FIELDS_61 PORT_FIELDS_60, f61
#define PORT_FIELDS_62 PORT_FIELDS_61, f62
#define PORT_FIELDS_63 PORT_FIELDS_62, f63
#define PORT_FIELDS_64 PORT_FIELDS_63, f64
#define PORT_FIELDS_TIE(n)                 \
  if constexpr (N == n) {                  \
    auto& [PORT_FIELDS_##n] = s;           \
    return std::tie(PORT_FIELDS_##n);      \
  } else

// A tuple of references to the N fields of `s`.
template <size_t N, class S>
constexpr auto tie(S& s) {
  PORT_FIELDS_TIE(1) PORT_FIELDS_TIE(2) PORT_FIELDS_TIE(3) PORT_FIELDS_TIE(4)
  PORT_FIELDS_TIE(5) PORT_FIELDS_TIE(6) PORT_FIELDS_TIE(7) PORT_FIELDS_TIE(8)
  PORT_FIELDS_TIE(9) PORT_FIELDS_TIE(10) PORT_FIELDS_TIE(11) PORT_FIELDS_TIE(12)
  PORT_FIELDS_TIE(13) PORT_FIELDS_TIE(14) PORT_FIELDS_TIE(15) PORT_FIELDS_TIE(16)
  PORT_FIELDS_TIE(17) PORT_FIELDS_TIE(18) PORT_FIELDS_TIE(19) PORT_FIELDS_TIE(20)
  PORT_FIELDS_TIE(21) PORT_FIELDS_TIE(22) PORT_FIELDS_TIE(23) PORT_FIELDS_TIE(24)
  PORT_FIELDS_TIE(25) PORT_FIELDS_TIE(26) PORT_FIELDS_TIE(27) PORT_FIELDS_TIE(28)
  PORT_FIELDS_TIE(29) PORT_FIELDS_TIE(30) PORT_FIELDS_TIE(31) PORT_FIELDS_TIE(32)
  PORT_FIELDS_TIE(33) PORT_FIELDS_TIE(34) PORT_FIELDS_TIE(35) PORT_FIELDS_TIE(36)
  PORT_FIELDS_TIE(37) PORT_FIELDS_TIE(38) PORT_FIELDS_TIE(39) PORT_FIELDS_TIE(40)
  PORT_FIELDS_TIE(41) PORT_FIELDS_TIE(42) PORT_FIELDS_TIE(43) PORT_FIELDS_TIE(44)
  PORT_FIELDS_TIE(45) PORT_FIELDS_TIE(46) PORT_FIELDS_TIE(47) PORT_FIELDS_TIE(48)
  PORT_FIELDS_TIE(49) PORT_FIELDS_TIE(50) PORT_FIELDS_TIE(51) PORT_FIELDS_TIE(52)
  PORT_FIELDS_TIE(53) PORT_FIELDS_TIE(54) PORT_FIELDS_TIE(55) PORT_FIELDS_TIE(56)
  PORT_FIELDS_TIE(57) PORT_FIELDS_TIE(58) PORT_FIELDS_TIE(59) PORT_FIELDS_TIE(60)
  PORT_FIELDS_TIE(61) PORT_FIELDS_TIE(62) PORT_FIELDS_TIE(63) PORT_FIELDS_TIE(64) {
    static_assert(N <= 64, "more fields than port::fields can walk");
    return std::tuple<>{};
  }
}

#undef PORT_FIELDS_TIE

#if defined(__clang__)
// clang takes no structured binding's address in a constant expression, so
// under clang the fields are named at run time from the compiler's own dump
// of the struct: a line a field, "<type> <name> : <value>" (or "= <value>"
// in newer versions), between "struct S {" and "}".
inline std::string* g_dump = nullptr;

inline int dump_piece(const char* format, ...) {
  char piece[1024];
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  if (g_dump) g_dump->append(piece);
  return n;
}

template <class S>
std::vector<std::string> dumped_names(S& s) {
  std::string text;
  g_dump = &text;
  __builtin_dump_struct(&s, &dump_piece);
  g_dump = nullptr;
  std::vector<std::string> names;
  size_t at = text.find('\n');  // past "struct S {"
  while (at != std::string::npos) {
    const size_t next = text.find('\n', at + 1);
    const std::string line =
        text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    at = next;
    size_t sep = line.find(" : ");
    if (sep == std::string::npos) sep = line.find(" = ");
    if (sep == std::string::npos) continue;
    const std::string head = line.substr(0, sep);
    const size_t cut = head.find_last_of(" *&");
    names.push_back(cut == std::string::npos ? head : head.substr(cut + 1));
  }
  return names;
}
#else
// Only its fields' addresses are taken, at compile time; never defined.
template <class S>
struct holder {
  S value;
};
template <class S>
extern const holder<S> fake;

// The compiler's spelling of its template argument, the address of a field
// of `fake`: "... P = (& fake<S>.holder<S>::value.S::name); ..." (g++) or
// "... P = &fake.value.name]" (clang).
template <auto P>
consteval std::string_view spelling() {
  return __PRETTY_FUNCTION__;
}

consteval std::string_view last_name(std::string_view s) {
  size_t at = s.find("P = ");
  size_t end = s.find_first_of(")];", at);
  size_t start = s.find_last_of(".:", end) + 1;
  return s.substr(start, end - start);
}
#endif

}  // namespace detail

// How many fields S has.
template <class S>
inline constexpr size_t count = detail::count<S>();

#if defined(__clang__)
// Calls f(name, field) for every field of s, in declaration order.
template <class S, class F>
void each(S& s, F&& f) {
  auto fields = detail::tie<count<S>>(s);
  const std::vector<std::string> names = detail::dumped_names(s);
  [&]<size_t... I>(std::index_sequence<I...>) {
    (f(std::string_view(I < names.size() ? names[I] : std::string_view()), std::get<I>(fields)),
     ...);
  }(std::make_index_sequence<count<S>>{});
}
#else
// The name of field I of S, as written in its declaration.
template <class S, size_t I>
inline constexpr std::string_view name =
    detail::last_name(detail::spelling<&std::get<I>(detail::tie<count<S>>(detail::fake<S>.value))>());

// Calls f(name, field) for every field of s, in declaration order.
template <class S, class F>
void each(S& s, F&& f) {
  auto fields = detail::tie<count<S>>(s);
  [&]<size_t... I>(std::index_sequence<I...>) {
    (f(name<S, I>, std::get<I>(fields)), ...);
  }(std::make_index_sequence<count<S>>{});
}
#endif

}  // namespace port::fields
