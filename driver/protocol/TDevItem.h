#pragma once

#include <string>

#include "common/com/Types.h"

namespace pyravex {

// One device or one zone of an instance's equipment registry. For a device: its equipment UID, the
// node's id, its equipment type GUID and its short address; for a zone: the zone number (as
// `Uid` and `ShortAddress`), the node's id and the type "zone". Owned by its registry.
struct TDevItem {
  TDevItem(std::string uid, std::string typeGuid, LONG objectId, std::string shortAddress)
      : Uid(std::move(uid)),
        ObjectId(objectId),
        TypeGuid(std::move(typeGuid)),
        ShortAddress(std::move(shortAddress)) {}

  std::string Uid;
  LONG ObjectId;
  std::string TypeGuid;
  std::string ShortAddress;
};

}  // namespace pyravex
