/*
 * Builds one Rubezh tree item from its host node and writes back the part the configurator edits.
 * Create sets the page, the kind (the host node's when one is given, else the parent's) and the
 * image. ReadContent then replaces Indicators, the parameter document and Guid from the host
 * node's string parameters, and makes one nested item per host child. SaveData runs the
 * framework's save, then writes the indicators as CR LF lines.
 */
#include "configurator/rubezh/TRubezhItem.h"

#include <limits>

#include "common/host/HostNodes.h"
#include "common/log/LogFile.h"
#include "configurator/rubezh/RubezhDescriptions.h"
#include "configurator/rubezh/RubezhFrameClasses.h"
#include "configurator/rubezh/reader/DevTypeCatalogue.h"

namespace pyratune {

namespace {

constexpr const char* kIndicators = "indicators";
constexpr const char* kParameters = "parameters";

// One entry per line; CR LF, LF and CR all end a line, and a last line break adds no entry.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // A CR directly followed by LF is one break, and a lone CR or LF is one too. For example,
    // "a\n\nb" gives "a", "", "b", and an empty text gives no entries.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// Every entry followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  // The last entry also gets CR LF. SplitLines of the result gives back the same entries, unless
  // an entry itself holds a break; for example, ["a", ""] becomes "a\r\n\r\n" and comes back as
  // "a", "".
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

}  // namespace

const DeviceNodeFactory TRubezhItem::Class{"TRubezhItem", &CreateDeviceNode<TRubezhItem>};

TRubezhItem::TRubezhItem() : Params(std::make_shared<rubezh::ParamDocument>()) {}

void TRubezhItem::Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) {
  // This is tested before subDevice is moved into the base creation, after which the parameter is
  // empty.
  const bool givenHostNode = static_cast<bool>(subDevice);
  TDeviceNodeData::Create(std::move(subDevice), parent, isNew);
  FrameClass = &kFormRubezhDevice;
  if (givenHostNode)
    Kind = host::NodeKind(*SubDevice.Get());
  else if (parent)
    Kind = parent->Kind;
  const std::string typeId =
      givenHostNode ? rubezh::GetParamValue(*Params, rubezh::kParamTypeGuid) : std::string();
  // Without a host node the equipment type is empty, so the image goes by kind alone.
  ImageIndex = rubezh::ImageOfDevType(Kind, typeId);
  SetMaxAddress(std::numeric_limits<LONG>::max());
}

void TRubezhItem::ReadContent() {
  if (!SubDevice)
    return;
  IBSubDevice& node = *SubDevice.Get();
  const com::ComPtr<IBParams> params = host::NodeParams(node);
  Indicators = SplitLines(host::ReadStringParam(*params.Get(), kIndicators, ""));
  // A fresh document replaces Params rather than being loaded into, so a document shared elsewhere
  // is left untouched. A failed load is only logged, and reading goes on.
  Params = std::make_shared<rubezh::ParamDocument>();
  if (const std::string text = host::ReadStringParam(*params.Get(), kParameters, "");
      !text.empty() && !Params->LoadXmlText(text)) {
    logging::LogText("TRubezhItem.ReadContent: unreadable \"parameters\" of node " +
                     std::to_string(host::NodeId(node)));
  }
  Guid = rubezh::GetParamValue(*Params, rubezh::kParamGuid);
  // Each host child becomes a nested item through this same factory, as not new and with address
  // -1.
  for (const auto& child : host::NodeChildren(node))
    Class.CreateAddressed(child, this, false, -1);
}

void TRubezhItem::SaveData() {
  // The framework's save runs first, then the indicators; "parameters" is never written here.
  TDeviceNodeData::SaveData();
  SaveIndicators();
}

void TRubezhItem::SaveIndicators() {
  if (SubDevice)
    host::WriteStringParam(*host::NodeParams(*SubDevice.Get()).Get(), kIndicators,
                           JoinLines(Indicators));
}

std::string TRubezhItem::GetDescription() const {
  return Description.empty() ? ItemDescription(Kind) : Description;
}

}  // namespace pyratune
