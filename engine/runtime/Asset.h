#pragma once
// A data record loaded from assets/ by resource path (plane parameters and the like).
// Assets are shared and read-only once loaded.
#include <string>

#include "engine/runtime/Object.h"

namespace engine {

class Asset : public Object {
 public:
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

}  // namespace engine
