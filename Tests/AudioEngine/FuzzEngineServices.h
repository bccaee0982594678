// The engine's services a fuzzer of the documents' project data needs, for the scope of one input: the driver
// router on no device, the time poller and the audio file factory, each made when it is missing and disposed
// at the end of the scope (those found in place are left as they were). Checks through the including
// fuzzer's TPH_FUZZ_CHECK.
#pragma once

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Progress/CTimePoller.h"
#include "Support/FuzzCheck.h"

namespace tph::fuzz {

class ScopedEngineServices {
public:
  ScopedEngineServices()
      : mOwnRouter(CAudioDriverRouter::GetAudioDriverRouter() == nullptr),
        mOwnPoller(CTimePoller::GetTimePoller() == nullptr),
        mOwnFactory(CAudioFileFactory::GetAudioFileFactory() == nullptr) {
    if (mOwnRouter) {
      TPH_FUZZ_CHECK(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance() == 0);
    }
    if (mOwnPoller) {
      TPH_FUZZ_CHECK(CTimePoller::CreateTimePollerStaticInstance() == 0);
    }
    if (mOwnFactory) {
      TPH_FUZZ_CHECK(CAudioFileFactory::CreateAudioFileFactoryStaticInstance() == 0);
    }
  }
  ~ScopedEngineServices() {
    if (mOwnFactory) CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    if (mOwnPoller) CTimePoller::DisposeTimePollerStaticInstance();
    if (mOwnRouter) CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  }
  ScopedEngineServices(const ScopedEngineServices&) = delete;
  ScopedEngineServices& operator=(const ScopedEngineServices&) = delete;

private:
  const bool mOwnRouter;
  const bool mOwnPoller;
  const bool mOwnFactory;
};

}  // namespace tph::fuzz
