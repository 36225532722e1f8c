#pragma once
// The built-in English interface texts, compiled into the program so that
// loading them cannot fail. Entry n is the text of number n.

namespace core {

constexpr int English_Texts_Count = 2400;
extern const char16_t *const English_Texts[English_Texts_Count];

} // namespace core
