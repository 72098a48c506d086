#pragma once
// The options store: one INI file per server name in the config folder.
#include "host/Client.h"

namespace qh {

class TOptionsManager final : public host::Object<host::IOptionsManager> {
 public:
  host::HResult GetOptionsReader(const std::string& serverName, int flags,
                                 host::Ref<host::IOptionsReader>& reader) override;
  host::HResult GetOptionsWriter(const std::string& serverName,
                                 host::Ref<host::IOptionsWriter>& writer) override;
};

// The INI file of a server's options.
std::string OptionsFilePath(const std::string& serverName);

}  // namespace qh
