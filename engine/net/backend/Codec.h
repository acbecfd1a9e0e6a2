#pragma once
// Turns the room service's messages into FlatBuffers and back. Decode runs the FlatBuffers
// verifier on every buffer before reading it, so a truncated, random or hostile datagram is
// refused instead of read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/net/Messages.h"

namespace engine::net::codec {

std::vector<uint8_t> Encode(const msg::Message& message);

// Nothing when the buffer fails verification or lacks a field the message needs.
std::optional<msg::Message> Decode(const uint8_t* data, size_t size);

// As Decode, into a message kept from one call to the next: a state batch read into a state
// batch reuses its storage. False (out unspecified) when the buffer is refused.
bool DecodeInto(const uint8_t* data, size_t size, msg::Message& out);

// Encodes into a buffer kept from one message to the next, so a busy sender does not allocate
// per message once the buffer has grown. The bytes stay valid until the next call.
class Encoder {
 public:
  Encoder();
  ~Encoder();
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  std::span<const uint8_t> Encode(const msg::Message& message);
  // A state batch of the given states, without gathering them into a message first.
  std::span<const uint8_t> EncodeStates(const ObjectState* const* states, size_t count);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::net::codec
