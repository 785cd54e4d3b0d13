#include "driver/protocol/ReplyDocument.h"

#include <fstream>

#include "common/xml/Declaration.h"
#include "common/xml/Load.h"
#include "common/xml/Save.h"

namespace pyravex {

void LoadReplyDocument(pugi::xml_document& document, std::string_view body) {
  if (const xml::LoadResult loaded = xml::LoadBytes(document, body); !loaded)
    throw XmlFormatError(loaded.Error);
}

void SaveDocumentFile(const pugi::xml_document& document, const std::filesystem::path& file) {
  const std::string bytes = xml::SaveBytes(document);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out)
    throw FileWriteError("cannot write " + file.string());
}

void SaveReplyCopy(pugi::xml_document& document, const ReplyCopy& copy) {
  if (!copy)
    return;
  xml::SetDeclaration(document, "1.0", "utf-8");
  SaveDocumentFile(document, *copy);
}

}  // namespace pyravex
