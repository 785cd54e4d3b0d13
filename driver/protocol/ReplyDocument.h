#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <pugixml.hpp>

#include "driver/protocol/DriverErrors.h"

// XML documents that come from the FireSec integration client: replies to commands and pushed
// notifications. Every parse gets a document of its own, so the notification threads, the worker
// and the host never share one.
namespace pyravex {

// Where a copy of a reply is saved before it is processed; nullopt: nowhere.
using ReplyCopy = std::optional<std::filesystem::path>;

// Parses a body as the peer sent it (bytes in the encoding its declaration names, windows-1251 or
// UTF-8). Throws XmlFormatError when it is not well-formed.
void LoadReplyDocument(pugi::xml_document& document, std::string_view body);

// Saves the document to `file`, replacing it, in the encoding its declaration names: written
// beside it and renamed over it (posix::ReplaceFile), so that the file is always one whole
// document, never written through a link planted at its name, and for this user only (0600).
// Writers of the process take turns. Throws FileWriteError when the file cannot be written.
void SaveDocumentFile(const pugi::xml_document& document, const std::filesystem::path& file);

// Saves a reply copy declared as version "1.0", encoding "utf-8", when `copy` names a file.
void SaveReplyCopy(pugi::xml_document& document, const ReplyCopy& copy);

}  // namespace pyravex
