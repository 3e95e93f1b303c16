// Printed documents written as PDF by cairo, into memory: the caller stores the bytes through the
// file system, whose folder rules then hold.
#pragma once

#include "platform/printed_document.h"

namespace orv {

class CairoDocumentWriter : public DocumentWriter {
 public:
  // Drops cairo's font caches and fontconfig's, which would otherwise live as long as the process;
  // nothing else of the app uses fontconfig.
  ~CairoDocumentWriter() override;
  std::optional<std::vector<unsigned char>> WritePdf(const PrintedDocument& document, std::string* error) override;

 private:
  bool used_ = false;
};

}  // namespace orv
