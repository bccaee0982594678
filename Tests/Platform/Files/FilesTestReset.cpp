// Every test of this executable starts from the layer's default state.
#include "Files/Testing/FilesTesting.h"
#include "Support/TestEnvironment.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] { FilesTesting::Reset(); });
}  // namespace
