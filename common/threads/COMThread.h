#pragma once

#include "common/threads/Thread.h"

namespace threads {

// A worker thread that initialises COM for itself before the descendant's work and uninitialises
// it afterwards, in the model its descendant chooses.
class TCOMThread : public Thread {
 public:
  // Chosen at construction: the multithreaded model when true, the apartment model otherwise.
  const bool MultiThreaded;

 protected:
  TCOMThread(bool createSuspended, bool multiThreaded);

  // CoInitializeEx in the chosen model (a failure ends the thread with that error recorded), then
  // ExecuteCOM(), then CoUninitialize, also when ExecuteCOM() fails.
  void Execute() final;

  // The descendant's work, on the thread, with COM initialised.
  virtual void ExecuteCOM() = 0;
};

}  // namespace threads
