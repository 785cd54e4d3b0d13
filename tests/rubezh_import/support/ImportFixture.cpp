/*
 * Runs the import on a real model shown in a test window. The constructor sends every notice into
 * notices_ and opens the model; the destructor closes it before clearing the handler. Open and
 * Close bracket one session, and SaveAndReopen commits, closes, reopens the host and opens again.
 * Import writes the site to a fresh numbered file and hands it to RubezhImport, with the fixture's
 * dialogue unless another is given. The lookups go through the first child of the root as the
 * driver.
 */
#include "tests/rubezh_import/support/ImportFixture.h"

#include <stdexcept>

#include "common/host/HostNodes.h"
#include "configurator/rubezh/import/RubezhImport.h"
#include "tests/configurator/support/TreeDescription.h"

namespace pyratune::import_testing {

ImportFixture::ImportFixture() {
  notice::SetNoticeHandler([this](const notice::Notice& shown) { notices_.push_back(shown); });
  Open();
}

ImportFixture::~ImportFixture() {
  Close();
  notice::SetNoticeHandler({});
}

void ImportFixture::Open() {
  root_ = TRubezhs::New();
  window_ = std::make_unique<testing_support::TestWindow>(root_.get());
  window_->Controller().FillTree();
}

void ImportFixture::Close() {
  // The window goes first because its tree shows the model's nodes.
  window_.reset();
  root_.reset();
}

void ImportFixture::SaveAndReopen() {
  window_->Controller().SaveAll();
  Close();
  // Between Close and Open, so the new model is read from the reopened host rather than from the
  // freed one.
  Reopen();
  Open();
}

ImportOutcome ImportFixture::Import(const FscSite& site, ImportDialogue* dialogue) {
  return ImportFile(WriteSite(site), dialogue);
}

ImportOutcome ImportFixture::ImportFile(const std::filesystem::path& file,
                                        ImportDialogue* dialogue) {
  RubezhImport import(*window_, window_->Controller(), Driver(), dialogue ? *dialogue : dialogue_);
  return import.ImportConfig(file);
}

std::filesystem::path ImportFixture::WriteSite(const FscSite& site) {
  // Pre-increment: the first file is site-1.fsc, and each write gets its own file.
  return site.Write(files_ / ("site-" + std::to_string(++filesWritten_) + ".fsc"));
}

TRubezhDrv& ImportFixture::Driver() const {
  return *static_cast<TRubezhDrv*>(root_->GetChild(0));
}

TRubezhItem& ImportFixture::Item(std::string_view name) const {
  TCustomNodeData* found = Driver().FindByName(name);
  auto* item = dynamic_cast<TRubezhItem*>(found);
  // A node with the name that is not a TRubezhItem also throws; HasItem, by contrast, counts any
  // node.
  if (!item)
    throw std::runtime_error("no item named " + std::string(name));
  return *item;
}

bool ImportFixture::HasItem(std::string_view name) const {
  return Driver().FindByName(name) != nullptr;
}

std::string ImportFixture::Model() const {
  return testing_support::DescribeModel(Driver());
}

std::string ImportFixture::Tree() const {
  return testing_support::DescribeTree(window_->TreeView());
}

std::vector<std::string> ImportFixture::MemberNames(const TRubezhItem& zone) const {
  std::vector<std::string> names;
  // The members are read from the zone's host node, in member list 1.
  for (const auto& member : host::NodeMembers(*zone.SubDevice.Get(), 1))
    names.push_back(host::NodeName(*member.Get()));
  return names;
}

}  // namespace pyratune::import_testing
