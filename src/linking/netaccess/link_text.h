#pragma once
// Filling numbers into a text of the language resources without handing the
// text to printf: a translated or damaged text can never read arguments that
// were not passed.

#include <initializer_list>
#include <string>
#include <string_view>

/// Replaces the integer conversions of `pattern` (%d, %i, %u, %x, %X, %o with an optional
/// "l" or "h" and a width of up to two digits, optionally with "-" or "0") one by one by the
/// numbers, and "%%" by "%". Every other "%" sequence, and conversions beyond the numbers
/// given, stay as they are written.
std::string FormatNumbers(std::string_view pattern, std::initializer_list<long> numbers);
