/*
 * Parses the bytes the peer sent into a pugixml document and writes documents to files. A parse
 * failure becomes XmlFormatError. Saving serializes the document and then replaces the file under
 * one lock for the whole process. A reply copy gets a UTF-8 declaration and is then saved the same
 * way.
 */
#include "driver/protocol/ReplyDocument.h"

#include <mutex>
#include <system_error>

#include "common/posix/FileReplacement.h"
#include "common/xml/Declaration.h"
#include "common/xml/Load.h"
#include "common/xml/Save.h"

namespace pyravex {

void LoadReplyDocument(pugi::xml_document& document, std::string_view body) {
  if (const xml::LoadResult loaded = xml::LoadBytes(document, body); !loaded)
    throw XmlFormatError(loaded.Error);
}

void SaveDocumentFile(const pugi::xml_document& document, const std::filesystem::path& file) {
  // The document is serialized before the lock is taken, so writers wait on each other only for
  // the file replacement itself.
  const std::string bytes = xml::SaveBytes(document);
  // Instances of the module share their "Logs" folder: one writer at a time, the last one wins.
  static std::mutex writers;
  std::lock_guard lock(writers);
  try {
    posix::ReplaceFile(file, bytes, 0600);
  } catch (const std::system_error& error) {
    // Only a std::system_error from the replacement is turned into FileWriteError; the
    // serialization above runs outside this try.
    throw FileWriteError(error.what());
  }
}

void SaveReplyCopy(pugi::xml_document& document, const ReplyCopy& copy) {
  if (!copy)
    return;
  // The declaration is set on the caller's document before saving, so the copy is written in UTF-8
  // whatever the reply declared.
  xml::SetDeclaration(document, "1.0", "utf-8");
  SaveDocumentFile(document, *copy);
}

}  // namespace pyravex
