#pragma once
// What a content build asks of the content library while it decodes fields: the assets and
// templates that fields name by resource path. The asset library implements it; the runtime
// and the field codecs only see this.
#include <memory>
#include <string_view>

namespace engine {

class Asset;
class Template;

class ContentLookup {
 public:
  virtual ~ContentLookup() = default;
  // The asset or template at path; none when there is none.
  virtual std::shared_ptr<const Asset> LoadAsset(std::string_view path) = 0;
  virtual const Template* LoadTemplate(std::string_view path) = 0;
};

}  // namespace engine
