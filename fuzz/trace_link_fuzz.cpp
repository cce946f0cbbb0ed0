// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// libFuzzer target over a link's payload (trace_link.h): the input, given
// the CRC-32 a whole link ends with and put into base64url, is decoded as a
// link would be, so that the fuzzer gets past the check every cut or
// changed link fails; the raw input is tried as a link too. A link that is
// taken must rebuild a trace that keeps the rules, within the size bound,
// and that trace's own link must rebuild the same trace again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "trace_link.h"
#include "trace_reader.h"

namespace {

void check(bool holds, const char* rule) {
  if (!holds) {
    std::fprintf(stderr, "rule broken: %s\n", rule);
    std::abort();
  }
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

std::string base64url(const std::string& bytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : bytes) {
    bits = (bits << 8) | static_cast<unsigned char>(c);
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += alphabet[(bits >> held) & 0x3F];
    }
  }
  if (held > 0) out += alphabet[(bits << (6 - held)) & 0x3F];
  return out;
}

void try_link(std::string_view link) {
  const link_answer answer = trace_of_link(link);
  if (!answer.refusal.empty()) {
    check(answer.value.empty(), "a refused link gives no trace");
    return;
  }
  check(answer.value.size() <= largest_trace, "a rebuilt trace within its bound");
  trace_reader reader;
  check(reader.feed(answer.value) && reader.finish(), "a rebuilt trace keeps the rules");
  const link_answer again = link_of_trace(answer.value);
  check(again.refusal.empty(), "a rebuilt trace has a link");
  check(trace_of_link(again.value).value == answer.value, "that link rebuilds the same trace");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // links are short
  std::string payload(reinterpret_cast<const char*>(data), size);
  const std::uint32_t crc = crc32(data, size);
  for (int shift = 0; shift < 32; shift += 8) payload += static_cast<char>(crc >> shift);
  try_link(base64url(payload));
  try_link(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
