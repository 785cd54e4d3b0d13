#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "peer/Journal.h"
#include "peer/ModelChanges.h"
#include "peer/PeerModel.h"
#include "peer/StateCatalog.h"

namespace peer {

// The character set of every XML document the simulator sends. The integration client's texts
// are windows-1251; UTF-8 is there to try a driver against the other case.
enum class DocumentEncoding { Windows1251, Utf8 };

// Writes the XML documents that the integration client sends, pushed or as replies, as bytes in
// the chosen encoding with a declaration that names it, without whitespace between elements.
// Stateless apart from the encoding; any thread may use it.
//
// Pushed notifications (attributes as the driver reads them):
//   <States><state deviceUID= stateCode= add="1|0" stateID=/>...</States>
//   <ZoneStates><zoneState zoneID= stateclassCode= add="1|0"/>...</ZoneStates>
//   <Events><event IDEvents= DT="dd.MM.yyyy hh:mm:ss" EventRawData= [IDDevices=] [IDZones=]
//                  EventDesc=/>...</Events>
//   <Notification Status=/>
// Replies:
//   <DeviceRegistry><drv id=><state id= code= class= [affectChildren="1"]/>...</drv>...
//   <States><device name=SHORT-ADDRESS uid=><state id=/>...</device>...</States>
//   <ZoneStates><zone id=><stateClass stateCode=/>...</zone>...</ZoneStates>
// and the "Events" document above for a pulled journal.
class DocumentWriter {
 public:
  explicit DocumentWriter(DocumentEncoding encoding) : encoding_(encoding) {}

  std::string States(const std::vector<DeviceStateChange>& changes) const;
  std::string ZoneStates(const std::vector<ZoneStateChange>& changes) const;
  std::string Events(const std::vector<JournalEvent>& events) const;
  std::string Status(std::string_view status) const;

  std::string DeviceRegistry(const StateCatalog& catalog) const;
  std::string StatesSnapshot(const std::vector<DeviceSnapshot>& devices) const;
  std::string ZoneStatesSnapshot(const std::vector<ZoneSnapshot>& zones) const;

  // The Content-Type of the documents, e.g. "text/xml; charset=windows-1251".
  std::string XmlContentType() const;
  // The Content-Type of the plain-text replies.
  std::string TextContentType() const;

 private:
  DocumentEncoding encoding_;
};

// "dd.MM.yyyy hh:mm:ss" in local time, as the journal's "DT" carries it.
std::string FormatEventTime(std::chrono::system_clock::time_point time);

// The event's 16 raw bytes as upper-case hexadecimal pairs separated by one blank: the class
// byte, the event number in four bytes (least significant first), the detail byte, the zone number
// in two bytes (least significant first, 0 without a zone), then eight bytes 0. The driver reads
// the class byte from characters 1-2 and the detail byte from characters 16-17.
std::string FormatRawData(const JournalEvent& event);

}  // namespace peer
