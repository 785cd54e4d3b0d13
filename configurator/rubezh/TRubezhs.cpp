/*
 * Makes the root of the Rubezh model, whose children are host driver nodes of type 268 built by
 * TRubezhDrv's factory.
 */
#include "configurator/rubezh/TRubezhs.h"

#include "configurator/framework/FrameClasses.h"
#include "configurator/rubezh/TRubezhDrv.h"

namespace pyratune {

TRubezhs::TRubezhs() {
  NameTemplate = "Драйверы";
  DriverTypeNumber = kDriverType;
  DriverNodeClass = &TRubezhDrv::Class;
}

std::unique_ptr<TRubezhs> TRubezhs::New() {
  std::unique_ptr<TRubezhs> root(new TRubezhs);
  root->Create();
  root->FrameClass = &kFrmDeviceDefault;
  return root;
}

}  // namespace pyratune
