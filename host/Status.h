#pragma once
// Status codes of the host's programming interfaces.
#include <cstdint>

namespace host {

using HResult = std::uint32_t;

constexpr HResult S_Ok = 0;
constexpr HResult E_Fail = 0x8000FFFFu;

inline bool Succeeded(HResult status) { return status == S_Ok; }
inline bool Failed(HResult status) { return status != S_Ok; }

}  // namespace host
