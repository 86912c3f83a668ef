#pragma once

#include <string>

// UTF-8, as the files the program writes hold their texts.
void appendutf8(std::string& out, char32_t code);
// A UTF-16 text as UTF-8; a lone half of a surrogate pair is U+FFFD.
std::string utf8of(const std::u16string& text);
