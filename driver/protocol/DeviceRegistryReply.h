#pragma once

#include <string_view>
#include <vector>

#include "driver/protocol/Diagnostics.h"
#include "driver/protocol/ReplyDocument.h"
#include "driver/protocol/TDevStateItem.h"

namespace pyravex {

// The state definitions declared by a "DeviceRegistry" reply, in document order: for every "drv"
// child of the root "DeviceRegistry", every "state" child with "id", "code" and "class" whose id is
// a decimal number of at least 0 (others are skipped). The copy is saved when `copy` names a file.
//
// Never fails: a reply that is not XML, or any other failure, ends the parse; the definitions read
// so far are returned and "Ошибка парсинга мета-данных. Код ошибки " followed by the failure's
// message goes to `diagnostics`.
std::vector<TDevStateItem> ParseDeviceRegistry(std::string_view reply, const ReplyCopy& copy,
                                               const DiagnosticSink& diagnostics);

}  // namespace pyravex
