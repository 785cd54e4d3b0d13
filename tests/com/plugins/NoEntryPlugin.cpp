// A plug-in that registers its class but exports no DllGetClassObject.

#include "common/com/ModulePath.h"
#include "common/com/Registration.h"
#include "tests/com/plugins/TestGreeter.h"

COM_EXPORT HRESULT DllRegisterServer() {
  try {
    com::RegisterInprocServer(CLSID_TestGreeter, {com::ThisModulePath(), "Both", "TestGreeter"});
    return S_OK;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}
