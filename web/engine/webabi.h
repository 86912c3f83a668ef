#pragma once

// The engine's side of the page: functions the page calls (exported by name), functions of
// the page the engine calls (imported from the module "zirpel"), and the memory both share.

#include <cstddef>
#include <cstdint>
#include <string>

#define ZIRPEL_EXPORT extern "C" __attribute__((used, visibility("default")))
#define ZIRPEL_IMPORT(name) extern "C" __attribute__((import_module("zirpel"), import_name(#name)))

// The result of the last call that gives bytes back: the page reads it at resultbytes() for
// resultsize() bytes, before its next call.
void setresult(std::string bytes);
ZIRPEL_EXPORT std::size_t zp_resultsize();
// A text the page wrote into the engine's memory as UTF-16.
std::u16string textat(const char16_t* text, std::size_t length);
