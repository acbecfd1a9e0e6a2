#pragma once
// Size bounds of everything a peer may send, checked by the client before sending and by the
// server on receipt.
#include <cstddef>
#include <string_view>

namespace engine::net::limits {

constexpr size_t kMaxNickBytes = 32;
constexpr size_t kMaxRoomNameBytes = 32;
constexpr size_t kMaxAppFieldBytes = 64;  // application id and version
constexpr size_t kMaxResourcePathBytes = 128;
constexpr size_t kMaxInstantiationData = 256;
constexpr size_t kMaxStatesPerBatch = 32;
constexpr size_t kMaxInterestGroups = 16;
constexpr size_t kMaxObjectsPerPlayer = 32;
constexpr size_t kMaxClientDatagram = 4096;    // what the server accepts from one peer
constexpr size_t kMaxServerDatagram = 262144;  // what a client accepts (a full room's objects)
constexpr int kMaxBuildIndex = 255;

// Non-empty, valid UTF-8, no control characters, at most maxBytes bytes.
bool IsValidName(std::string_view name, size_t maxBytes);

// A resource path the game may load: letters, digits, '_', '-', '.', ' ' and '/' separators,
// no empty, "." or ".." segment, no leading '/', at most kMaxResourcePathBytes.
bool IsValidResourcePath(std::string_view path);

}  // namespace engine::net::limits
