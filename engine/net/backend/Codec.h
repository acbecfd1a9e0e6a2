#pragma once
// Turns the room service's messages into FlatBuffers and back. Decode runs the FlatBuffers
// verifier on every buffer before reading it, so a truncated, random or hostile datagram is
// refused instead of read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/net/Messages.h"

namespace engine::net::codec {

std::vector<uint8_t> Encode(const msg::Message& message);

// Nothing when the buffer fails verification or lacks a field the message needs.
std::optional<msg::Message> Decode(const uint8_t* data, size_t size);

}  // namespace engine::net::codec
