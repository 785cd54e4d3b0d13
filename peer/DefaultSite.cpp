/*
 * Builds the default site by loading the built-in configuration text.
 */
#include "peer/DefaultSite.h"

#include "peer/SiteLoader.h"

namespace peer {

Site DefaultSite() {
  return LoadSiteData(DefaultSiteConfig());
}

}  // namespace peer
